#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace vb {

// MsgBox style: button set + icon + default button, summed as in VB.
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbAbortRetryIgnore = 2;
constexpr int vbYesNoCancel = 3;
constexpr int vbYesNo = 4;
constexpr int vbRetryCancel = 5;
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
constexpr int vbDefaultButton1 = 0;
constexpr int vbDefaultButton2 = 256;
constexpr int vbDefaultButton3 = 512;

// MsgBox answers.
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbAbort = 3;
constexpr int vbRetry = 4;
constexpr int vbIgnore = 5;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

// The parts of a style. A style outside VB's values raises error 5.
struct MsgBoxStyle {
    QList<int> buttons;  // answers in the order the buttons appear
    int icon = 0;        // 0, vbCritical, vbQuestion, vbExclamation or vbInformation
    int defaultAnswer = vbOK;
    int cancelAnswer = vbOK;  // what declining the box means: Cancel, else Abort, No or OK

    static MsgBoxStyle Parse(int style);
};

// Caption of an answer's button ("Aceptar", "Cancelar", ...).
QString MsgBoxButtonText(int answer);

// Every message box, input box and file dialog of the program goes through the current service,
// so tests can script the answers and check the exact texts.
class DialogService {
public:
    virtual ~DialogService() = default;

    // An empty title means the application title.
    int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = {});
    // Cancel gives "", exactly like an accepted empty box.
    QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});
    // filter is VB's "Description|*.ext;*.ext2|..."; "" when cancelled.
    QString GetOpenFileName(const QString& title = {}, const QString& filter = {},
                            const QString& initialFolder = {});

protected:
    // Called with the title already resolved and the style already checked.
    virtual int ShowMsgBox(const QString& prompt, int style, const QString& title) = 0;
    virtual QString ShowInputBox(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    virtual QString ShowOpenFile(const QString& title, const QString& filter,
                                 const QString& initialFolder) = 0;
};

// The current service: the Qt one unless replaced. SetDialogs(nullptr) restores the Qt one;
// the service is not owned. Returns the service that was current.
DialogService& Dialogs();
DialogService* SetDialogs(DialogService* service);

// The title used when a dialog is given none. Until something else is installed it is the
// application name; an empty function restores that.
QString DefaultDialogTitle();
void SetDefaultTitleProvider(std::function<QString()> provider);

// VB's file filter as Qt name filters: "Texto|*.txt;*.log" -> "Texto (*.txt *.log)".
QStringList FileDialogFilters(const QString& vbFilter);

}  // namespace vb
