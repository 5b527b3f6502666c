/*
 * Turns a Windows font name into a QFont that can be rendered with the families installed on the
 * machine. MapFontName looks for the name itself, then has kindOf classify it and substitute pick
 * a replacement of that kind. MakeFont lists the requested name first and the mapped family behind
 * it, so Qt falls back to the second when the first is missing. Lookups are not cached: each one
 * reads the installed families again.
 */
#include "VbFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace vb {

namespace {

enum class Kind { Sans, Mono, Serif, Unknown };

// Whole names are compared, ignoring case, so "arial" is Sans but "Arial Narrow" is Unknown.
// Spaces are not trimmed here; callers do that first.
Kind kindOf(const QString& name) {
    static const QStringList sans = {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                                     QStringLiteral("Tahoma"),        QStringLiteral("Segoe UI"),
                                     QStringLiteral("Arial"),         QStringLiteral("Verdana"),
                                     QStringLiteral("MS Shell Dlg"),  QStringLiteral("MS Shell Dlg 2"),
                                     QStringLiteral("Calibri")};
    static const QStringList mono = {QStringLiteral("Courier New"), QStringLiteral("Courier"),
                                     QStringLiteral("Lucida Console"), QStringLiteral("Consolas"),
                                     QStringLiteral("Fixedsys")};
    static const QStringList serif = {QStringLiteral("Times New Roman"), QStringLiteral("MS Serif"),
                                      QStringLiteral("Times"), QStringLiteral("Georgia")};
    if (sans.contains(name, Qt::CaseInsensitive)) return Kind::Sans;
    if (mono.contains(name, Qt::CaseInsensitive)) return Kind::Mono;
    if (serif.contains(name, Qt::CaseInsensitive)) return Kind::Serif;
    return Kind::Unknown;
}

// The installed spelling of a family, "" when it is not installed. Compared by name, not through
// fontconfig's aliases, which would claim every Windows name is installed.
QString installed(const QString& family) {
    // Returning the installed spelling rather than the requested one lets MakeFont compare the
    // result with "DejaVu Sans" exactly.
    const QStringList families = QFontDatabase::families();
    for (const QString& f : families)
        if (f.compare(family, Qt::CaseInsensitive) == 0) return f;
    return {};
}

// The order of the candidates is the order of preference; an empty result means none is installed.
QString firstInstalled(const QStringList& candidates) {
    for (const QString& c : candidates)
        if (QString f = installed(c); !f.isEmpty()) return f;
    return {};
}

QString substitute(Kind kind) {
    switch (kind) {
        case Kind::Sans: {
            // Metric-compatible families first, so text widths measured in the font stay close.
            QString f = firstInstalled({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                        QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans"),
                                        QStringLiteral("FreeSans")});
            if (!f.isEmpty()) return f;
            // With no candidate installed, Qt chooses: QFontInfo reports the family it really
            // resolves for a font that carries the style hint.
            QFont hint;
            hint.setStyleHint(QFont::SansSerif);
            return QFontInfo(hint).family();
        }
        case Kind::Mono: {
            QString f = firstInstalled({QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                                        QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono"),
                                        QStringLiteral("FreeMono")});
            return f.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont).family() : f;
        }
        case Kind::Serif: {
            QString f = firstInstalled({QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                                        QStringLiteral("DejaVu Serif"), QStringLiteral("Noto Serif"),
                                        QStringLiteral("FreeSerif")});
            if (!f.isEmpty()) return f;
            QFont hint;
            hint.setStyleHint(QFont::Serif);
            return QFontInfo(hint).family();
        }
        case Kind::Unknown:
            break;
    }
    // Names of unknown kind, the empty name included, get the desktop's general font.
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// Qt consults the hint when the requested families cannot be matched, so it keeps a last-resort
// font in the same style.
QFont::StyleHint styleHint(Kind kind) {
    switch (kind) {
        case Kind::Mono:
            return QFont::Monospace;
        case Kind::Serif:
            return QFont::Serif;
        case Kind::Sans:
            return QFont::SansSerif;
        case Kind::Unknown:
            break;
    }
    return QFont::AnyStyle;
}

}  // namespace

QString MapFontName(const QString& name) {
    const QString trimmed = name.trimmed();
    // An empty name skips the lookup and is classed as Unknown. " arial " is trimmed and returns
    // "Arial" if that is installed.
    if (!trimmed.isEmpty())
        if (QString f = installed(trimmed); !f.isEmpty()) return f;
    return substitute(kindOf(trimmed));
}

QFont MakeFont(const QString& name, double pointSize, bool bold, bool italic, bool underline) {
    QFont font;
    const QString mapped = MapFontName(name);
    // Without Tahoma but with Liberation Sans, "Tahoma" gives the list Tahoma, Liberation Sans.
    // With Arial installed, "arial" stays a single entry, since the two differ in case alone. The
    // name goes in untrimmed, so "Arial " is followed by "Arial".
    QStringList families{name};
    if (mapped.compare(name, Qt::CaseInsensitive) != 0) families << mapped;
    font.setFamilies(families);
    font.setStyleHint(styleHint(kindOf(name.trimmed())));
    // DejaVu Sans sets about a tenth wider than the Windows sans faces the forms were laid out in:
    // its semi-condensed cut keeps designed labels and fields from cutting their text.
    if (kindOf(name.trimmed()) == Kind::Sans && mapped == QLatin1String("DejaVu Sans"))
        font.setStretch(QFont::SemiCondensed);
    // A size of zero or less keeps the default size of a new QFont, because setPointSizeF accepts
    // positive sizes only.
    if (pointSize > 0) font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

}  // namespace vb
