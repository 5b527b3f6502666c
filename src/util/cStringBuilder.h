#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

// A growable text buffer. Sizes are kept in bytes (2 per UTF-16 unit) as 32-bit signed numbers;
// the public interface counts characters. Logical storage grows in whole chunks (what `Capacity`
// reports); the physical reservation behind it grows geometrically, so a long run of small
// appends stays linear whatever the chunk size.
class cStringBuilder {
public:
    static constexpr int vbBinaryCompare = 0;
    static constexpr int vbTextCompare = 1;

    int Length() const { return used_ / 2; }
    int Capacity() const { return allocated_ / 2; }
    int ChunkSize() const { return chunk_ / 2; }
    // Error 6 when the size in bytes overflows, error 5 for a size below 1; takes effect at the next growth.
    void ChunkSize(int iChunkSize);

    QString toString() const;
    void TheString(QStringView sThis);
    void Clear();

    void Append(QStringView sThis);
    void AppendByVal(QString sThis) { Append(sThis); }
    void AppendNL(QStringView sThis);
    // Error 9 when iIndex is outside 0..Length.
    void Insert(int iIndex, QStringView sThis);
    void InsertByVal(int iIndex, QString sThis) { Insert(iIndex, sThis); }
    // Error 9 when the range reaches outside the text.
    void Remove(int iIndex, int lLen);
    // 1-based position of sToFind at or after lStartIndex (below 1 = from the start), or 0.
    int Find(const QString& sToFind, int lStartIndex = 1, int compare = vbBinaryCompare) const;
    void HeapMinimize();

private:
    // Makes room for `need` bytes counting from the current allocation; error 6 on overflow.
    void growTo(std::int32_t need);
    char16_t* data() { return reinterpret_cast<char16_t*>(buffer_.data()); }

    QString buffer_;  // its size is always allocated_ / 2; past used_ it holds filler
    std::int32_t chunk_ = 16384;
    std::int32_t used_ = 0;
    std::int32_t allocated_ = 0;
};
