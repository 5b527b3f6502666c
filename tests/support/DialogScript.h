#pragma once

#include "DialogService.h"
#include "ModalShow.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace vqtest {

// How an expected text is compared with the one shown. A plain string means exactly.
class TextMatch {
public:
    TextMatch(const QString& exact) : kind_(Kind::Exact), text_(exact) {}
    TextMatch(const char* exact) : TextMatch(QString::fromUtf8(exact)) {}

    static TextMatch Any() { return TextMatch(Kind::Any, {}); }
    static TextMatch Containing(const QString& part) { return TextMatch(Kind::Containing, part); }
    static TextMatch StartingWith(const QString& start) { return TextMatch(Kind::StartingWith, start); }

    bool Matches(const QString& shown) const;
    QString Describe() const;

private:
    enum class Kind { Exact, Any, Containing, StartingWith };
    TextMatch(Kind kind, QString text) : kind_(kind), text_(std::move(text)) {}
    Kind kind_;
    QString text_;
};

inline TextMatch AnyText() {
    return TextMatch::Any();
}
inline TextMatch Containing(const QString& part) {
    return TextMatch::Containing(part);
}
inline TextMatch StartingWith(const QString& start) {
    return TextMatch::StartingWith(start);
}
constexpr int kAnyStyle = -1;

enum class DialogKind { MsgBox, InputBox, OpenFile, ModalForm };

// One dialog the code under test showed, and what the script answered.
struct ShownDialog {
    DialogKind kind = DialogKind::MsgBox;
    QString prompt;  // a modal form's objectName
    int style = 0;
    QString title;  // resolved: an empty title shows as the application title
    QString defaultText;
    QString filter;
    QString folder;
    int answer = 0;        // message boxes
    QString answerText;    // input boxes and file dialogs
    bool expected = true;  // false when nothing in the script matched it

    QString Describe() const;
};

// Scripted dialogs for a test. Constructing it installs it as the dialog service and the modal-form
// hook; destroying it restores what was there. Expectations are met in the order they are queued;
// a dialog that does not match the next one fails the test and gets the declining answer (Cancel,
// else Abort, No or OK; "" for text), and a modal form nobody expected fails and is hidden, so the
// code under test never waits. Expectations still unmet when the script is destroyed fail the test.
class DialogScript : public vb::DialogService {
public:
    class Expectation {
    public:
        Expectation& Answer(int answer);                // message box answer (vbYes, ...)
        Expectation& Answer(const QString& text);       // input box text or chosen file
        Expectation& Cancel();                          // the declining answer
        Expectation& Times(int count);                  // matches this many dialogs in a row
        Expectation& Do(std::function<void()> action);  // runs when the dialog appears, before the answer

    private:
        friend class DialogScript;
        DialogKind kind_ = DialogKind::MsgBox;
        TextMatch prompt_ = TextMatch::Any();
        int style_ = kAnyStyle;
        TextMatch title_ = TextMatch::Any();
        bool cancel_ = false;
        int answer_ = 0;  // 0: the box's default button
        QString answerText_;
        bool answerTextSet_ = false;
        QString formName_;
        int wanted_ = 1;
        int seen_ = 0;
        std::function<void()> action_;
        std::function<void(QWidget*)> formAction_;
        QString Describe() const;
    };

    DialogScript();
    ~DialogScript() override;
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // Without Answer() a message box gets its default button, an input box its default text and a
    // file dialog is cancelled.
    Expectation& ExpectMsgBox(TextMatch prompt, int style = kAnyStyle, TextMatch title = TextMatch::Any());
    Expectation& ExpectInputBox(TextMatch prompt, TextMatch title = TextMatch::Any());
    Expectation& ExpectOpenFile(TextMatch title = TextMatch::Any());
    // The callback drives the form (by objectName, ignoring case) and must leave it hidden.
    Expectation& OnModalForm(const QString& name, std::function<void(QWidget* form)> callback);

    const std::vector<ShownDialog>& Shown() const { return shown_; }
    QStringList Prompts() const;  // prompts of every dialog, in order
    bool AllMet() const;

protected:
    int ShowMsgBox(const QString& prompt, int style, const QString& title) override;
    QString ShowInputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString ShowOpenFile(const QString& title, const QString& filter, const QString& initialFolder) override;

private:
    Expectation* Match(const ShownDialog& shown);
    void Record(ShownDialog shown, Expectation* matched);
    void ShowForm(QWidget* form);

    std::deque<Expectation> queue_;  // a deque keeps the references handed to the test valid
    size_t next_ = 0;
    std::vector<ShownDialog> shown_;
    vb::DialogService* previousService_;
    vb::ModalFormHook previousHook_;
};

}  // namespace vqtest
