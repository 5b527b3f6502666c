#pragma once

#include "DialogService.h"
#include "UtilDialogs.h"

#include <QStringList>

// Sends the utilities' message and input boxes to the program's dialog service, where a
// DialogScript answers them, and keeps the event-log lines.
class RoutedDialogs {
public:
    RoutedDialogs() {
        previous_ = util::SetDialogHandlers(
            {[](const QString& prompt, int style, const QString& title) {
                 return vb::Dialogs().MsgBox(prompt, style, title);
             },
             [](const QString& prompt, const QString& title, const QString& defaultText) {
                 return vb::Dialogs().InputBox(prompt, title, defaultText);
             },
             [this](const QString& message, int) { logged << message; }});
    }
    ~RoutedDialogs() { util::SetDialogHandlers(previous_); }
    RoutedDialogs(const RoutedDialogs&) = delete;
    RoutedDialogs& operator=(const RoutedDialogs&) = delete;

    QStringList logged;

private:
    util::DialogHandlers previous_;
};
