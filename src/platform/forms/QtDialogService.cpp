/*
 * Turns message, input and open-file requests into blocking Qt dialogs and maps the outcome to an
 * answer number or a string. Each dialog takes its parent from dialogParent() and returns once the
 * user has finished with it.
 */
#include "QtDialogService.h"

#include <QApplication>
#include <QFileDialog>
#include <QHash>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vb {

namespace {

QWidget* dialogParent() {
    // The modal window goes first so that a dialog opened from a modal form belongs to that form.
    // With no active window the result is null and the dialog has no parent.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

// VB prompts break lines with CR LF or a lone CR.
QString plainLines(QString text) {
    // The pair goes first; replacing lone CRs first would turn one CR LF into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QMessageBox::Icon qtIcon(int icon) {
    switch (icon) {
        case vbCritical:
            return QMessageBox::Critical;
        case vbQuestion:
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

int QtDialogService::ShowMsgBox(const QString& prompt, int style, const QString& title) {
    const MsgBoxStyle s = MsgBoxStyle::Parse(style);
    QMessageBox box(dialogParent());
    box.setWindowTitle(title);
    // Otherwise Qt would guess the format and render a prompt that looks like HTML.
    box.setTextFormat(Qt::PlainText);
    box.setText(plainLines(prompt));
    box.setIcon(qtIcon(s.icon));
    QHash<QAbstractButton*, int> answers;
    for (int answer : s.buttons) {
        // One role for all keeps VB's order whatever the desktop's button layout.
        QPushButton* button = box.addButton(MsgBoxButtonText(answer), QMessageBox::ActionRole);
        answers.insert(button, answer);
        if (answer == s.defaultAnswer) box.setDefaultButton(button);
        // Without Cancel only a lone OK is an escape; Abort/Retry/Ignore and Yes/No then ignore Esc
        // and the close button, as on Windows.
        if (answer == vbCancel) box.setEscapeButton(button);
    }
    box.exec();
    // When the box closes without one of these buttons being clicked, the lookup falls back to
    // cancelAnswer.
    return answers.value(box.clickedButton(), s.cancelAnswer);
}

QString QtDialogService::ShowInputBox(const QString& prompt, const QString& title,
                                      const QString& defaultText) {
    QInputDialog box(dialogParent());
    box.setWindowTitle(title);
    box.setLabelText(plainLines(prompt));
    box.setTextValue(defaultText);
    box.setOkButtonText(MsgBoxButtonText(vbOK));
    box.setCancelButtonText(MsgBoxButtonText(vbCancel));
    // Cancel, Esc and the close button all end here with a null string.
    if (box.exec() != QDialog::Accepted) return {};
    return box.textValue();
}

QString QtDialogService::ShowOpenFile(const QString& title, const QString& filter,
                                      const QString& initialFolder) {
    QFileDialog box(dialogParent(), title.isEmpty() ? QStringLiteral("Abrir") : title, initialFolder);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    box.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = FileDialogFilters(filter);
    // Without filters the dialog keeps Qt's default and lists files of every type.
    if (!filters.isEmpty()) box.setNameFilters(filters);
    if (box.exec() != QDialog::Accepted) return {};
    const QStringList files = box.selectedFiles();
    // first() must not be called on an empty list.
    return files.isEmpty() ? QString() : files.first();
}

}  // namespace vb
