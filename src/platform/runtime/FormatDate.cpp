/*
 * Writes a date and time by one date section of a pattern. FormatDate has tokenize cut the section
 * into letter runs and literals, lets resolveMinutes settle which "m" runs are minutes, and then
 * writes the tokens from left to right. That order matters, because the meaning of "m" and the
 * 12-hour clock depend on tokens further along. Regional separators are put in while tokenizing,
 * whereas the regional short date and long time are applied while writing. Day and month names
 * come from namesLocale.
 */
#include "DateTime.h"
#include "FormatParts.h"
#include "Regional.h"

#include <QLocale>

#include <vector>

namespace vb::format {

namespace {

struct Token {
    QChar letter;  // lower-case d m y h n s w q c t, 'a' for AM/PM, 0 for a literal
    int count = 0;
    QString text;  // the literal, or the AM/PM form as written
};

// The view's mid stops at the end of the text, so a form that would run past it compares unequal
// and is never read out of bounds.
bool startsWithCi(const QString& s, qsizetype at, QLatin1StringView what) {
    return QStringView(s).mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// Turns the section into tokens in reading order. Literals get a null letter, which is how
// resolveMinutes and FormatDate tell them from date parts. A quote that is never closed runs to
// the end, and a lone backslash at the end is dropped.
std::vector<Token> tokenize(const QString& s) {
    const RegionalSettings& regional = Regional();
    std::vector<Token> out;
    auto literal = [&](const QString& text) { out.push_back({QChar(), 0, text}); };
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = s.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? s.size() : end;
            literal(s.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < s.size()) literal(QString(s[i + 1]));
            i += 2;
            continue;
        }
        // These forms must be tested before the letter runs. Otherwise the "M" of "AM/PM" would be
        // read as a month and its "/" replaced by the regional separator. The form is stored as
        // written, so "am/pm" gives lower-case text.
        for (const char* form : {"AM/PM", "A/P", "AMPM"}) {
            const QLatin1StringView f(form);
            if (startsWithCi(s, i, f)) {
                out.push_back({QLatin1Char('a'), 0, s.mid(i, f.size())});
                i += f.size();
                goto next;
            }
        }
        // The run is counted without regard to case, so "Dd" is one token of count 2.
        if (QStringLiteral("dmyhnswqct").contains(c.toLower())) {
            qsizetype j = i;
            while (j < s.size() && s[j].toLower() == c.toLower()) ++j;
            out.push_back({c.toLower(), int(j - i), {}});
            i = j;
            continue;
        }
        // Only a bare "/" or ":" becomes the regional separator. Quoted or escaped ones were
        // stored as literals above and stay as typed.
        if (c == QLatin1Char('/'))
            literal(QString(regional.dateSeparator));
        else if (c == QLatin1Char(':'))
            literal(QString(regional.timeSeparator));
        else
            literal(QString(c));
        ++i;
    next:;
    }
    return out;
}

// "m" and "mm" mean minutes right after an hour or right before seconds.
void resolveMinutes(std::vector<Token>& tokens) {
    // Looks past literals to the nearest date part, so the ":" in "hh:mm" does not hide the hour.
    // In "dd/mm/yyyy" the neighbours are "d" and "y", and "mm" stays a month.
    auto neighbour = [&](qsizetype i, int step) -> QChar {
        for (qsizetype j = i + step; j >= 0 && j < qsizetype(tokens.size()); j += step)
            if (!tokens[j].letter.isNull()) return tokens[j].letter;
        return QChar();
    };
    for (qsizetype i = 0; i < qsizetype(tokens.size()); ++i) {
        Token& t = tokens[i];
        // Three or more letters ask for a month name, so they are never minutes.
        if (t.letter != QLatin1Char('m') || t.count > 2) continue;
        if (neighbour(i, -1) == QLatin1Char('h') || neighbour(i, +1) == QLatin1Char('s'))
            t.letter = QLatin1Char('n');
    }
}

// Day and month names follow the system's language; the C locale gets the Spanish ones.
QLocale namesLocale() {
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::Spanish, QLocale::Spain) : system;
}

// The width is a minimum: 5 gives "5" at width 1 and "05" at width 2, while 12 stays "12" at both.
QString padded(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Qt counts Monday as 1 to Sunday as 7; VB counts Sunday as 1 to Saturday as 7. Sunday gives 7 % 7
// + 1 = 1 and Monday gives 2.
int vbWeekday(const QDate& d) {
    return d.dayOfWeek() % 7 + 1;
}

// The week that holds 1 January is week 1; weeks start on Sunday.
int weekOfYear(const QDate& d) {
    const int jan1 = vbWeekday(QDate(d.year(), 1, 1));
    return (d.dayOfYear() + jan1 - 2) / 7 + 1;
}

}  // namespace

QString FormatDate(const QDateTime& value, const QString& section) {
    const RegionalSettings& regional = Regional();
    std::vector<Token> tokens = tokenize(section);
    resolveMinutes(tokens);
    bool twelveHour = false;
    // The whole section is searched beforehand because the AM/PM mark usually follows the hour it
    // changes.
    for (const Token& t : tokens) twelveHour = twelveHour || t.letter == QLatin1Char('a');

    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    for (const Token& t : tokens) {
        switch (t.letter.unicode()) {
            case 0:
                out += t.text;
                break;
            case u'd':
                // The run length picks the form: one or two letters give the day number, three and
                // four the short and long name, five the regional short date, and six or more the
                // long date of the names locale.
                if (t.count <= 2)
                    out += padded(date.day(), t.count);
                else if (t.count == 3)
                    out += namesLocale().dayName(date.dayOfWeek(), QLocale::ShortFormat);
                else if (t.count == 4)
                    out += namesLocale().dayName(date.dayOfWeek(), QLocale::LongFormat);
                else if (t.count == 5)
                    out += date.toString(regional.shortDate);
                else
                    out += namesLocale().toString(date, QLocale::LongFormat);
                break;
            case u'm':
                if (t.count <= 2)
                    out += padded(date.month(), t.count);
                else if (t.count == 3)
                    out += namesLocale().monthName(date.month(), QLocale::ShortFormat);
                else
                    out += namesLocale().monthName(date.month(), QLocale::LongFormat);
                break;
            case u'y':
                // One "y" is the day of the year and three are "yy" followed by "y": 29 February
                // 2024 gives "60" for "y" and "2460" for "yyy".
                if (t.count == 1)
                    out += QString::number(date.dayOfYear());
                else if (t.count == 2)
                    out += padded(date.year() % 100, 2);
                else if (t.count == 3)
                    out += padded(date.year() % 100, 2) + QString::number(date.dayOfYear());
                else
                    out += QString::number(date.year());
                break;
            case u'h': {
                int hour = time.hour();
                // The clock runs 12, 1 to 11, so hours 0 and 12 both show as 12, and 13 shows as
                // 1.
                if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
                // Longer runs are held to two digits, so "hhh" writes the same as "hh".
                out += padded(hour, qMin(t.count, 2));
                break;
            }
            case u'n':
                out += padded(time.minute(), qMin(t.count, 2));
                break;
            case u's':
                out += padded(time.second(), qMin(t.count, 2));
                break;
            case u'w':
                out += QString::number(t.count == 1 ? vbWeekday(date) : weekOfYear(date));
                break;
            case u'q':
                // Months 1 to 3 give 1; November gives 10 / 3 + 1 = 4.
                out += QString::number((date.month() - 1) / 3 + 1);
                break;
            case u'c':
                out += DateToText(value);
                break;
            case u't':
                // Exactly five letters mean the long time. Other run lengths go out as that many
                // lower-case "t" characters.
                if (t.count == 5)
                    out += time.toString(regional.longTime);
                else
                    out += QString(t.count, QLatin1Char('t'));
                break;
            case u'a': {
                const bool pm = time.hour() >= 12;
                const QString& form = t.text;
                // Length 4 singles out "AMPM", as the other two forms have 5 and 3 characters.
                // Those are split at their slash, so "A/P" gives "A" before noon and "P" from
                // 12:00 on.
                if (form.size() == 4) {  // AMPM: the locale's designators
                    out += pm ? namesLocale().pmText() : namesLocale().amText();
                } else {
                    const qsizetype slash = form.indexOf(QLatin1Char('/'));
                    out += pm ? form.mid(slash + 1) : form.left(slash);
                }
                break;
            }
            default:
                break;
        }
    }
    return out;
}

}  // namespace vb::format
