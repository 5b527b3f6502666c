/*
 * Provides VB's string functions on top of QString, turning 1-based VB positions into Qt's 0-based
 * indexes and back. Arguments are checked before any work: a bad length, start, count, code or
 * compare mode ends in invalidCall, which raises err::InvalidCall with the VB function's name as
 * source. The searching functions share sensitivity to map the compare mode to Qt's. Nothing is
 * kept between calls, and the inputs are left unchanged because results are built as new strings.
 */
#include "Strings.h"

#include "Cp1252.h"
#include "VbError.h"

namespace vb {

namespace {

const QChar kBlank = QLatin1Char(' ');

[[noreturn]] void invalidCall(const char* source) {
    Raise(err::InvalidCall, QLatin1String(source));
}

// An unknown mode raises instead of falling back to a default. Callers resolve the mode before
// their early returns, so a bad one is reported even when there is nothing to search.
Qt::CaseSensitivity sensitivity(int compare, const char* source) {
    if (compare == vbBinaryCompare) return Qt::CaseSensitive;
    if (compare == vbTextCompare) return Qt::CaseInsensitive;
    invalidCall(source);
}

}  // namespace

QString LTrim(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == kBlank) ++i;
    return s.mid(i);
}

QString RTrim(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == kBlank) --n;
    return s.left(n);
}

QString Trim(const QString& s) {
    return LTrim(RTrim(s));
}

QString Left(const QString& s, long length) {
    if (length < 0) invalidCall("Left");
    return s.left(length);
}

QString Right(const QString& s, long length) {
    if (length < 0) invalidCall("Right");
    return length >= s.size() ? s : s.right(length);
}

QString Mid(const QString& s, long start) {
    if (start < 1) invalidCall("Mid");
    return start > s.size() ? QString() : s.mid(start - 1);
}

QString Mid(const QString& s, long start, long length) {
    if (start < 1 || length < 0) invalidCall("Mid");
    // Only a start past the end needs its own case; a length reaching beyond the text is cut by
    // Qt, so Mid("abc", 2, 9) gives "bc".
    return start > s.size() ? QString() : s.mid(start - 1, length);
}

int Len(const QString& s) {
    return int(s.size());
}

int InStr(const QString& text, const QString& find, int compare) {
    return InStr(1, text, find, compare);
}

int InStr(long start, const QString& text, const QString& find, int compare) {
    if (start < 1) invalidCall("InStr");
    const Qt::CaseSensitivity cs = sensitivity(compare, "InStr");
    // Tested before the empty needle, so an empty needle past the end gives 0 and not the start.
    if (start > text.size()) return 0;
    if (find.isEmpty()) return int(start);
    // indexOf answers -1 for no match, which the + 1 turns into VB's 0.
    return int(text.indexOf(find, start - 1, cs) + 1);
}

int InStrRev(const QString& text, const QString& find, long start, int compare) {
    if (start == 0 || start < -1) invalidCall("InStrRev");
    const Qt::CaseSensitivity cs = sensitivity(compare, "InStrRev");
    if (start == -1) start = long(text.size());
    if (start > text.size()) return 0;
    if (find.isEmpty()) return int(start);
    // The last index at which a match still ends within the first start characters. With "abcabc",
    // "bc" and start 5, from is 3, so the match at index 4 is passed over and the one at index 1
    // gives 2.
    const qsizetype from = start - find.size();
    // A needle longer than the searched part cannot match. Qt would read a negative from as
    // counted from the end of the text, so it must not reach lastIndexOf.
    if (from < 0) return 0;
    return int(text.lastIndexOf(find, from, cs) + 1);
}

QString Replace(const QString& text, const QString& find, const QString& with, long start, long count,
                int compare) {
    if (start < 1 || count < -1) invalidCall("Replace");
    const Qt::CaseSensitivity cs = sensitivity(compare, "Replace");
    if (start > text.size()) return {};
    const QString tail = text.mid(start - 1);
    // An empty needle would match at pos without moving it, and the loop below would not end for
    // count -1.
    if (find.isEmpty() || count == 0) return tail;
    QString out;
    qsizetype pos = 0;
    long done = 0;
    while (count == -1 || done < count) {
        const qsizetype hit = tail.indexOf(find, pos, cs);
        if (hit < 0) break;
        out += QStringView(tail).sliced(pos, hit - pos);
        out += with;
        // Continues behind the match in the source, so inserted text is not searched again.
        // Replace("aXbX", "X", "XX", 2, 1) works on "XbX" and gives "XXbX".
        pos = hit + find.size();
        ++done;
    }
    out += QStringView(tail).sliced(pos);
    return out;
}

int StrComp(const QString& a, const QString& b, int compare) {
    const int c = QString::compare(a, b, sensitivity(compare, "StrComp"));
    // Only the sign of Qt's result has a meaning, so it is reduced to VB's three answers.
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Character by character, so that the length never changes (a sharp s stays one character).
QString UCase(const QString& s) {
    QString out = s;
    for (QChar& c : out) c = c.toUpper();
    return out;
}

QString LCase(const QString& s) {
    QString out = s;
    for (QChar& c : out) c = c.toLower();
    return out;
}

QStringList Split(const QString& text, const QString& delimiter, long limit, int compare) {
    if (limit < -1) invalidCall("Split");
    const Qt::CaseSensitivity cs = sensitivity(compare, "Split");
    QStringList out;
    if (text.isEmpty() || limit == 0) return out;
    // An empty delimiter has to leave here, as it would never advance pos in the loop.
    if (delimiter.isEmpty() || limit == 1) return {text};
    qsizetype pos = 0;
    // Stops one item short of the limit, leaving room for the rest appended below: "a,b,c" with
    // limit 2 gives "a" and "b,c".
    while (limit == -1 || out.size() < limit - 1) {
        const qsizetype hit = text.indexOf(delimiter, pos, cs);
        if (hit < 0) break;
        out.append(text.mid(pos, hit - pos));
        pos = hit + delimiter.size();
    }
    // Runs even when nothing is left, so a trailing delimiter yields a final empty item.
    out.append(text.mid(pos));
    return out;
}

QString Join(const QStringList& items, const QString& delimiter) {
    return items.join(delimiter);
}

QString Space(long count) {
    if (count < 0) invalidCall("Space");
    return QString(count, kBlank);
}

QString String(long count, QChar ch) {
    if (count < 0) invalidCall("String");
    return QString(count, ch);
}

QString String(long count, const QString& ch) {
    if (ch.isEmpty()) invalidCall("String");
    return String(count, ch.at(0));
}

QString String(long count, int charCode) {
    return String(count, Chr(charCode));
}

QString StrReverse(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = s.size(); i > 0; --i) out += s[i - 1];
    return out;
}

QString Chr(int code) {
    if (code < 0 || code > 255) invalidCall("Chr");
    return QString(QChar(Cp1252ToUnicode(static_cast<unsigned char>(code))));
}

int Asc(const QString& s) {
    if (s.isEmpty()) invalidCall("Asc");
    const int code = UnicodeToCp1252(s.at(0).unicode());
    // A negative answer from the table means that the character has no code.
    return code < 0 ? int('?') : code;
}

QString ChrW(long code) {
    if (code < -32768 || code > 65535) invalidCall("ChrW");
    // Negative codes are the upper half of the 16-bit range: -1 becomes 65535, which AscW turns
    // back into -1.
    return QString(QChar(char16_t(code < 0 ? code + 65536 : code)));
}

int AscW(const QString& s) {
    if (s.isEmpty()) invalidCall("AscW");
    const int u = s.at(0).unicode();
    return u > 32767 ? u - 65536 : u;
}

}  // namespace vb
