/*
 * Answers the dialogs of the code under test from a queue of expectations. The message box, input
 * box and file methods fill a ShownDialog, pass it to Match, run the expectation's action, work
 * out the answer and record the result; a modal form comes in through the hook and is driven by
 * its callback. Match reports a mismatch as a test failure and returns null, on which the callers
 * fall back to the declining answer. Each script remembers the service and hook it replaced, so
 * overlapping scripts must be destroyed in reverse order of construction.
 */
#include "DialogScript.h"

#include <gtest/gtest.h>
#include <QPointer>
#include <QWidget>

namespace vqtest {

namespace {

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString kindName(DialogKind kind) {
    switch (kind) {
        case DialogKind::MsgBox:
            return QStringLiteral("message box");
        case DialogKind::InputBox:
            return QStringLiteral("input box");
        case DialogKind::OpenFile:
            return QStringLiteral("open-file dialog");
        case DialogKind::ModalForm:
            return QStringLiteral("modal form");
    }
    return {};
}

}  // namespace

bool TextMatch::Matches(const QString& shown) const {
    switch (kind_) {
        case Kind::Exact:
            return shown == text_;
        case Kind::Any:
            return true;
        case Kind::Containing:
            return shown.contains(text_);
        case Kind::StartingWith:
            return shown.startsWith(text_);
    }
    return false;
}

QString TextMatch::Describe() const {
    switch (kind_) {
        case Kind::Exact:
            return quoted(text_);
        case Kind::Any:
            return QStringLiteral("any text");
        case Kind::Containing:
            return QStringLiteral("text containing ") + quoted(text_);
        case Kind::StartingWith:
            return QStringLiteral("text starting with ") + quoted(text_);
    }
    return {};
}

QString ShownDialog::Describe() const {
    switch (kind) {
        case DialogKind::MsgBox:
            return QStringLiteral("message box %1, style %2, title %3")
                .arg(quoted(prompt))
                .arg(style)
                .arg(quoted(title));
        case DialogKind::InputBox:
            return QStringLiteral("input box %1, title %2, default %3")
                .arg(quoted(prompt), quoted(title), quoted(defaultText));
        case DialogKind::OpenFile:
            return QStringLiteral("open-file dialog, title %1, filter %2, folder %3")
                .arg(quoted(title), quoted(filter), quoted(folder));
        case DialogKind::ModalForm:
            return QStringLiteral("modal form %1, caption %2").arg(quoted(prompt), quoted(title));
    }
    return {};
}

// ---- Expectation

DialogScript::Expectation& DialogScript::Expectation::Answer(int answer) {
    // 0 selects the box's default button. Clearing cancel_ lets the last call win when Answer()
    // and Cancel() are both used.
    answer_ = answer;
    cancel_ = false;
    return *this;
}

DialogScript::Expectation& DialogScript::Expectation::Answer(const QString& text) {
    answerText_ = text;
    // The flag tells a scripted empty text from no answer at all: an input box then returns "" and
    // not its default text.
    answerTextSet_ = true;
    cancel_ = false;
    return *this;
}

DialogScript::Expectation& DialogScript::Expectation::Cancel() {
    cancel_ = true;
    return *this;
}

DialogScript::Expectation& DialogScript::Expectation::Times(int count) {
    // A count below 1 fails the test and then counts as 1, so the script can go on.
    if (count < 1) ADD_FAILURE() << "Times() needs a count of at least 1, got " << count;
    wanted_ = qMax(count, 1);
    return *this;
}

DialogScript::Expectation& DialogScript::Expectation::Do(std::function<void()> action) {
    action_ = std::move(action);
    return *this;
}

QString DialogScript::Expectation::Describe() const {
    QString d = kindName(kind_);
    // Forms are matched by name alone, so there is no prompt, style or title to describe.
    if (kind_ == DialogKind::ModalForm) return d + QLatin1Char(' ') + quoted(formName_);
    if (kind_ != DialogKind::OpenFile) d += QLatin1Char(' ') + prompt_.Describe();
    if (style_ != kAnyStyle) d += QStringLiteral(", style %1").arg(style_);
    d += QStringLiteral(", title ") + title_.Describe();
    if (wanted_ > 1) d += QStringLiteral(" (%1 times, seen %2)").arg(wanted_).arg(seen_);
    return d;
}

// ---- DialogScript

DialogScript::DialogScript() : previousService_(vb::SetDialogs(this)) {
    // The hook captures this, so it must be replaced before the script goes away, which the
    // destructor does first.
    previousHook_ = vb::SetModalFormHook([this](QWidget* form) { ShowForm(form); });
}

DialogScript::~DialogScript() {
    vb::SetModalFormHook(std::move(previousHook_));
    vb::SetDialogs(previousService_);
    // An expectation met only in part counts as unmet: with Times(3) and two dialogs seen, next_
    // still points at it.
    for (size_t i = next_; i < queue_.size(); ++i)
        ADD_FAILURE() << "Expected dialog never shown: " << queue_[i].Describe().toStdString();
}

DialogScript::Expectation& DialogScript::ExpectMsgBox(TextMatch prompt, int style, TextMatch title) {
    if (style != kAnyStyle) vb::MsgBoxStyle::Parse(style);  // a typo in the test's style raises now
    Expectation& e = queue_.emplace_back();
    e.kind_ = DialogKind::MsgBox;
    e.prompt_ = std::move(prompt);
    e.style_ = style;
    e.title_ = std::move(title);
    return e;
}

DialogScript::Expectation& DialogScript::ExpectInputBox(TextMatch prompt, TextMatch title) {
    Expectation& e = queue_.emplace_back();
    e.kind_ = DialogKind::InputBox;
    e.prompt_ = std::move(prompt);
    e.title_ = std::move(title);
    return e;
}

DialogScript::Expectation& DialogScript::ExpectOpenFile(TextMatch title) {
    Expectation& e = queue_.emplace_back();
    e.kind_ = DialogKind::OpenFile;
    e.title_ = std::move(title);
    return e;
}

DialogScript::Expectation& DialogScript::OnModalForm(const QString& name,
                                                     std::function<void(QWidget* form)> callback) {
    Expectation& e = queue_.emplace_back();
    e.kind_ = DialogKind::ModalForm;
    e.formName_ = name;
    e.formAction_ = std::move(callback);
    return e;
}

QStringList DialogScript::Prompts() const {
    QStringList prompts;
    for (const ShownDialog& d : shown_) prompts << d.prompt;
    return prompts;
}

bool DialogScript::AllMet() const {
    // Also true for a script with no expectations.
    return next_ >= queue_.size();
}

// Looks only at the expectation at next_ and never searches further. A mismatch leaves next_ where
// it is, so the same expectation is tried against the following dialog.
DialogScript::Expectation* DialogScript::Match(const ShownDialog& shown) {
    if (next_ >= queue_.size()) {
        ADD_FAILURE() << "Unexpected " << shown.Describe().toStdString();
        return nullptr;
    }
    Expectation& e = queue_[next_];
    // The kind must agree first. A form then compares its objectName, carried in prompt, while the
    // other kinds compare their texts; a file dialog has no prompt to check.
    bool matches = e.kind_ == shown.kind;
    if (matches && shown.kind == DialogKind::ModalForm)
        matches = shown.prompt.compare(e.formName_, Qt::CaseInsensitive) == 0;
    else if (matches)
        matches = (shown.kind == DialogKind::OpenFile || e.prompt_.Matches(shown.prompt)) &&
                  (e.style_ == kAnyStyle || e.style_ == shown.style) && e.title_.Matches(shown.title);
    if (!matches) {
        ADD_FAILURE() << "Unexpected " << shown.Describe().toStdString() << "\n  the script expected "
                      << e.Describe().toStdString();
        return nullptr;
    }
    // With Times(3) the first two matches stay on this entry and the third moves on. This happens
    // before any action runs, so a dialog opened by the action of a fully met expectation is
    // matched against the next one. Entries are not removed, so the returned pointer stays valid.
    if (++e.seen_ >= e.wanted_) ++next_;
    return &e;
}

void DialogScript::Record(ShownDialog shown, Expectation* matched) {
    shown.expected = matched != nullptr;
    shown_.push_back(std::move(shown));
}

int DialogScript::ShowMsgBox(const QString& prompt, int style, const QString& title) {
    // If Parse raises on the style, the dialog is neither matched nor recorded.
    const vb::MsgBoxStyle s = vb::MsgBoxStyle::Parse(style);
    ShownDialog shown;
    shown.kind = DialogKind::MsgBox;
    shown.prompt = prompt;
    shown.style = style;
    shown.title = title;
    Expectation* e = Match(shown);
    // The declining answer is the starting point, and it stands when nothing matched or the script
    // cancels.
    int answer = s.cancelAnswer;
    if (e) {
        if (e->action_) e->action_();
        if (!e->cancel_) answer = e->answer_ ? e->answer_ : s.defaultAnswer;
        // An answer the box has no button for fails the test and is replaced, so the caller gets
        // only a value the box could return.
        if (!s.buttons.contains(answer)) {
            ADD_FAILURE() << "The script answers " << answer << " to " << shown.Describe().toStdString()
                          << ", which has no such button";
            answer = s.cancelAnswer;
        }
    }
    shown.answer = answer;
    // Recorded after the action, so dialogs the action opened come earlier in Shown() than this
    // one.
    Record(std::move(shown), e);
    return answer;
}

QString DialogScript::ShowInputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    ShownDialog shown;
    shown.kind = DialogKind::InputBox;
    shown.prompt = prompt;
    shown.title = title;
    shown.defaultText = defaultText;
    Expectation* e = Match(shown);
    QString answer;
    if (e) {
        if (e->action_) e->action_();
        // A cancelled or unmatched box leaves answer as the empty string; only a matched one can
        // return the default text.
        if (!e->cancel_) answer = e->answerTextSet_ ? e->answerText_ : defaultText;
    }
    shown.answerText = answer;
    Record(std::move(shown), e);
    return answer;
}

QString DialogScript::ShowOpenFile(const QString& title, const QString& filter,
                                   const QString& initialFolder) {
    ShownDialog shown;
    shown.kind = DialogKind::OpenFile;
    shown.title = title;
    shown.filter = filter;
    shown.folder = initialFolder;
    Expectation* e = Match(shown);
    QString answer;
    if (e) {
        if (e->action_) e->action_();
        // Without a scripted text the result stays empty, the same as for a cancelled dialog.
        if (!e->cancel_ && e->answerTextSet_) answer = e->answerText_;
    }
    shown.answerText = answer;
    Record(std::move(shown), e);
    return answer;
}

void DialogScript::ShowForm(QWidget* form) {
    ShownDialog shown;
    shown.kind = DialogKind::ModalForm;
    shown.prompt = form->objectName();
    shown.title = form->windowTitle();
    Expectation* e = Match(shown);
    // Recorded before the callback runs, so dialogs the form shows come after it.
    Record(std::move(shown), e);
    // The callback may delete the form; the guard then turns null and the form is not touched
    // again.
    QPointer<QWidget> guard(form);
    if (e && e->formAction_) e->formAction_(form);
    // A form still visible is hidden in either case. The failure is added only for a matched form,
    // since Match has already reported an unexpected one.
    if (guard && guard->isVisible()) {
        if (e)
            ADD_FAILURE() << "The script's callback left modal form \"" << guard->objectName().toStdString()
                          << "\" shown; hiding it";
        guard->hide();
    }
}

}  // namespace vqtest
