#pragma once

#include "FileBase.h"
#include "Variant.h"

#include <QByteArray>
#include <QStringList>
#include <initializer_list>

namespace vb {

// Reads text the way VB's sequential input does, from bytes in Windows-1252.
// A line ends at CR LF, LF, or a lone CR. Reading at the end raises 62.
class SequentialReader {
public:
    explicit SequentialReader(QByteArray bytes = {});

    bool atEnd() const { return pos_ >= data_.size(); }
    qsizetype position() const { return pos_; }

    // Line Input #: the rest of the line, without its line end.
    QString LineInput();
    // Input # into a String: one comma- or line-separated field. Leading blanks are skipped;
    // a field starting with a double quote runs to the next quote, line ends included (text
    // after it up to the delimiter is dropped); an unquoted field loses its trailing blanks.
    QString InputField();
    QStringList Input(int count);

private:
    void skipDelimiter();

    QByteArray data_;
    qsizetype pos_ = 0;
};

// A file opened with VB's Open ... For Input / Output / Append. Text is Windows-1252;
// lines written end with CR LF. The constructor raises the Open errors (52, 53, 55, 75, 76).
class SequentialFile : public VbFile {
public:
    SequentialFile(const QString& path, FileMode mode);
    ~SequentialFile();

    // Print #: the text and CR LF; PrintNoNewline is Print # ending in ";".
    void Print(const QString& text = {});
    void PrintNoNewline(const QString& text);
    // Write #: fields separated by commas, strings in quotes, numbers with ".", dates,
    // booleans and Null between "#", then CR LF.
    void Write(std::initializer_list<Variant> fields);

    QString LineInput();
    QString InputField();
    QStringList Input(int count);
    bool Eof() const;  // VB's EOF (the name is a C macro)

private:
    void put(const QByteArray& bytes);

    SequentialReader reader_;
};

// The text Write # puts in the file for one value (without separator).
QString WriteField(const Variant& value);

}  // namespace vb
