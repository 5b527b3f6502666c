/*
 * Holds the program's one entry to its modal dialogs: public calls check or fill in their
 * arguments, then hand over to the virtual Show functions of whichever service is current. The
 * current service and the title provider are the shared state, each kept in a function-local
 * static. Message box styles are split into buttons, icon and answers here, and VB file filters
 * are turned into Qt's form.
 */
#include "DialogService.h"

#include "QtDialogService.h"
#include "StorableText.h"
#include "VbError.h"

#include <QCoreApplication>

namespace vb {

namespace {

// Flags VB accepts and Qt has no use for: system modal, help button, foreground, right aligned, RTL.
constexpr int kIgnoredFlags = 4096 | 16384 | 65536 | 524288 | 1048576;

// Null stands for the built-in Qt service. Being a local static, it is ready even for a call made
// while other globals are still being constructed.
DialogService*& currentService() {
    static DialogService* service = nullptr;
    return service;
}

std::function<QString()>& titleProvider() {
    static std::function<QString()> provider;
    return provider;
}

}  // namespace

MsgBoxStyle MsgBoxStyle::Parse(int style) {
    const int buttons = style & 0x7;
    const int icon = style & 0x70;
    const int defaultIndex = (style >> 8) & 0xF;
    // The icon and default fields have wider masks than valid values, so each is also checked by
    // range: 80 fits 0x70 but is past vbInformation. As an example, 292 is 4 + 32 + 256: Yes and
    // No, the question icon, and default index 1, which gives vbNo.
    if (style < 0 || (style & ~(0x7 | 0x70 | 0xF00 | kIgnoredFlags)) != 0 || buttons > vbRetryCancel ||
        icon > vbInformation || defaultIndex > 3)
        Raise(err::InvalidCall, QStringLiteral("MsgBox"));

    MsgBoxStyle s;
    s.icon = icon;
    switch (buttons) {
        case vbOKOnly:
            s.buttons = {vbOK};
            break;
        case vbOKCancel:
            s.buttons = {vbOK, vbCancel};
            break;
        case vbAbortRetryIgnore:
            s.buttons = {vbAbort, vbRetry, vbIgnore};
            break;
        case vbYesNoCancel:
            s.buttons = {vbYes, vbNo, vbCancel};
            break;
        case vbYesNo:
            s.buttons = {vbYes, vbNo};
            break;
        case vbRetryCancel:
            s.buttons = {vbRetry, vbCancel};
            break;
    }
    // A default past the last button falls back to the first, as Windows does.
    s.defaultAnswer = defaultIndex < s.buttons.size() ? s.buttons[defaultIndex] : s.buttons.first();
    // The order matters for Yes/No/Cancel, which holds both vbNo and vbCancel: Cancel must win.
    if (s.buttons.contains(vbCancel))
        s.cancelAnswer = vbCancel;
    else if (s.buttons.contains(vbAbort))
        s.cancelAnswer = vbAbort;
    else if (s.buttons.contains(vbNo))
        s.cancelAnswer = vbNo;
    else
        s.cancelAnswer = vbOK;
    return s;
}

QString MsgBoxButtonText(int answer) {
    switch (answer) {
        case vbOK:
            return QStringLiteral("Aceptar");
        case vbCancel:
            return QStringLiteral("Cancelar");
        case vbAbort:
            return QStringLiteral("Anular");
        case vbRetry:
            return QStringLiteral("Reintentar");
        case vbIgnore:
            return QStringLiteral("Omitir");
        case vbYes:
            return QStringLiteral("Sí");
        case vbNo:
            return QStringLiteral("No");
        default:
            return {};
    }
}

int DialogService::MsgBox(const QString& prompt, int style, const QString& title) {
    // Called only for the error it raises, before a title is asked for or anything is shown; the
    // style itself is passed on whole.
    MsgBoxStyle::Parse(style);
    return ShowMsgBox(prompt, style, title.isEmpty() ? DefaultDialogTitle() : title);
}

QString DialogService::InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    return StorableText(ShowInputBox(prompt, title.isEmpty() ? DefaultDialogTitle() : title, defaultText));
}

QString DialogService::GetOpenFileName(const QString& title, const QString& filter,
                                       const QString& initialFolder) {
    // Stored paths may carry Windows separators.
    QString folder = initialFolder;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return ShowOpenFile(title, filter, folder);
}

DialogService& Dialogs() {
    static QtDialogService qtService;
    DialogService* service = currentService();
    return service ? *service : qtService;
}

DialogService* SetDialogs(DialogService* service) {
    // Taken before the assignment, which would otherwise make it the new service. It is never
    // null: with nothing installed it is the Qt service, so handing it back later restores the
    // same state.
    DialogService* previous = &Dialogs();
    currentService() = service;
    return previous;
}

QString DefaultDialogTitle() {
    // Asked on every call, so a title that changes while the program runs is followed.
    if (const auto& provider = titleProvider()) return provider();
    return QCoreApplication::applicationName();
}

void SetDefaultTitleProvider(std::function<QString()> provider) {
    titleProvider() = std::move(provider);
}

QStringList FileDialogFilters(const QString& vbFilter) {
    QStringList filters;
    const QStringList parts = vbFilter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
        if (description.isEmpty() && patterns.isEmpty()) continue;  // a trailing "|"
        if (patterns.isEmpty()) patterns = QStringLiteral("*");
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Collapses the double space that "*.txt; *.log" leaves once its semicolon is replaced.
        patterns = patterns.simplified();
        const QString suffix = QStringLiteral("(%1)").arg(patterns);
        // Descriptions often show their own patterns already: "Access (*.mdb)|*.mdb".
        if (description.endsWith(suffix))
            filters << description;
        else if (description.isEmpty())
            filters << suffix;
        else
            filters << description + QLatin1Char(' ') + suffix;
    }
    return filters;
}

}  // namespace vb
