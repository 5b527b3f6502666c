/*
 * Reads and writes text in the forms of VB's sequential file statements. For input, SequentialFile
 * loads the whole file into a SequentialReader, which moves one position forward through the
 * bytes, passing at most one delimiter after each line or field. For output, text is built as a
 * QString, converted to Windows-1252 and handed to put, with WriteField giving each value its
 * written form. The open mode is checked before each read or write.
 */
#include "SequentialFile.h"

#include "Cp1252.h"
#include "FileNames.h"
#include "VbError.h"

#include <QFileInfo>

#include <cstdio>

namespace vb {

namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// VB's numeric text in files: invariant ".", no leading zero before the point,
// exponent when a %G format would use one.
QString numberText(long double v, int digits) {
    char buf[64];
    // %G drops trailing zeros and turns to an exponent when that is below -4 or not less than the
    // digits asked for: with 15 digits, 1e15 becomes "1E+15".
    std::snprintf(buf, sizeof buf, "%.*LG", digits, v);
    QString s = QString::fromLatin1(buf);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

}  // namespace

// --- SequentialReader

SequentialReader::SequentialReader(QByteArray bytes) : data_(std::move(bytes)) {}

// Passes one delimiter at most, with CR LF counting as one, so "a,,b" yields an empty field
// between the commas and an empty line is not lost.
void SequentialReader::skipDelimiter() {
    if (atEnd()) return;
    const char c = data_[pos_];
    if (c == ',' || c == '\n') {
        ++pos_;
    } else if (c == '\r') {
        ++pos_;
        if (!atEnd() && data_[pos_] == '\n') ++pos_;
    }
}

QString SequentialReader::LineInput() {
    if (atEnd()) Raise(err::InputPastEnd, QStringLiteral("Line Input"));
    const qsizetype start = pos_;
    while (!atEnd() && !isLineEnd(data_[pos_])) ++pos_;
    const QString line = FromCp1252(data_.sliced(start, pos_ - start));
    skipDelimiter();
    return line;
}

QString SequentialReader::InputField() {
    // Tested before blanks are skipped: when only blanks remain, the call returns an empty field
    // and does not raise.
    if (atEnd()) Raise(err::InputPastEnd, QStringLiteral("Input"));
    while (!atEnd() && isBlank(data_[pos_])) ++pos_;
    QByteArray field;
    if (!atEnd() && data_[pos_] == '"') {
        const qsizetype start = ++pos_;
        while (!atEnd() && data_[pos_] != '"') ++pos_;
        // Cut out before the scan to the delimiter, which starts on the closing quote and drops it
        // with whatever follows. Without a closing quote the field runs to the end of the data.
        field = data_.sliced(start, pos_ - start);
        while (!atEnd() && data_[pos_] != ',' && !isLineEnd(data_[pos_])) ++pos_;
    } else {
        const qsizetype start = pos_;
        while (!atEnd() && data_[pos_] != ',' && !isLineEnd(data_[pos_])) ++pos_;
        qsizetype end = pos_;
        while (end > start && isBlank(data_[end - 1])) --end;
        field = data_.sliced(start, end - start);
    }
    skipDelimiter();
    return FromCp1252(field);
}

QStringList SequentialReader::Input(int count) {
    QStringList out;
    // When the data runs out partway, InputField raises and the fields already read are not
    // returned; a count of zero gives an empty list.
    for (int i = 0; i < count; ++i) out << InputField();
    return out;
}

// --- WriteField

QString WriteField(const Variant& value) {
    using T = Variant::Type;
    switch (value.type()) {
        case T::Empty:
            return {};
        case T::Null:
            return QStringLiteral("#NULL#");
        case T::Boolean:
            return value.toBool() ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#");
        case T::Integer:
        case T::Long:
            return QString::number(value.toLong());
        case T::Single:
            // Seven digits hide the binary tail of a Single: 0.1 is written ".1", not with the
            // extra digits its widened value would show.
            return numberText(value.toSingle(), 7);
        case T::Double:
            return numberText(value.toDouble(), 15);
        case T::Decimal:
            return numberText(value.toDecimal(), 18);
        case T::Currency: {
            // Exact: a Currency is a scaled integer.
            const std::int64_t scaled = value.toCurrency().scaled;
            // Negated as unsigned because the lowest 64-bit value has no positive signed
            // counterpart.
            const std::uint64_t magnitude = scaled < 0 ? 0 - std::uint64_t(scaled) : std::uint64_t(scaled);
            QString s = QString::number(magnitude / 10000);
            // Padded to four digits so that zeros after the point survive: a scaled -500 gives
            // "0500", trimmed to "05", and is written "-.05". A scaled 12500 gives "1.25".
            QString frac = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
            while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
            if (!frac.isEmpty()) s = (s == QLatin1String("0") ? QString() : s) + QLatin1Char('.') + frac;
            return scaled < 0 ? QLatin1Char('-') + s : s;
        }
        case T::Date: {
            const QDateTime d = value.toDate();
            // 30 December 1899 is day zero of a VB Date, so a value on that day is a time alone,
            // such as "#08:30:00#". Midnight of that day still writes the date, since otherwise
            // nothing would stand between the marks.
            const bool noDate = d.date() == QDate(1899, 12, 30);
            const bool noTime = d.time() == QTime(0, 0);
            QString text;
            if (!noDate || noTime) text = d.date().toString(QStringLiteral("yyyy-MM-dd"));
            if (!noTime) {
                if (!text.isEmpty()) text += QLatin1Char(' ');
                text += d.time().toString(QStringLiteral("HH:mm:ss"));
            }
            return QLatin1Char('#') + text + QLatin1Char('#');
        }
        case T::String:
            return QLatin1Char('"') + value.stringRef() + QLatin1Char('"');
        case T::Object:
            break;
    }
    Raise(err::TypeMismatch, QStringLiteral("Write"));
}

// --- SequentialFile

SequentialFile::SequentialFile(const QString& path, FileMode mode) : VbFile(path, mode) {
    const QString& p = this->path();
    if (mode == FileMode::Random) Raise(err::BadFileMode, QStringLiteral("Open"));
    if (QFileInfo(p).isDir()) RaiseOpenError(p, mode == FileMode::Input, QStringLiteral("Open"));
    // QIODevice::Text is not set, so the CR LF added by Print and Write reaches the file without
    // translation.
    QIODevice::OpenMode flags = mode == FileMode::Input    ? QIODevice::ReadOnly
                                : mode == FileMode::Output ? QIODevice::WriteOnly | QIODevice::Truncate
                                                           : QIODevice::WriteOnly | QIODevice::Append;
    if (!file_.open(flags)) RaiseOpenError(p, mode == FileMode::Input, QStringLiteral("Open"));
    if (mode == FileMode::Input) {
        // Sequential files of the suite are small; reading them whole makes every reader simple.
        reader_ = SequentialReader(file_.readAll());
        // Reading goes on from memory, so later changes to the file on disk are not seen.
        file_.close();
    }
    opened();
}

SequentialFile::~SequentialFile() = default;

void SequentialFile::put(const QByteArray& bytes) {
    requireMode(mode() != FileMode::Input);
    if (file_.write(bytes) != bytes.size()) Raise(err::PathFileAccess, QStringLiteral("Print"));
}

void SequentialFile::Print(const QString& text) {
    put(ToCp1252(text) + "\r\n");
}

void SequentialFile::PrintNoNewline(const QString& text) {
    put(ToCp1252(text));
}

void SequentialFile::Write(std::initializer_list<Variant> fields) {
    // Checked here as well as in put, so that a wrong mode is reported ahead of a type mismatch
    // from WriteField.
    requireMode(mode() != FileMode::Input);
    QString line;
    bool first = true;
    for (const Variant& v : fields) {
        if (!first) line += QLatin1Char(',');
        line += WriteField(v);
        first = false;
    }
    // Written only once the line is complete: a field that WriteField refuses leaves nothing of
    // the line in the file.
    put(ToCp1252(line) + "\r\n");
}

QString SequentialFile::LineInput() {
    requireMode(mode() == FileMode::Input);
    return reader_.LineInput();
}

QString SequentialFile::InputField() {
    requireMode(mode() == FileMode::Input);
    return reader_.InputField();
}

QStringList SequentialFile::Input(int count) {
    requireMode(mode() == FileMode::Input);
    return reader_.Input(count);
}

bool SequentialFile::Eof() const {
    requireOpen();
    // A file open for Output or Append is at its end at all times.
    return mode() != FileMode::Input || reader_.atEnd();
}

}  // namespace vb
