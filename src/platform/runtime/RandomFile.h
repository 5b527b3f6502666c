#pragma once

#include "FileBase.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vb {

// The fields of a fixed-length record, as a VB user-defined type lays them out:
// fixed-length strings (Windows-1252, one byte a character) and little-endian
// Integer (16-bit) and Long (32-bit) fields, in declaration order, without gaps.
class RecordLayout {
public:
    enum class Kind { Text, Integer, Long };
    struct Field {
        QString name;
        Kind kind;
        int offset;
        int size;
    };

    RecordLayout& Text(const QString& name, int size);
    RecordLayout& Integer(const QString& name);
    RecordLayout& Long(const QString& name);

    int length() const { return length_; }
    const QList<Field>& fields() const { return fields_; }
    const Field& field(const QString& name) const;  // error 5 for an unknown name

private:
    RecordLayout& add(const QString& name, Kind kind, int size);

    QList<Field> fields_;
    int length_ = 0;
};

// One record's bytes seen through a layout. A new record is all zero bytes, like a
// freshly declared user-defined type; assigned text is blank-padded and cut to the field.
class Record {
public:
    explicit Record(const RecordLayout& layout);
    Record(const RecordLayout& layout, const QByteArray& bytes);  // zero-padded or cut to the length

    QString Text(const QString& name) const;  // as stored, padding included
    void SetText(const QString& name, const QString& value);
    qint16 Integer(const QString& name) const;
    void SetInteger(const QString& name, qint16 value);
    qint32 Long(const QString& name) const;
    void SetLong(const QString& name, qint32 value);

    const QByteArray& bytes() const { return bytes_; }
    const RecordLayout& layout() const { return layout_; }

private:
    const RecordLayout::Field& field(const QString& name, RecordLayout::Kind kind) const;

    RecordLayout layout_;
    QByteArray bytes_;
};

// A file opened with Open ... For Random Len = n: records numbered from 1.
// The file is created when missing; when it cannot be written it is opened for reading
// and Put raises 75. Record numbers outside 1..2^31-1 raise 63; a record longer than n raises 59.
class RandomFile : public VbFile {
public:
    RandomFile(const QString& path, int recordLength);  // length 1..32767, else error 5
    ~RandomFile();

    int recordLength() const { return length_; }
    qint64 recordCount() const;  // whole records in the file

    // Get: exactly n bytes; bytes past the end of the file read as zeros.
    QByteArray Get(qint64 recordNumber);
    QByteArray Get();  // the record after the last one read or written
    Record Get(qint64 recordNumber, const RecordLayout& layout);

    // Put: a shorter record is padded with zero bytes; a gap before it is filled with zeros.
    void Put(qint64 recordNumber, const QByteArray& record);
    void Put(const QByteArray& record);
    void Put(qint64 recordNumber, const Record& record) { Put(recordNumber, record.bytes()); }

    // VB's EOF for random files: the last Get could not read a whole record.
    bool Eof() const;

private:
    int length_;
    qint64 next_ = 1;
    bool lastGetShort_ = false;
};

}  // namespace vb
