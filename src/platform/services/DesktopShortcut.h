#pragma once

#include <QString>

namespace vb {

// The user's desktop folder, as the desktop names it: XDG_DESKTOP_DIR from the environment, else
// from the user-dirs file of the configuration folder ($XDG_CONFIG_HOME, else ~/.config), else
// ~/Desktop. "$HOME" in the stored value is expanded. The folder may not exist yet.
QString DesktopFolder();

// A launcher icon on the desktop: a freedesktop desktop entry that starts a program.
struct DesktopShortcut {
    QString Name;          // shown under the icon
    QString TargetPath;    // the program
    QString Arguments;     // handed to the program as one argument, exactly (empty: none)
    QString IconLocation;  // an image file or icon name; empty: none
};

// The desktop file extension shortcuts are saved with.
inline const QString kDesktopShortcutExtension = QStringLiteral(".desktop");

// The entry's text, with the quoting and escaping rules of desktop entries.
QString DesktopEntryText(const DesktopShortcut& shortcut);

// Writes the entry to `file` (UTF-8), creating the folder when it is missing, and marks it
// executable, as desktops require of launchers they trust. Raises 75 when it cannot be written.
void SaveDesktopShortcut(const QString& file, const DesktopShortcut& shortcut);

}  // namespace vb
