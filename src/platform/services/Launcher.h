#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vb {

// What the desktop is asked to start. Every launch of the program goes through one replaceable
// launcher, so tests record the requests and nothing is really started.
struct LaunchRequest {
    enum class Action {
        OpenDocument,  // a file, folder or address, with the desktop's default program
        StartProgram,  // a program with its arguments
    };
    Action action = Action::OpenDocument;
    QString target;         // address, or a path on this file system
    QStringList arguments;  // StartProgram only
    QString workingFolder;  // StartProgram only; "" keeps the current folder
    int windowStyle = 1;    // as the caller gave it; a detached program on Linux has no use for it
};

// Returns the started process's id, or 0 when nothing could be started.
using Launcher = std::function<qint64(const LaunchRequest&)>;

// Installs a launcher and returns the previous one; an empty launcher restores the real one
// (xdg-open for documents, a detached process for programs).
Launcher SetLauncher(Launcher launcher);

class ScopedLauncher {
public:
    explicit ScopedLauncher(Launcher launcher);
    ~ScopedLauncher();
    ScopedLauncher(const ScopedLauncher&) = delete;
    ScopedLauncher& operator=(const ScopedLauncher&) = delete;

private:
    Launcher saved_;
};

// ShellExecute's show commands (the VB Shell styles are the same numbers for 0 to 3).
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWMINNOACTIVE = 7;

// ShellExecute's answers: above 32 means success.
constexpr long SE_SUCCESS = 42;
constexpr long SE_ERR_FNF = 2;           // file not found
constexpr long SE_ERR_PNF = 3;           // path not found
constexpr long SE_ERR_ACCESSDENIED = 5;  // found, but could not be started
constexpr long SE_ERR_NOASSOC = 31;      // no program for this verb or document

// The shell's open operation. `file` may be an address (any "scheme:" of two or more letters,
// or "www."), a document or folder (opened with the default program), or a program (an
// executable file, or a bare name found on the search path, with or without ".exe"), which is
// started with `parameters` split as a command line. One pair of enclosing double quotes around
// `file` is removed. Relative names are taken from `directory`, else from the current folder;
// "\" separators and letter case follow the program's file-name rules. Verbs: "", "open" and
// "explore"; any other gives SE_ERR_NOASSOC. The window arguments are not used.
long ShellExecute(long hwnd, const QString& operation, const QString& file, const QString& parameters,
                  const QString& directory, int showCmd);

// VB's Shell: starts a command line (the program, then its arguments; double quotes group) and
// returns the task id. Error 5 for an empty command, 53 when the program is not found, 70 when
// it cannot be started. The window style is not used.
long Shell(const QString& pathName, int windowStyle = SW_SHOWMINIMIZED);
// The same start for a program and arguments already apart, each handed over exactly as given.
long Shell(const QString& programName, const QStringList& arguments, int windowStyle);

}  // namespace vb
