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

namespace vb::sqlite {

using namespace vb::ado;

namespace {

QString utf8(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}

// A row's cells are written into one scratch buffer and handed to the page's text in one append:
// thirteen appends a row, each checking the string's room and sharing, cost more than the text.
using Cells = std::u16string;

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
    // pass (no early exit, so the loop runs wide), then decoded again only if it was not ASCII.
    const std::size_t at = out.size();
    out.resize(at + std::size_t(n));
    char16_t* d = out.data() + at;
    unsigned char high = 0;
    for (int i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        high |= c;
        d[i] = c;
    }
    if (high < 0x80) return;
    out.resize(at);
    appendQString(out, QString::fromUtf8(p, n));
}

void appendInteger(Cells& out, long long v) {
    char b[24];
    const auto r = std::to_chars(b, b + sizeof b, v);
    appendAscii(out, b, std::size_t(r.ptr - b));
}

// An amount held as ten-thousandths, as the runtime writes a Currency or Decimal: no trailing zeros
// in the fraction, "0" for zero, the regional decimal separator.
void appendTenThousandths(Cells& out, long long units, QChar separator) {
    const bool negative = units < 0;
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(units) : static_cast<unsigned long long>(units);
    char b[32];
    char* end = b + sizeof b;
    char* p = end;
    unsigned fraction = unsigned(magnitude % 10000);
    int decimals = 4;
    while (decimals > 0 && fraction % 10 == 0 && fraction != 0) {
        fraction /= 10;
        --decimals;
    }
    std::size_t dot = std::string::npos;
    if (fraction != 0) {
        for (int i = 0; i < decimals; ++i, fraction /= 10) *--p = char('0' + fraction % 10);
        *--p = '.';  // the separator's place
        dot = std::size_t(decimals);
    }
    magnitude /= 10000;
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative && units != 0) *--p = '-';
    appendAscii(out, p, std::size_t(end - p));
    if (dot != std::string::npos) out[out.size() - 1 - dot] = separator.unicode();
}

// The value's text as Variant::toString gives it, without making the Variant where the text is
// the stored one: texts, whole numbers of integer columns, computed texts that are no date, and
// amounts of at most four decimals.
void AppendDisplayText(Cells& out, sqlite3_stmt* s, int column, const DeclaredType& type, QChar separator) {
    const int storage = sqlite3_column_type(s, column);
    if (storage == SQLITE_NULL) return;
    const auto text = [&] { return reinterpret_cast<const char*>(sqlite3_column_text(s, column)); };
    switch (type.kind) {
        case ValueKind::Text:
            if (storage != SQLITE_TEXT) break;
            appendUtf8(out, text(), sqlite3_column_bytes(s, column));
            return;
        case ValueKind::FixedText: {
            if (storage != SQLITE_TEXT) break;
            const std::size_t before = out.size();
            appendUtf8(out, text(), sqlite3_column_bytes(s, column));
            const qsizetype n = qsizetype(out.size() - before);
            if (n < type.definedSize && type.definedSize <= 8000)
                out.append(std::size_t(type.definedSize - n), u' ');
            return;
        }
        case ValueKind::Long:
        case ValueKind::Integer:
            if (storage != SQLITE_INTEGER) break;
            {
                const auto v = sqlite3_column_int64(s, column);
                if (v < INT32_MIN || v > INT32_MAX) break;
                appendInteger(out, v);
            }
            return;
        case ValueKind::Money:
            if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
                // Currency::fromDouble: the value rounded to ten-thousandths.
                const long double scaled =
                    std::nearbyint(static_cast<long double>(sqlite3_column_double(s, column)) * 10000.0L);
                if (!(std::fabs(scaled) < 9e18L)) break;
                appendTenThousandths(out, static_cast<long long>(scaled), separator);
                return;
            }
            break;
        case ValueKind::Decimal:
            if (storage == SQLITE_FLOAT) {
                // The stored decimal of at most four decimals, as StoredDecimal reads it.
                const double v = sqlite3_column_double(s, column);
                if (!(std::fabs(v) < 1e11)) break;
                const double scaled = std::nearbyint(v * 10000.0);
                static constexpr long long kStep[] = {10000, 1000, 100, 10, 1};
                const long long units = static_cast<long long>(scaled);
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
                const int n = sqlite3_column_bytes(s, column);
                if (n >= 10 && n <= 27 && t[4] == '-') break;  // may be an ISO date
                appendUtf8(out, t, n);
                return;
            }
            if (storage == SQLITE_INTEGER) {
                const auto v = sqlite3_column_int64(s, column);
                if (v < INT32_MIN || v > INT32_MAX) break;
                appendInteger(out, v);
                return;
            }
            break;
        default:
            break;
    }
    const Variant v = ReadValue(s, column, type);
    if (!v.isNull() && !v.isEmpty()) appendQString(out, v.toString());
}

// Texts and dates straight from the statement; other values as their Variant, which for numbers
// costs no allocation.
void ReadRawValue(ado::RawValue& out, sqlite3_stmt* s, int column, const DeclaredType& type) {
    const int storage = sqlite3_column_type(s, column);
    if (storage == SQLITE_TEXT) {
        const auto text = [&] { return reinterpret_cast<const char*>(sqlite3_column_text(s, column)); };
        switch (type.kind) {
            case ValueKind::Text:
            case ValueKind::FixedText:
                out.kind = ado::RawValue::Kind::Text;
                out.text = text();
                out.size = sqlite3_column_bytes(s, column);
                return;
            case ValueKind::Date:
                if (const auto serial = ParseIsoDate(text(), sqlite3_column_bytes(s, column))) {
                    out.kind = ado::RawValue::Kind::Date;
                    out.number = *serial;
                    return;
                }
                break;
            default:
                break;
        }
    }
    out.set(ReadValue(s, column, type));
}

// The statement without its closing ORDER BY, which does not change how many rows it gives unless a
// LIMIT follows it.
QString withoutOrder(const QString& sql) {
    std::vector<tsql::Token> tokens;
    try {
        tokens = tsql::Lex(sql);
    } catch (const TranslateError&) {
        return sql;
    }
    int depth = 0;
    int order = -1;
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

void CursorRegistry::detachAll() {
    // A cursor that reaches its end leaves the list: walk a copy.
    const std::vector<SqliteCursor*> cursors = live;
    for (SqliteCursor* c : cursors) c->detach();
}

SqliteCursor::SqliteCursor(DbHandle db, Statement stmt, int firstStep, QString engineSql, QString statement,
                           bool hasRowId, FailureReporter report, std::shared_ptr<CursorRegistry> registry,
                           const QStringList& columnTypes)
    : db_(std::move(db)),
      stmt_(std::move(stmt)),
      engineSql_(std::move(engineSql)),
      statement_(std::move(statement)),
      report_(std::move(report)),
      offset_(hasRowId ? 1 : 0),
      pending_(firstStep == SQLITE_ROW),
      done_(firstStep != SQLITE_ROW) {
    sqlite3_stmt* s = stmt_.get();
    const int n = sqlite3_column_count(s);
    columns_.reserve(n - offset_);
    types_.reserve(n - offset_);
    QString table;
    bool oneTable = true;
    for (int i = offset_; i < n; ++i) {
        ado::ColumnInfo c;
        c.name = utf8(sqlite3_column_name(s, i));
        DeclaredType t = ParseDeclaredType(sqlite3_column_decltype(s, i));
        if (t.kind == ValueKind::Computed && i - offset_ < columnTypes.size() &&
            !columnTypes[i - offset_].isEmpty())
            t = ParseDeclaredType(columnTypes[i - offset_]);
        else if (t.kind == ValueKind::Computed && pending_)
            t = ComputedType(s, i);
        c.type = t.adoType;
        c.definedSize = t.definedSize;
        c.precision = t.precision;
        c.numericScale = t.scale;
        c.baseTable = utf8(sqlite3_column_table_name(s, i));
        c.baseColumn = utf8(sqlite3_column_origin_name(s, i));
        if (!c.baseTable.isEmpty()) {
            if (table.isEmpty())
                table = c.baseTable;
            else if (table.compare(c.baseTable, Qt::CaseInsensitive) != 0)
                oneTable = false;
        }
        types_.push_back(t);
        columns_.push_back(std::move(c));
    }
    if (hasRowId && oneTable) baseTable_ = table;
    registry_ = std::move(registry);
    if (registry_ && !done_) registry_->live.push_back(this);
}

SqliteCursor::~SqliteCursor() {
    if (registry_) std::erase(registry_->live, this);
}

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
    total_ = delivered_ + long(buffer_.size());
    detached_ = true;
    sqlite3_reset(stmt_.get());
}

bool SqliteCursor::fetch(std::vector<Variant>& values, std::optional<std::int64_t>* rowId) {
    if (detached_) {
        if (next_ >= buffer_.size()) {
            if (failure_) {
                const ado::BackendFailure f = *failure_;
                failure_.reset();
                throw f;
            }
            return false;
        }
        Buffered& b = buffer_[next_++];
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
        if (done_) return false;
        const int rc = sqlite3_step(stmt_.get());
        if (rc != SQLITE_ROW) {
            done_ = true;
            if (registry_) std::erase(registry_->live, this);
            if (rc != SQLITE_DONE) report_(db_.get(), sqlite3_extended_errcode(db_.get()), statement_);
            return false;
        }
    }
    pending_ = false;
    return true;
}

bool SqliteCursor::step(std::vector<Variant>& values, std::optional<std::int64_t>* rowId) {
    sqlite3_stmt* s = stmt_.get();
    if (!advance()) return false;
    const int n = int(types_.size());
    values.resize(n);
    for (int i = 0; i < n; ++i) values[i] = ReadValue(s, i + offset_, types_[i]);
    if (rowId) {
        if (offset_)
            *rowId = sqlite3_column_int64(s, 0);
        else
            rowId->reset();
    }
    return true;
}

bool SqliteCursor::fetchText(QString& text, std::vector<qsizetype>& ends) {
    if (detached_) return BackendCursor::fetchText(text, ends);
    if (!advance()) return false;
    sqlite3_stmt* s = stmt_.get();
    if (separator_.isNull()) separator_ = Regional().decimalSeparator;
    const qsizetype base = text.size();
    cells_.clear();
    for (std::size_t i = 0; i < types_.size(); ++i) {
        AppendDisplayText(cells_, s, int(i) + offset_, types_[i], separator_);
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
    for (std::size_t i = 0; i < types_.size(); ++i) ReadRawValue(row[i], s, int(i) + offset_, types_[i]);
    ++delivered_;
    return true;
}

long SqliteCursor::count() {
    if (detached_) return total_;
    if (keyPaging_)
        if (const auto rows = keyPaging_->CountStatement(db_.get(), engineSql_)) return long(*rows);
    // Counting runs the statement as a subquery: SQLite never decodes the row values, and without
    // the statement's own order it sorts none of them.
    const QByteArray sql = "SELECT COUNT(*) FROM (" + withoutOrder(engineSql_).toUtf8() + "\n)";
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.constData(), int(sql.size()), &raw, nullptr) == SQLITE_OK) {
        Statement st(raw);
        const int rc = sqlite3_step(raw);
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
    if (registry_ && !done_ &&
        std::find(registry_->live.begin(), registry_->live.end(), this) == registry_->live.end())
        registry_->live.push_back(this);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        report_(db_.get(), sqlite3_extended_errcode(db_.get()), statement_);
}

std::unique_ptr<MemoryCursor> MemoryCursor::Drain(BackendCursor& cursor) {
    std::vector<std::vector<Variant>> rows;
    std::vector<Variant> row;
    while (cursor.fetch(row, nullptr)) rows.push_back(row);
    return std::make_unique<MemoryCursor>(cursor.columns(), std::move(rows));
}

}  // namespace vb::sqlite
