#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vb {

// An INI file read with the rules of the Windows private-profile functions:
// section and key names compared without regard to case; the first occurrence of a
// section, and of a key within it, wins; values trimmed and one pair of enclosing
// quotes (" or ') removed; lines starting with ";" are comments; lines without "="
// are ignored. Text is Windows-1252 (UTF-8 when the file starts with a UTF-8 mark).
class IniFile {
public:
    IniFile() = default;
    static IniFile Parse(const QByteArray& bytes);
    // A missing or unreadable file gives an empty IniFile. The name is resolved like every
    // file name (case, "\"); a relative name is taken from App().Path, the folder that stands
    // in for the Windows folder where the system looks for bare INI names.
    static IniFile Load(const QString& file);

    // The stored value (trimmed, unquoted), or nothing when the section or key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // GetPrivateProfileString's answer: the value cut to size - 1 characters; the default
    // (without trailing blanks, also cut) when the key is missing or its value is empty.
    QString GetString(const QString& section, const QString& key, const QString& defaultValue,
                      int size = 1024) const;

    QStringList SectionNames() const;                    // as written, file order, first occurrences
    QStringList KeyNames(const QString& section) const;  // as written, file order, first occurrences

private:
    struct Section {
        QString name;
        QStringList keys;                // as written
        QHash<QString, QString> values;  // folded key -> value
    };
    const Section* find(const QString& section) const;

    QList<Section> sections_;
    QHash<QString, qsizetype> index_;  // folded section name -> position
};

// The kernel function: reads one key from the file.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                int size, const QString& file);

}  // namespace vb
