#pragma once

#include <QString>
#include <functional>

// The message box, input box and event log the utilities report through. This library stays
// below the forms layer, so the program installs handlers that route to its dialog service and
// tests install scripted ones; until then plain Qt dialogs are used.
namespace util {

constexpr int vbOKOnly = 0;
constexpr int vbCritical = 16;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
constexpr int vbLogEventTypeError = 1;

struct DialogHandlers {
    std::function<int(const QString& prompt, int style, const QString& title)> msgBox;
    std::function<QString(const QString& prompt, const QString& title, const QString& defaultText)> inputBox;
    std::function<void(const QString& message, int eventType)> logEvent;
};

// Installs the handlers (an empty member falls back to the default) and returns the previous ones.
DialogHandlers SetDialogHandlers(DialogHandlers handlers);

int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = {});
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});
void LogEvent(const QString& message, int eventType = vbLogEventTypeError);

}  // namespace util
