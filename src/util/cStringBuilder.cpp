/*
 * Uses a QString as raw storage and keeps its own byte counts beside it. Writers work out the new
 * size, let growTo make room, copy the characters with memory functions and set used_ last;
 * toString cuts the filler off again. Size and range checks come before any change, so a raised
 * error leaves the text as it was.
 */
#include "cStringBuilder.h"

#include "VbError.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// In bytes, so the longest text is 1073741823 characters.
constexpr std::int64_t kMaxSize = std::numeric_limits<std::int32_t>::max();

// A size in bytes as the 32-bit arithmetic sees it; error 6 when it does not fit.
std::int32_t checkedSize(std::int64_t bytes) {
    if (bytes > kMaxSize || bytes < -kMaxSize - 1)
        vb::Raise(vb::err::Overflow, QStringLiteral("cStringBuilder"));
    return std::int32_t(bytes);
}

std::int32_t byteLength(QStringView text) {
    return checkedSize(std::int64_t(text.size()) * 2);
}

[[noreturn]] void outOfRange() {
    vb::Raise(vb::err::SubscriptOutOfRange, QStringLiteral("cStringBuilder"));
}

}  // namespace

void cStringBuilder::ChunkSize(int iChunkSize) {
    const std::int32_t bytes = checkedSize(std::int64_t(iChunkSize) * 2);
    // Growth adds whole chunks until the text fits, so a chunk must hold something.
    if (bytes <= 0) vb::Raise(vb::err::InvalidCall, QStringLiteral("cStringBuilder"));
    // Being twice a whole number, the chunk is even, which keeps allocated_ even and its halving
    // exact.
    chunk_ = bytes;
}

QString cStringBuilder::toString() const {
    if (used_ == 0) return {};
    return buffer_.left(used_ / 2);
}

void cStringBuilder::growTo(std::int32_t need) {
    if (need <= allocated_) return;
    // Rounds up to whole chunks: from 0 allocated, 20000 bytes with a chunk of 16384 need 2
    // chunks, 32768 bytes.
    const std::int64_t chunks = (std::int64_t(need) - allocated_ + chunk_ - 1) / chunk_;
    const std::int32_t newAllocated = checkedSize(allocated_ + chunks * chunk_);
    const qsizetype chars = newAllocated / 2;
    // At least doubling the reservation spares a copy of the text at each new chunk.
    if (buffer_.capacity() < chars) buffer_.reserve(std::max(chars, buffer_.capacity() * 2));
    buffer_.resize(chars, QLatin1Char(' '));
    allocated_ = newAllocated;
}

void cStringBuilder::TheString(QStringView sThis) {
    if (sThis.isEmpty()) {
        Clear();
        return;
    }
    const std::int32_t bytes = byteLength(sThis);
    growTo(bytes);
    std::memcpy(data(), sThis.utf16(), size_t(bytes));
    used_ = bytes;
}

void cStringBuilder::Clear() {
    buffer_ = QString();
    used_ = 0;
    allocated_ = 0;
}

void cStringBuilder::Append(QStringView sThis) {
    const std::int32_t bytes = byteLength(sThis);
    if (bytes == 0) return;
    const std::int32_t need = checkedSize(std::int64_t(used_) + bytes);
    growTo(need);
    std::memcpy(data() + used_ / 2, sThis.utf16(), size_t(bytes));
    used_ = need;
}

void cStringBuilder::AppendNL(QStringView sThis) {
    Append(sThis);
    Append(u"\r\n");
}

void cStringBuilder::Insert(int iIndex, QStringView sThis) {
    // Checked before the empty text is let through, so a bad index raises even when there is
    // nothing to insert. An index equal to the length appends.
    if (iIndex < 0 || std::int64_t(iIndex) * 2 > used_) outOfRange();
    const std::int32_t bytes = byteLength(sThis);
    const std::int32_t need = checkedSize(std::int64_t(used_) + bytes);
    if (bytes == 0) return;
    growTo(need);
    // Taken after growTo, which may move the buffer. Inserting "XY" at 1 in "abcd" shifts the last
    // 6 bytes from 1 to 3 and gives "aXYbcd".
    char16_t* base = data();
    std::memmove(base + iIndex + bytes / 2, base + iIndex, size_t(used_ - iIndex * 2));
    std::memcpy(base + iIndex, sThis.utf16(), size_t(bytes));
    used_ = need;
}

void cStringBuilder::Remove(int iIndex, int lLen) {
    // Adding in 64 bits keeps a huge length from wrapping round the range check. Remove(1, 2) on
    // "abcdef" has end 6, moves the 6 bytes of "def" down and leaves "adef".
    const std::int32_t end = checkedSize((std::int64_t(iIndex) + lLen) * 2);
    if (iIndex < 0 || lLen < 0 || std::int64_t(iIndex) * 2 > used_ || end > used_) outOfRange();
    if (lLen == 0) return;
    char16_t* base = data();
    std::memmove(base + iIndex, base + end / 2, size_t(used_ - end));
    used_ -= lLen * 2;
}

int cStringBuilder::Find(const QString& sToFind, int lStartIndex, int compare) const {
    const int start = std::max(lStartIndex, 1);
    const int length = Length();
    if (start > length) return 0;
    // An empty search text is found at the start position itself, but past the end of the text the
    // answer is already 0.
    if (sToFind.isEmpty()) return start;
    const Qt::CaseSensitivity cs = compare == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Only the text counts: stale characters past it never match.
    const qsizetype at = QStringView(buffer_).first(length).indexOf(sToFind, start - 1, cs);
    return at < 0 ? 0 : int(at) + 1;
}

void cStringBuilder::HeapMinimize() {
    const std::int64_t spare = std::int64_t(allocated_) - used_;
    if (spare <= chunk_) return;
    // Drops whole chunks until at most one is spare: with 65536 bytes allocated, 1000 used and a
    // chunk of 16384, 3 chunks go and 16384 bytes stay. The result never falls below used_.
    const std::int64_t chunks = (spare - chunk_ + chunk_ - 1) / chunk_;
    allocated_ = std::int32_t(allocated_ - chunks * chunk_);
    buffer_.truncate(allocated_ / 2);
    buffer_.squeeze();
}
