/*
 * Fixed-length record access on top of VbFile. A RecordLayout gives each field a byte offset, a
 * Record reads and writes typed fields inside a byte buffer through that layout, and RandomFile
 * moves whole buffers between memory and the file. Get and Put turn a record number into a byte
 * offset and, once they succeed, set next_, the position that their overloads without a number
 * use, so reads and writes advance the same position. Failures are raised, not returned.
 */
#include "RandomFile.h"

#include "Cp1252.h"
#include "FileNames.h"
#include "VbError.h"

#include <QFileInfo>
#include <QtEndian>

namespace vb {

namespace {
constexpr long kBadRecordLength = 59;
constexpr int kMaxRecordLength = 32767;
constexpr qint64 kMaxRecordNumber = 2147483647;  // a Long
}  // namespace

// --- RecordLayout

RecordLayout& RecordLayout::add(const QString& name, Kind kind, int size) {
    // Compared with the room left, not by adding, so a huge size cannot overflow the sum. At
    // length 32765 a Long (4 bytes) is refused while an Integer (2) still fits.
    if (size < 1 || size > kMaxRecordLength - length_)
        Raise(err::InvalidCall, QStringLiteral("RecordLayout"));
    // The offset is the length so far: Text of 10, an Integer and a Long get offsets 0, 10 and 12,
    // and the length ends at 16.
    fields_.append({name, kind, length_, size});
    length_ += size;
    return *this;
}

RecordLayout& RecordLayout::Text(const QString& name, int size) {
    return add(name, Kind::Text, size);
}
RecordLayout& RecordLayout::Integer(const QString& name) {
    return add(name, Kind::Integer, 2);
}
RecordLayout& RecordLayout::Long(const QString& name) {
    return add(name, Kind::Long, 4);
}

const RecordLayout::Field& RecordLayout::field(const QString& name) const {
    for (const Field& f : fields_)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return f;
    Raise(err::InvalidCall, QStringLiteral("RecordLayout"), QStringLiteral("Campo desconocido: ") + name);
}

// --- Record

Record::Record(const RecordLayout& layout) : layout_(layout), bytes_(layout.length(), '\0') {}

Record::Record(const RecordLayout& layout, const QByteArray& bytes)
    : layout_(layout), bytes_(bytes.left(layout.length())) {
    // Field offsets all lie within layout.length(), so a buffer of exactly that length keeps the
    // typed reads and writes in bounds.
    if (bytes_.size() < layout.length()) bytes_.append(QByteArray(layout.length() - bytes_.size(), '\0'));
}

const RecordLayout::Field& Record::field(const QString& name, RecordLayout::Kind kind) const {
    const RecordLayout::Field& f = layout_.field(name);
    if (f.kind != kind) Raise(err::TypeMismatch, QStringLiteral("Record"));
    return f;
}

QString Record::Text(const QString& name) const {
    const auto& f = field(name, RecordLayout::Kind::Text);
    return FromCp1252(bytes_.sliced(f.offset, f.size));
}

void Record::SetText(const QString& name, const QString& value) {
    const auto& f = field(name, RecordLayout::Kind::Text);
    QByteArray b = ToCp1252(value.left(f.size));
    // The padding brings the text to exactly f.size bytes, so replace() leaves the later fields
    // where they are: "AB" in a field of 5 is stored with three blanks. This relies on one byte
    // per character from ToCp1252.
    b.append(QByteArray(f.size - b.size(), ' '));
    bytes_.replace(f.offset, f.size, b);
}

qint16 Record::Integer(const QString& name) const {
    const auto& f = field(name, RecordLayout::Kind::Integer);
    // Without gaps between fields the offset may be odd; qFromLittleEndian accepts unaligned
    // addresses.
    return qFromLittleEndian<qint16>(bytes_.constData() + f.offset);
}

void Record::SetInteger(const QString& name, qint16 value) {
    const auto& f = field(name, RecordLayout::Kind::Integer);
    qToLittleEndian(value, bytes_.data() + f.offset);
}

qint32 Record::Long(const QString& name) const {
    const auto& f = field(name, RecordLayout::Kind::Long);
    return qFromLittleEndian<qint32>(bytes_.constData() + f.offset);
}

void Record::SetLong(const QString& name, qint32 value) {
    const auto& f = field(name, RecordLayout::Kind::Long);
    qToLittleEndian(value, bytes_.data() + f.offset);
}

// --- RandomFile

RandomFile::RandomFile(const QString& path, int recordLength)
    : VbFile(path, FileMode::Random), length_(recordLength) {
    if (recordLength < 1 || recordLength > kMaxRecordLength) Raise(err::InvalidCall, QStringLiteral("Open"));
    const QString& p = this->path();
    if (QFileInfo(p).isDir()) RaiseOpenError(p, false, QStringLiteral("Open"));
    // The read-only attempt is made just for an existing regular file; a missing file that could
    // not be created goes straight to the error.
    if (!file_.open(QIODevice::ReadWrite) && !(QFileInfo(p).isFile() && file_.open(QIODevice::ReadOnly)))
        RaiseOpenError(p, false, QStringLiteral("Open"));
    opened();
}

RandomFile::~RandomFile() = default;

qint64 RandomFile::recordCount() const {
    // The division drops a partial last record: 250 bytes at length 100 count as 2.
    return LOF() / length_;
}

QByteArray RandomFile::Get(qint64 recordNumber) {
    requireOpen();
    if (recordNumber < 1 || recordNumber > kMaxRecordNumber)
        Raise(err::BadRecordNumber, QStringLiteral("Get"));
    QByteArray out(length_, '\0');
    const qint64 offset = (recordNumber - 1) * length_;
    qint64 got = 0;
    if (offset < file_.size()) {
        if (!file_.seek(offset)) Raise(err::PathFileAccess, QStringLiteral("Get"));
        got = file_.read(out.data(), length_);
        if (got < 0) Raise(err::PathFileAccess, QStringLiteral("Get"));
    }
    // Reading the last whole record is not short. With 200 bytes and length 100, Get(2) leaves the
    // flag false and Get(3) sets it.
    lastGetShort_ = got < length_;
    next_ = recordNumber + 1;
    return out;
}

QByteArray RandomFile::Get() {
    return Get(next_);
}

Record RandomFile::Get(qint64 recordNumber, const RecordLayout& layout) {
    return Record(layout, Get(recordNumber));
}

void RandomFile::Put(qint64 recordNumber, const QByteArray& record) {
    requireOpen();
    if (recordNumber < 1 || recordNumber > kMaxRecordNumber)
        Raise(err::BadRecordNumber, QStringLiteral("Put"));
    if (record.size() > length_)
        Raise(kBadRecordLength, QStringLiteral("Put"), QStringLiteral("Longitud de registro incorrecta"));
    if (!file_.isWritable()) Raise(err::PathFileAccess, QStringLiteral("Put"));
    QByteArray data = record;
    data.append(QByteArray(length_ - data.size(), '\0'));
    const qint64 offset = (recordNumber - 1) * length_;
    const qint64 size = file_.size();
    // With length 100 and a file of 150 bytes, record 4 starts at 300: the file grows to 300, then
    // the write takes it to 400.
    if (offset > size && !file_.resize(offset))
        Raise(err::PathFileAccess, QStringLiteral("Put"));  // gap reads as zeros
    if (!file_.seek(offset) || file_.write(data) != data.size())
        Raise(err::PathFileAccess, QStringLiteral("Put"));
    next_ = recordNumber + 1;
}

void RandomFile::Put(const QByteArray& record) {
    Put(next_, record);
}

bool RandomFile::Eof() const {
    requireOpen();
    // Put leaves this flag alone, and it is false until a Get comes up short, even on an empty
    // file.
    return lastGetShort_;
}

}  // namespace vb
