/*
 * Reads a SQLite result set row by row from a statement that has already been stepped once, and
 * hands each row out as Variants, as display text or as raw values. All three readers go through
 * advance(), which makes a row current and applies the conversions left to the cursor; the cells
 * then come from the statement or from the converted values. While rows remain, the cursor is
 * listed in the registry shared by its connection, so detachAll() can have it buffer them before
 * data changes. After that, reading goes on from the buffer until rewind() runs the statement
 * again. On destruction the statement goes to the pool, if that still exists, along with the
 * column descriptions worth reusing.
 */
#include "SqliteCursor.h"

#include "KeyPaging.h"
#include "Regional.h"
#include "TSqlLexer.h"
#include "TSqlTranslator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vb::sqlite {

using namespace vb::ado;

namespace {

// SQLite returns a null pointer for the table and origin name of an expression column; that
// becomes an empty string, which the constructor reads as "from no table".
QString utf8(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}

// A row's cells are written into one scratch buffer and handed to the page's text in one append:
// thirteen appends a row, each checking the string's room and sharing, cost more than the text.
using Cells = std::u16string;

// Each byte becomes one UTF-16 unit. The cast to unsigned char keeps a byte of 0x80 or more from
// being sign-extended where char is signed.
void appendAscii(Cells& out, const char* p, std::size_t n) {
    const std::size_t at = out.size();
    out.resize(at + n);
    char16_t* d = out.data() + at;
    for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<unsigned char>(p[i]);
}

void appendQString(Cells& out, const QString& s) {
    out.append(reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size()));
}

void appendUtf8(Cells& out, const char* p, int n) {
    // Plain ASCII, the usual case, widens as Latin-1 does: widened first and checked in the same
    // pass, then decoded again only if it was not ASCII.
    const std::size_t at = out.size();
    // One unit per byte is exact for ASCII; if the text turns out not to be ASCII, this room is
    // given back below.
    out.resize(at + std::size_t(n));
    char16_t* d = out.data() + at;
    int i = 0;
    unsigned char high = 0;
#if defined(__SSE2__)
    // Sixteen bytes, then eight, at a time: a cell's text is mostly a few dozen bytes.
    const __m128i zero = _mm_setzero_si128();
    int mask = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // The mask gathers the top bit of each byte, so it stays 0 exactly as long as all the
        // bytes seen are ASCII.
        mask |= _mm_movemask_epi8(b);
        // Interleaving with zero bytes turns each byte into a little-endian 16-bit unit: the low
        // eight bytes go to d + i, the high eight to d + i + 8.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_unpacklo_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), _mm_unpackhi_epi8(b, zero));
    }
    // Fewer than sixteen bytes are left here, so one block of eight is enough. A text of 29 bytes
    // goes as 16, then 8, then 5 single bytes in the loop below.
    if (i + 8 <= n) {
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i));
        mask |= _mm_movemask_epi8(b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_unpacklo_epi8(b, zero));
        i += 8;
    }
    // Folds the vector result into the byte loop's flag, so a single test after the loop covers
    // the whole text.
    if (mask != 0) high = 0x80;
#endif
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        high |= c;
        d[i] = c;
    }
    if (high < 0x80) return;
    // Drops the units widened above, which are wrong for multi-byte sequences, while keeping the
    // cells written before this one.
    out.resize(at);
    appendQString(out, QString::fromUtf8(p, n));
}

void appendInteger(Cells& out, long long v) {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room and its error code needs no check.
    char b[24];
    const auto r = std::to_chars(b, b + sizeof b, v);
    appendAscii(out, b, std::size_t(r.ptr - b));
}

// An amount held as ten-thousandths, as the runtime writes a Currency or Decimal: no trailing zeros
// in the fraction, "0" for zero, the regional decimal separator.
void appendTenThousandths(Cells& out, long long units, QChar separator) {
    const bool negative = units < 0;
    // Negated as unsigned, because the smallest long long has no positive counterpart and negating
    // it as signed would overflow.
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(units) : static_cast<unsigned long long>(units);
    // Written backwards straight as the cell's characters, the separator in its place.
    char16_t b[32];
    // The longest amount takes 21 characters: a sign, 15 whole digits, the separator and 4
    // decimals.
    char16_t* const end = b + std::size(b);
    char16_t* p = end;
    unsigned fraction = unsigned(magnitude % 10000);
    magnitude /= 10000;
    if (fraction != 0) {
        int decimals = 4;
        // Strips trailing zeros and counts the decimals left. For 10500 units the fraction 500
        // becomes 5 with 2 decimals; the loop below writes by that count, not until the fraction
        // is 0, so the leading zero survives and the result is 1.05.
        while (fraction % 10 == 0) {
            fraction /= 10;
            --decimals;
        }
        for (int i = 0; i < decimals; ++i, fraction /= 10) *--p = char16_t(u'0' + fraction % 10);
        *--p = separator.unicode();
    }
    // Runs at least once, so an amount below one still gets its 0 before the separator.
    do {
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) *--p = u'-';
    out.append(p, std::size_t(end - p));
}

// The value's text as Variant::toString gives it, without making the Variant where the text is
// the stored one: texts, whole numbers of integer columns, computed texts that are no date, and
// amounts of at most four decimals.
template <class Cell>
void AppendDisplayText(Cells& out, const Cell& c, const DeclaredType& type, QChar separator) {
    // In the switch, a return means the text has been written and a break hands the value to the
    // Variant path at the end. A break must therefore come before anything is appended, or the
    // cell would be written twice.
    const int storage = c.type();
    // NULL appends nothing, so the cell is empty and ends where the one before it ended.
    if (storage == SQLITE_NULL) return;
    const auto text = [&] { return c.text(); };
    switch (type.kind) {
        case ValueKind::Text:
            if (storage != SQLITE_TEXT) break;
            appendUtf8(out, text(), c.bytes());
            return;
        case ValueKind::FixedText: {
            if (storage != SQLITE_TEXT) break;
            const std::size_t before = out.size();
            appendUtf8(out, text(), c.bytes());
            // Padding counts UTF-16 units, not UTF-8 bytes: a stored "é" in a column of size 3
            // gets two spaces although it takes two bytes.
            const qsizetype n = qsizetype(out.size() - before);
            if (n < type.definedSize && type.definedSize <= 8000)
                out.append(std::size_t(type.definedSize - n), u' ');
            return;
        }
        case ValueKind::Long:
        case ValueKind::Integer:
            if (storage != SQLITE_INTEGER) break;
            {
                const auto v = c.int64();
                // Whole numbers beyond 32 bits are left to ReadValueOf, which decides what they
                // become for the declared type.
                if (v < INT32_MIN || v > INT32_MAX) break;
                appendInteger(out, v);
            }
            return;
        case ValueKind::Money:
            if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
                long long units = 0;
                if (!Currency::tenThousandthsOf(c.real(), units)) break;
                appendTenThousandths(out, units, separator);
                return;
            }
            break;
        case ValueKind::Decimal:
            if (storage == SQLITE_FLOAT) {
                // The stored decimal of at most four decimals, as StoredDecimal reads it.
                const double v = c.real();
                // Written as a negated comparison so that NaN breaks out too. Below 1e11 the
                // scaled value stays under 1e15, where a double still holds every whole number
                // exactly.
                if (!(std::fabs(v) < 1e11)) break;
                const double scaled = std::nearbyint(v * 10000.0);
                static constexpr long long kStep[] = {10000, 1000, 100, 10, 1};
                const long long units = static_cast<long long>(scaled);
                // Dividing back must give the same double, or the value has more than four
                // decimals: 1.23456 scales to 12346, which gives 1.2346, and breaks out. The
                // second test rejects more decimals than the column declares: with scale 2 the
                // step is 100, so 12300 units pass and 12345 do not.
                if (scaled / 10000.0 != v ||
                    (type.scale >= 0 && type.scale < 4 && units % kStep[type.scale] != 0))
                    break;
                appendTenThousandths(out, units, separator);
                return;
            }
            break;
        case ValueKind::Computed:
            if (storage == SQLITE_TEXT) {
                const char* t = text();
                const int n = c.bytes();
                // The test is cheap and deliberately wide: "ABCD-12345" matches as well as
                // "2024-01-31". A false match costs just the slower path through ReadValueOf.
                if (n >= 10 && n <= 27 && t[4] == '-') break;  // may be an ISO date
                appendUtf8(out, t, n);
                return;
            }
            if (storage == SQLITE_INTEGER) {
                const auto v = c.int64();
                if (v < INT32_MIN || v > INT32_MAX) break;
                appendInteger(out, v);
                return;
            }
            break;
        default:
            break;
    }
    const Variant v = ReadValueOf(c, type);
    if (!v.isNull() && !v.isEmpty()) appendQString(out, v.toString());
}

// Texts and dates straight from the statement; other values as their Variant, which for numbers
// costs no allocation.
template <class Cell>
void ReadRawValue(ado::RawValue& out, const Cell& c, const DeclaredType& type) {
    const int storage = c.type();
    if (storage == SQLITE_TEXT) {
        const auto text = [&] { return c.text(); };
        switch (type.kind) {
            case ValueKind::Text:
            case ValueKind::FixedText:
                out.kind = ado::RawValue::Kind::Text;
                out.text = text();
                out.size = c.bytes();
                return;
            case ValueKind::Date:
                // A text in a date column that does not parse as an ISO date falls through to the
                // Variant path below.
                if (const auto serial = ParseIsoDate(text(), c.bytes())) {
                    out.kind = ado::RawValue::Kind::Date;
                    out.number = *serial;
                    return;
                }
                break;
            default:
                break;
        }
    }
    out.set(ReadValueOf(c, type));
}

// The statement without its closing ORDER BY, which does not change how many rows it gives unless a
// LIMIT follows it.
QString withoutOrder(const QString& sql) {
    std::vector<tsql::Token> tokens;
    try {
        tokens = tsql::Lex(sql);
    } catch (const TranslateError&) {
        // A statement the lexer rejects is returned whole; the order then costs a sort but does
        // not change the count.
        return sql;
    }
    int depth = 0;
    int order = -1;
    // Tokens inside parentheses are skipped, so the ORDER BY of a subquery or a window does not
    // count. The last outer ORDER BY marks the cut, and a LIMIT after it cancels the cut: "SELECT
    // a FROM t ORDER BY a" loses its order, while the same text with "LIMIT 5" stays whole.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const tsql::Token& t = tokens[i];
        if (t.type == tsql::TokenType::LParen) ++depth;
        if (t.type == tsql::TokenType::RParen) --depth;
        if (depth != 0) continue;
        if (t.is("ORDER") && i + 1 < tokens.size() && tokens[i + 1].is("BY")) order = t.begin;
        if (t.is("LIMIT")) order = -1;
    }
    return order < 0 ? sql : sql.left(order);
}

}  // namespace

// The list holds plain pointers. They stay valid because a cursor takes itself off when it reaches
// its end and when it is destroyed.
void CursorRegistry::detachAll() {
    // A cursor that reaches its end leaves the list: walk a copy.
    const std::vector<SqliteCursor*> cursors = live;
    for (SqliteCursor* c : cursors) c->detach();
}

// The row the caller's first step produced is not lost: pending_ marks it, and the first advance()
// delivers it without stepping. db_ is declared before the statement members, so it is destroyed
// after them.
SqliteCursor::SqliteCursor(DbHandle db, Statement stmt, int firstStep, QString engineSql, QString statement,
                           bool hasRowId, FailureReporter report, std::shared_ptr<CursorRegistry> registry,
                           const QStringList& columnTypes, const std::vector<Translated::Deferred>& deferred,
                           std::shared_ptr<const CursorShape> shape)
    : db_(std::move(db)),
      stmt_(std::move(stmt)),
      engineSql_(std::move(engineSql)),
      statement_(std::move(statement)),
      report_(std::move(report)),
      offset_(hasRowId ? 1 : 0),
      columnTypes_(columnTypes),
      pending_(firstStep == SQLITE_ROW),
      done_(firstStep != SQLITE_ROW) {
    sqlite3_stmt* s = stmt_.get();
    const int n = sqlite3_column_count(s);
    columns_.reserve(n - offset_);
    types_.reserve(n - offset_);
    QString table;
    bool oneTable = true;
    deferredOf_.assign(std::size_t(std::max(n - offset_, 0)), -1);
    for (const Translated::Deferred& d : deferred) {
        // A conversion whose column the statement does not return, or for which no type was given,
        // is skipped; that column is read as stored.
        if (d.column < 0 || d.column >= n - offset_ || d.column >= columnTypes.size()) continue;
        // Taken before the push, so it is the index the new entry is about to get.
        deferredOf_[std::size_t(d.column)] = int(deferred_.size());
        deferred_.push_back({d.column + offset_, d,
                             dialect::Conversion(d.target.toStdString(), d.style, d.source.toStdString())});
    }
    // Sized once here and then overwritten for each row; converted() hands out pointers into it.
    converted_.resize(deferred_.size());
    // The same statement read again: its columns as the last cursor on it found them.
    if (shape && shape->hasRowId == hasRowId && shape->deferredOf == deferredOf_ &&
        shape->columnTypes == columnTypes && int(shape->types.size()) == n - offset_) {
        columns_ = shape->columns;
        types_ = shape->types;
        baseTable_ = shape->baseTable;
        shape_ = std::move(shape);
        registry_ = std::move(registry);
        if (registry_ && !done_) registry_->live.push_back(this);
        return;
    }
    // A column's type comes from its conversion, else from its declaration, else from the type the
    // translator told, else from the first row's value.
    for (int i = offset_; i < n; ++i) {
        ado::ColumnInfo c;
        c.name = utf8(sqlite3_column_name(s, i));
        const bool convertedHere = deferredOf_[std::size_t(i - offset_)] >= 0;
        DeclaredType t = ParseDeclaredType(sqlite3_column_decltype(s, i));
        // A converted column is the computed value it stands for, from no table's column.
        if (convertedHere)
            t = ParseDeclaredType(columnTypes[i - offset_]);
        else if (t.kind == ValueKind::Computed && i - offset_ < columnTypes.size() &&
                 !columnTypes[i - offset_].isEmpty())
            t = ParseDeclaredType(columnTypes[i - offset_]);
        else if (t.kind == ValueKind::Computed) {
            // Told by the first row's value, or untold without one.
            firstRowTyped_ = true;
            // With no first row the type stays Computed.
            if (pending_) t = ComputedType(s, i);
        }
        c.type = t.adoType;
        c.definedSize = t.definedSize;
        c.precision = t.precision;
        c.numericScale = t.scale;
        if (!convertedHere) {
            c.baseTable = utf8(sqlite3_column_table_name(s, i));
            c.baseColumn = utf8(sqlite3_column_origin_name(s, i));
        }
        // Columns from no table do not count against the result having one table.
        if (!c.baseTable.isEmpty()) {
            if (table.isEmpty())
                table = c.baseTable;
            else if (table.compare(c.baseTable, Qt::CaseInsensitive) != 0)
                oneTable = false;
        }
        types_.push_back(t);
        columns_.push_back(std::move(c));
    }
    // Changing a row needs both its identity and a single table to change, so without either the
    // base table stays empty.
    if (hasRowId && oneTable) baseTable_ = table;
    registry_ = std::move(registry);
    // A cursor with no rows has nothing to buffer and is not listed.
    if (registry_ && !done_) registry_->live.push_back(this);
}

SqliteCursor::~SqliteCursor() {
    // Must happen before the cursor goes away, or detachAll() would follow a dangling pointer.
    if (registry_) std::erase(registry_->live, this);
    // The pool is held weakly: if the connection has dropped it, the statement simply goes with
    // this cursor.
    if (const auto pool = pool_.lock()) {
        // Builds the shape when none was taken over. Columns typed by the first row's value are
        // passed on without one, since the next run may begin with a value of another type.
        if (!shape_ && !firstRowTyped_)
            shape_ = std::make_shared<CursorShape>(
                CursorShape{offset_ == 1, columnTypes_, deferredOf_, columns_, types_, baseTable_});
        pool->give(poolSql_, {std::move(stmt_), firstRowTyped_ ? nullptr : shape_}, poolGeneration_);
    }
}

// Steps through the rest of the result, starting with a pending row that has not been delivered
// yet. A failure on the way does not escape: the rows before it are kept and fetch() throws it
// after the last of them.
void SqliteCursor::detach() {
    if (detached_ || done_) return;
    std::vector<Buffered> rows;
    Buffered row;
    try {
        while (step(row.values, &row.rowId)) rows.push_back(std::move(row));
    } catch (const ado::BackendFailure& f) {
        failure_ = f;  // reported when the reader reaches that row
    }
    buffer_ = std::move(rows);
    next_ = 0;
    // Rows already handed out count too: 3 delivered and 7 buffered make 10.
    total_ = delivered_ + long(buffer_.size());
    detached_ = true;
    // Ends the statement's read on the database, which would otherwise stand in the way of the
    // coming change.
    sqlite3_reset(stmt_.get());
}

bool SqliteCursor::fetch(std::vector<Variant>& values, std::optional<std::int64_t>* rowId) {
    if (detached_) {
        if (next_ >= buffer_.size()) {
            if (failure_) {
                const ado::BackendFailure f = *failure_;
                // Cleared before throwing, so the failure is reported once and later calls just
                // return false.
                failure_.reset();
                throw f;
            }
            return false;
        }
        Buffered& b = buffer_[next_++];
        // Buffered rows are moved out, since each is read once; rewind() runs the statement again
        // and does not return to the buffer.
        values = std::move(b.values);
        if (rowId) *rowId = b.rowId;
        ++delivered_;
        return true;
    }
    if (!step(values, rowId)) return false;
    ++delivered_;
    return true;
}

bool SqliteCursor::advance() {
    if (!pending_) {
        // Needed because sqlite3_step on a finished statement would start it over and deliver the
        // rows a second time.
        if (done_) return false;
        const int rc = sqlite3_step(stmt_.get());
        if (rc != SQLITE_ROW) {
            // The cursor is marked done and taken off the list before reporting, because report_
            // throws.
            done_ = true;
            if (registry_) std::erase(registry_->live, this);
            if (rc != SQLITE_DONE) report_(db_.get(), sqlite3_extended_errcode(db_.get()), statement_);
            return false;
        }
    }
    pending_ = false;
    if (deferred_.empty()) return true;
    if (const int k = convertRow(); k >= 0) {
        // The row the engine would have failed on ends the statement with the same error.
        done_ = true;
        if (registry_) std::erase(registry_->live, this);
        // Run for its side effect: it leaves the conversion's error as the connection's last one,
        // which the next line reads.
        engineConversion(std::size_t(k));
        report_(db_.get(), sqlite3_extended_errcode(db_.get()), statement_);
        return false;
    }
    return true;
}

// Fills converted_ for the current row and stops at the first failure, so the entries after the
// failing one do not belong to this row.
int SqliteCursor::convertRow() {
    sqlite3_stmt* s = stmt_.get();
    int failed = -1;
    for (std::size_t k = 0; k < deferred_.size() && failed < 0; ++k) {
        sqlite3_value* v = sqlite3_column_value(s, deferred_[k].column);
        dialect::Converted& r = converted_[k];
        deferred_[k].convert(v, r);
        switch (r.kind) {
            case dialect::Converted::Kind::Input:  // the value itself, as the engine would return it
                switch (sqlite3_value_type(v)) {
                    case SQLITE_INTEGER:
                        r.setInteger(sqlite3_value_int64(v));
                        break;
                    case SQLITE_FLOAT:
                        r.setReal(sqlite3_value_double(v));
                        break;
                    case SQLITE_NULL:
                        r.setNull();
                        break;
                    default:
                        // Blobs take this path as well and are read as text.
                        r.setText(std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                                   std::size_t(sqlite3_value_bytes(v))));
                        break;
                }
                break;
            // A value that is not a date counts as a failure just like a conversion error.
            case dialect::Converted::Kind::Error:
            case dialect::Converted::Kind::NotADate:
                failed = int(k);
                break;
            default:
                break;
        }
    }
    return failed;
}

int SqliteCursor::engineConversion(std::size_t k) {
    const DeferredColumn& d = deferred_[k];
    static const char sql[] = "SELECT vq_convert(?1, ?2, ?3, ?4)";
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
    // Kept in a member so that the statement outlives this call and its error can still be read by
    // the caller.
    failedConversion_.reset(raw);
    if (prepared != SQLITE_OK) return prepared;
    const QByteArray target = d.spec.target.toUtf8(), source = d.spec.source.toUtf8();
    // SQLITE_TRANSIENT has SQLite copy the bytes: the arrays die on return, while the statement
    // lives on in failedConversion_.
    sqlite3_bind_text(raw, 1, target.constData(), int(target.size()), SQLITE_TRANSIENT);
    sqlite3_bind_value(raw, 2, sqlite3_column_value(stmt_.get(), d.column));
    // Without a style the parameter stays unbound, which SQLite reads as NULL.
    if (d.spec.style) sqlite3_bind_int(raw, 3, *d.spec.style);
    sqlite3_bind_text(raw, 4, source.constData(), int(source.size()), SQLITE_TRANSIENT);
    return sqlite3_step(raw);
}

// Looks at the pending row without consuming it: pending_ stays set, so advance() converts and
// delivers the same row later.
bool SqliteCursor::firstRowFails() {
    if (deferred_.empty() || !pending_) return false;
    const int k = convertRow();
    if (k < 0) return false;
    const int rc = engineConversion(std::size_t(k));
    return rc != SQLITE_ROW && rc != SQLITE_DONE;
}

bool SqliteCursor::step(std::vector<Variant>& values, std::optional<std::int64_t>* rowId) {
    sqlite3_stmt* s = stmt_.get();
    if (!advance()) return false;
    const int n = int(types_.size());
    values.resize(n);
    for (int i = 0; i < n; ++i) {
        // Converted fields come from converted_, the others from the statement, where they sit
        // offset_ columns further on.
        const int k = deferredOf_[std::size_t(i)];
        values[i] =
            k < 0 ? ReadValue(s, i + offset_, types_[i]) : ReadValueOf(converted(std::size_t(k)), types_[i]);
    }
    if (rowId) {
        if (offset_)
            *rowId = sqlite3_column_int64(s, 0);
        else
            rowId->reset();
    }
    return true;
}

bool SqliteCursor::fetchText(QString& text, std::vector<qsizetype>& ends) {
    // Once detached, the statement has been reset and has no current row, so the base class's
    // version is used.
    if (detached_) return BackendCursor::fetchText(text, ends);
    if (!advance()) return false;
    sqlite3_stmt* s = stmt_.get();
    if (separator_.isNull()) separator_ = Regional().decimalSeparator;
    // Each entry in ends is a position in the whole text, not in the row. With 10 characters
    // already there, the cells "ab", "" and "xyz" give 12, 12 and 15.
    const qsizetype base = text.size();
    // Clearing keeps the buffer's capacity, so later rows seldom allocate.
    cells_.clear();
    for (std::size_t i = 0; i < types_.size(); ++i) {
        if (const int k = deferredOf_[i]; k >= 0)
            AppendDisplayText(cells_, converted(std::size_t(k)), types_[i], separator_);
        else
            AppendDisplayText(cells_, StmtCell(s, int(i) + offset_), types_[i], separator_);
        ends.push_back(base + qsizetype(cells_.size()));
    }
    text.append(QStringView(cells_.data(), qsizetype(cells_.size())));
    ++delivered_;
    return true;
}

bool SqliteCursor::fetchRaw(std::vector<ado::RawValue>& row) {
    if (detached_) return BackendCursor::fetchRaw(row);
    if (!advance()) return false;
    sqlite3_stmt* s = stmt_.get();
    row.resize(types_.size());
    for (std::size_t i = 0; i < types_.size(); ++i) {
        if (const int k = deferredOf_[i]; k >= 0)
            ReadRawValue(row[i], converted(std::size_t(k)), types_[i]);
        else
            ReadRawValue(row[i], StmtCell(s, int(i) + offset_), types_[i]);
    }
    ++delivered_;
    return true;
}

// Gives the rows of the whole result, not those still to come, and leaves the reading position
// alone: the counting is done by other statements or from kept counts.
long SqliteCursor::count() {
    if (detached_) return total_;
    if (keyPaging_)
        if (const auto rows = keyPaging_->CountStatement(db_.get(), engineSql_)) return long(*rows);
    // Counting runs the statement as a subquery: SQLite never decodes the row values, and without
    // the statement's own order it sorts none of them.
    const QByteArray sql = "SELECT COUNT(*) FROM (" + withoutOrder(engineSql_).toUtf8() + "\n)";
    // The line break before the closing parenthesis ends a line comment the statement may finish
    // with, which would otherwise swallow it.
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.constData(), int(sql.size()), &raw, nullptr) == SQLITE_OK) {
        Statement st(raw);
        const int rc = sqlite3_step(raw);
        // COUNT(*) without grouping gives one row, so another result code is a failure of the
        // statement.
        if (rc == SQLITE_ROW) return long(sqlite3_column_int64(raw, 0));
        report_(db_.get(), sqlite3_extended_errcode(db_.get()), statement_);
    }
    // Not countable as a subquery: step a second copy of the statement without reading it.
    const QByteArray own = sqlite3_sql(stmt_.get());
    if (sqlite3_prepare_v2(db_.get(), own.constData(), int(own.size()), &raw, nullptr) != SQLITE_OK) {
        report_(db_.get(), sqlite3_extended_errcode(db_.get()), statement_);
        return 0;
    }
    Statement st(raw);
    long n = 0;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) ++n;
    if (rc != SQLITE_DONE) report_(db_.get(), sqlite3_extended_errcode(db_.get()), statement_);
    return n;
}

// Runs the statement afresh instead of replaying the buffer, so the rows are those the database
// holds now. As in the constructor, the first step is taken here and its row left pending.
void SqliteCursor::rewind() {
    detached_ = false;
    failure_.reset();
    buffer_.clear();
    next_ = 0;
    delivered_ = 0;
    sqlite3_reset(stmt_.get());
    const int rc = sqlite3_step(stmt_.get());
    pending_ = rc == SQLITE_ROW;
    done_ = rc != SQLITE_ROW;
    // A cursor that had reached its end left the list and has to join it again; one still listed
    // must not be entered twice.
    if (registry_ && !done_ &&
        std::find(registry_->live.begin(), registry_->live.end(), this) == registry_->live.end())
        registry_->live.push_back(this);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        report_(db_.get(), sqlite3_extended_errcode(db_.get()), statement_);
}

std::unique_ptr<MemoryCursor> MemoryCursor::Drain(BackendCursor& cursor) {
    std::vector<std::vector<Variant>> rows;
    // Reused for each fetch and copied into the list. Reading starts at the cursor's current row,
    // and a failure thrown by fetch() passes through, so no partial result is returned.
    std::vector<Variant> row;
    while (cursor.fetch(row, nullptr)) rows.push_back(row);
    return std::make_unique<MemoryCursor>(cursor.columns(), std::move(rows));
}

}  // namespace vb::sqlite
