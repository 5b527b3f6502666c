/*
 * Finds the user's desktop folder and writes launcher files into it or elsewhere. DesktopEntryText
 * builds the text of an entry, passing the command through two layers of escaping, and
 * SaveDesktopShortcut writes that text to disk and marks it executable. The folder lookup and the
 * saving are independent: the caller joins folder, name and extension into the path it saves to.
 * Write failures leave through Raise.
 */
#include "DesktopShortcut.h"

#include "Environ.h"
#include "VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vb {

namespace {

QString homeFolder() {
    const QString home = Environ(QStringLiteral("HOME"));
    return home.isEmpty() ? QDir::homePath() : home;
}

QString expandHome(QString path) {
    // Only a variable at the very start is expanded; 5 and 7 are the lengths of the two spellings.
    // With a home of /home/ana, "$HOME/Escritorio" becomes "/home/ana/Escritorio".
    if (path.startsWith(QLatin1String("$HOME")))
        path = homeFolder() + path.mid(5);
    else if (path.startsWith(QLatin1String("${HOME}")))
        path = homeFolder() + path.mid(7);
    return path;
}

// XDG_DESKTOP_DIR="$HOME/Escritorio" in user-dirs.dirs; "" when the file or the line is missing.
QString desktopFromUserDirs() {
    QString config = Environ(QStringLiteral("XDG_CONFIG_HOME"));
    if (config.isEmpty()) config = homeFolder() + QStringLiteral("/.config");
    QFile file(config + QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // The first line with this key decides, and 16 is the key's length including "=".
        // Commented lines start with "#" and so do not match.
        if (!line.startsWith(QLatin1String("XDG_DESKTOP_DIR="))) continue;
        QString value = line.mid(16).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return expandHome(value);
    }
    return {};
}

// Exec arguments: quoted when they hold a reserved character; inside the quotes `"`, `` ` ``, `$`
// and `\` are escaped.
QString execArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument needs quotes too, or it would vanish from the command line.
    bool quote = argument.isEmpty();
    for (QChar c : argument)
        if (reserved.contains(c)) quote = true;
    if (!quote) return argument;
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// The escapes of a value of type string; "%" is doubled so no field code is read in Exec.
QString entryValue(const QString& value, bool exec) {
    // For Exec this runs on text execArgument has already quoted, so backslashes added there are
    // doubled here: a$b becomes "a\$b" and then "a\\$b". A reader undoes the layers in the
    // opposite order, so the two steps must not be swapped.
    QString out;
    for (QChar c : value) {
        switch (c.unicode()) {
            case '\\': out += QStringLiteral("\\\\"); break;
            case '\n': out += QStringLiteral("\\n"); break;
            case '\r': out += QStringLiteral("\\r"); break;
            case '\t': out += QStringLiteral("\\t"); break;
            case '%': out += exec ? QStringLiteral("%%") : QStringLiteral("%"); break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

QString DesktopFolder() {
    QString folder = Environ(QStringLiteral("XDG_DESKTOP_DIR"));
    if (folder.isEmpty()) folder = desktopFromUserDirs();
    if (folder.isEmpty()) folder = homeFolder() + QStringLiteral("/Desktop");
    // The environment value may hold $HOME as well, hence the expansion at this point. cleanPath
    // also drops a trailing slash.
    return QDir::cleanPath(expandHome(folder));
}

QString DesktopEntryText(const DesktopShortcut& shortcut) {
    QString exec = execArgument(shortcut.TargetPath);
    // The whole string becomes a single argument: -x 5 is written as "-x 5" in quotes, not as two
    // arguments.
    if (!shortcut.Arguments.isEmpty()) exec += QLatin1Char(' ') + execArgument(shortcut.Arguments);
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + entryValue(shortcut.Name, false) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + entryValue(exec, true) + QLatin1Char('\n');
    // Path is the folder the program starts in, here the one that holds the program.
    const QString folder = QFileInfo(shortcut.TargetPath).absolutePath();
    text += QStringLiteral("Path=") + entryValue(folder, false) + QLatin1Char('\n');
    if (!shortcut.IconLocation.isEmpty())
        text += QStringLiteral("Icon=") + entryValue(shortcut.IconLocation, false) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    return text;
}

void SaveDesktopShortcut(const QString& file, const DesktopShortcut& shortcut) {
    const QString source = QStringLiteral("DesktopShortcut");
    const QFileInfo info(file);
    if (!QDir().mkpath(info.absolutePath())) Raise(err::PathFileAccess, source);
    QSaveFile out(info.absoluteFilePath());
    if (!out.open(QIODevice::WriteOnly)) Raise(err::PathFileAccess, source);
    // The result of write needs no check: QSaveFile remembers a failed write and commit then
    // returns false. Until commit succeeds, an existing file at the destination stays untouched.
    out.write(DesktopEntryText(shortcut).toUtf8());
    if (!out.commit()) Raise(err::PathFileAccess, source);
    // Done after commit, when the new file stands under its final name. The execute bits are added
    // to the permissions it already has.
    QFile written(info.absoluteFilePath());
    written.setPermissions(written.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

}  // namespace vb
