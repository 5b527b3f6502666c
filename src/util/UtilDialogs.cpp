/*
 * Passes messages, questions and log lines on to the installed handlers, and falls back to Qt
 * where a handler is empty. The handlers sit in one static shared by the whole process, so a
 * replacement applies from the next call on. With neither a handler nor a QApplication, the boxes
 * are skipped and fixed answers come back: 1 for a message, an empty text for a question.
 */
#include "UtilDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QtGlobal>

namespace util {

namespace {

DialogHandlers& handlers() {
    static DialogHandlers h;
    return h;
}

// The cast also fails for a plain QCoreApplication, as in a console program, where Qt aborts as
// soon as a widget is built.
bool haveGui() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The mask drops the button bits: 48 | 1 still gives 48, a warning icon.
QMessageBox::Icon iconOf(int style) {
    switch (style & 0x70) {
        case vbCritical:
            return QMessageBox::Critical;
        case 32:
            return QMessageBox::Question;
        case vbExclamation:
            return QMessageBox::Warning;
        case vbInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

}  // namespace

DialogHandlers SetDialogHandlers(DialogHandlers h) {
    DialogHandlers previous = handlers();
    handlers() = std::move(h);
    return previous;
}

int MsgBox(const QString& prompt, int style, const QString& title) {
    if (handlers().msgBox) return handlers().msgBox(prompt, style, title);
    if (!haveGui()) return 1;
    QMessageBox box(iconOf(style), title.isEmpty() ? QCoreApplication::applicationName() : title, prompt,
                    QMessageBox::Ok);
    box.exec();
    return 1;  // vbOK: the utilities only show informative boxes
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    if (handlers().inputBox) return handlers().inputBox(prompt, title, defaultText);
    if (!haveGui()) return {};
    bool ok = false;
    const QString text =
        QInputDialog::getText(nullptr, title.isEmpty() ? QCoreApplication::applicationName() : title, prompt,
                              QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

void LogEvent(const QString& message, int eventType) {
    if (handlers().logEvent) {
        handlers().logEvent(message, eventType);
        return;
    }
    // Goes through "%s" so that a percent sign in the message is not read as a format.
    qWarning("%s", qUtf8Printable(message));
}

}  // namespace util
