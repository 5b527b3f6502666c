/*
 * Reads INI text into memory and answers lookups the way the Windows profile functions do. Load
 * finds the file and hands its bytes to Parse, which keeps the sections in file order and an index
 * from folded name to position. Names are trimmed and case-folded both when stored and when looked
 * up, and the two sides must stay alike or lookups miss. Where a section or key is repeated, the
 * first one counts.
 */
#include "Ini.h"

#include "App.h"
#include "Cp1252.h"
#include "FileNames.h"

#include <QFile>
#include <QFileInfo>

namespace vb {

namespace {

QString fold(const QString& name) {
    return name.toCaseFolded();
}

// Narrower than QString::trimmed, which would also strip characters such as the no-break space.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimBlanks(QStringView s) {
    qsizetype start = 0, end = s.size();
    while (start < end && isBlank(s[start])) ++start;
    while (end > start && isBlank(s[end - 1])) --end;
    return s.sliced(start, end - start).toString();
}

// Runs after trimming, so quotes protect blanks at the ends of a value. The length check keeps a
// lone quote from counting as both ends of a pair.
QString unquote(const QString& v) {
    if (v.size() >= 2) {
        const QChar q = v.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && v.back() == q)
            return v.sliced(1, v.size() - 2);
    }
    return v;
}

// The size counts a closing null as the Windows call does, so 5 leaves room for 4 characters.
QString cut(const QString& s, int size) {
    return size <= 1 ? QString() : s.left(size - 1);
}

}  // namespace

IniFile IniFile::Parse(const QByteArray& bytes) {
    static const QByteArray utf8Mark("\xEF\xBB\xBF");
    const QString text = bytes.startsWith(utf8Mark) ? QString::fromUtf8(bytes.sliced(3)) : FromCp1252(bytes);

    IniFile ini;
    // Points into the section list, which may move when it grows. That is harmless here because
    // the pointer is set again right after each append.
    Section* current = nullptr;  // null before the first section, and inside a repeated one
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n')) ++end;
        const QString line = trimBlanks(QStringView(text).sliced(pos, end - pos));
        // For CR LF this lands on the LF, which then reads as an empty line and is skipped, so all
        // three line-ending styles work.
        pos = end + 1;
        // A ";" starts a comment only at the front of a line; later in the line it is part of the
        // value.
        if (line.isEmpty() || line.front() == QLatin1Char(';')) continue;
        if (line.front() == QLatin1Char('[')) {
            qsizetype close = line.indexOf(QLatin1Char(']'), 1);
            // A missing "]" is tolerated: "[Main" names the section "Main".
            if (close < 0) close = line.size();
            const QString name = trimBlanks(QStringView(line).sliced(1, close - 1));
            const QString key = fold(name);
            if (ini.index_.contains(key)) {
                current = nullptr;
            } else {
                // Stores a position and not a pointer, so the entry stays right when the list
                // grows.
                ini.index_.insert(key, ini.sections_.size());
                ini.sections_.append(Section{name, {}, {}});
                current = &ini.sections_.last();
            }
            continue;
        }
        // The first "=" divides the line, so "a=b=c" has the key "a" and the value "b=c".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!current || eq < 0) continue;
        const QString name = trimBlanks(QStringView(line).first(eq));
        const QString key = fold(name);
        if (key.isEmpty() || current->values.contains(key)) continue;
        current->keys.append(name);
        current->values.insert(key, unquote(trimBlanks(QStringView(line).sliced(eq + 1))));
    }
    return ini;
}

IniFile IniFile::Load(const QString& file) {
    QString path = file.trimmed();
    if (path.isEmpty()) return {};
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.startsWith(QLatin1Char('/'))) path = App().Path + QLatin1Char('/') + path;
    QFile f(ResolvePath(path));
    // A folder or a file that cannot be opened gives an empty IniFile and no error, so lookups end
    // in their defaults.
    if (QFileInfo(f.fileName()).isDir() || !f.open(QIODevice::ReadOnly)) return {};
    return Parse(f.readAll());
}

const IniFile::Section* IniFile::find(const QString& section) const {
    const auto it = index_.constFind(fold(trimBlanks(section)));
    return it == index_.constEnd() ? nullptr : &sections_.at(*it);
}

// Keeps a missing key (nullopt) apart from a key with an empty value. GetString uses its default
// for both.
std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const Section* s = find(section);
    if (!s) return std::nullopt;
    const auto it = s->values.constFind(fold(trimBlanks(key)));
    if (it == s->values.constEnd()) return std::nullopt;
    return *it;
}

QString IniFile::GetString(const QString& section, const QString& key, const QString& defaultValue,
                           int size) const {
    const std::optional<QString> v = value(section, key);
    if (v && !v->isEmpty()) return cut(*v, size);
    // The default loses its trailing blanks but keeps leading ones, and it is cut to the size like
    // a stored value.
    qsizetype end = defaultValue.size();
    while (end > 0 && isBlank(defaultValue[end - 1])) --end;
    return cut(defaultValue.first(end), size);
}

QStringList IniFile::SectionNames() const {
    QStringList out;
    for (const Section& s : sections_) out << s.name;
    return out;
}

QStringList IniFile::KeyNames(const QString& section) const {
    const Section* s = find(section);
    return s ? s->keys : QStringList();
}

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                int size, const QString& file) {
    // The file is read and parsed on every call. Code that needs many values can keep one IniFile
    // from Load.
    return IniFile::Load(file).GetString(section, key, defaultValue, size);
}

}  // namespace vb
