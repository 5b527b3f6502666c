#pragma once

#include <QString>

namespace vb {

// VB's App object. Built on first use from the running process; the program may assign
// HelpFile or Title, and tests replace the whole object.
struct AppObject {
    QString Path;     // the executable's folder (no trailing "/"), or $VQ_APP_PATH when set
    QString EXEName;  // executable's base name without extension, or $VQ_APP_EXENAME when set
    QString Title;    // defaults to EXEName
    QString Command;  // the command line after the program name, arguments joined by blanks
    QString HelpFile;

    static AppObject FromProcess();
};

AppObject& App();
void SetApp(const AppObject& app);
void ResetApp();  // rebuilt from the process on next use

// Replaces the App object for a scope (tests).
class ScopedApp {
public:
    explicit ScopedApp(const AppObject& app);
    ~ScopedApp();
    ScopedApp(const ScopedApp&) = delete;
    ScopedApp& operator=(const ScopedApp&) = delete;

private:
    AppObject saved_;
};

}  // namespace vb
