/*
 * Translates between SQLite's few storage classes and the column types and Variant values an ADO
 * program expects. A column's declared type text becomes a DeclaredType, and ReadValueOf uses it
 * together with the storage of the value at hand to build the Variant; BindValue goes the other
 * way. Columns without a declared type are judged by their value, through ComputedType. Dates are
 * stored as ISO text, so IsoText and ParseIsoDate have to agree on the format. Parsed types are
 * kept per thread, and the rest works on its arguments alone.
 */
#include "SqlServerTypes.h"

#include "DecimalDigits.h"
#include "KeptCache.h"
#include "VbError.h"

#include <QDate>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vb::sqlite {

using namespace vb::ado;

namespace {

// Sizes reported for unlimited columns: 2^31 - 1 for single-byte text and binary data, and 2^30 -
// 1 for Unicode text, where a character takes two bytes.
constexpr long kMaxText = 2147483647;
constexpr long kMaxNText = 1073741823;

// The default of 255 for precision and scale marks types that have none, such as text. The integer
// and floating types pass a precision and leave the scale at 255.
DeclaredType make(ValueKind k, long type, long size, int precision = 255, int scale = 255) {
    return DeclaredType{k, type, size, precision, scale};
}

// Days from 30/12/1899 (VB's day 0) to the Julian day number.
const qint64 kOaEpochJulian = QDate(1899, 12, 30).toJulianDay();

// Reads exactly `n` characters and gives -1 if one of them is not a digit, so a sign or a blank is
// refused too: "07" gives 7 and " 7" gives -1. Callers must test for a negative result before
// using the number.
int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

}  // namespace

// The UTF-8 copy lives until the call returns, and the other overload copies the text into its
// key, so no pointer outlives it.
DeclaredType ParseDeclaredType(const QString& declared) {
    return ParseDeclaredType(declared.toUtf8().constData());
}

namespace {

// Splits "DECIMAL(10, 2)" into the base name decimal and the arguments 10 and 2. A missing
// argument stays -1 and one that is not a number becomes 0, so the tests on `arg1` below send both
// to the default length or precision.
DeclaredType parseDeclared(const char* declared) {
    // Base name in lower case, then up to two numeric arguments or "max".
    QByteArray text = QByteArray(declared).trimmed().toLower();
    QByteArray base = text;
    int arg1 = -1, arg2 = -1;
    bool isMax = false;
    int open = text.indexOf('(');
    if (open >= 0) {
        base = text.left(open).trimmed();
        int close = text.indexOf(')', open);
        // Without a closing parenthesis the arguments run to the end of the text.
        QByteArray args = text.mid(open + 1, (close < 0 ? text.size() : close) - open - 1);
        QList<QByteArray> parts = args.split(',');
        if (!parts.isEmpty()) {
            QByteArray a = parts[0].trimmed();
            if (a == "max")
                isMax = true;
            else
                arg1 = a.toInt();
        }
        if (parts.size() > 1) arg2 = parts[1].trimmed().toInt();
    }
    // "int identity", "varchar(30) not null"... keep the first word only.
    int blank = base.indexOf(' ');
    // This also reduces "double precision" to double, which is why only the single word is
    // compared below.
    if (blank > 0) base = base.left(blank);

    if (base == "int" || base == "integer") return make(ValueKind::Long, adInteger, 4, 10);
    if (base == "smallint") return make(ValueKind::Integer, adSmallInt, 2, 5);
    if (base == "tinyint") return make(ValueKind::Integer, adUnsignedTinyInt, 1, 3);
    if (base == "bigint") return make(ValueKind::BigInt, adBigInt, 8, 19);
    if (base == "bit" || base == "boolean") return make(ValueKind::Bit, adBoolean, 2);
    if (base == "money") return make(ValueKind::Money, adCurrency, 8, 19, 4);
    if (base == "smallmoney") return make(ValueKind::Money, adCurrency, 4, 10, 4);
    // SQL Server's defaults apply when arguments are missing: decimal is (18, 0) and decimal(9) is
    // (9, 0). Scale is tested with >= because 0 is a valid scale, while a precision of 0 is not.
    if (base == "decimal" || base == "numeric" || base == "dec")
        return make(ValueKind::Decimal, adNumeric, 19, arg1 > 0 ? arg1 : 18, arg2 >= 0 ? arg2 : 0);
    if (base == "float" || base == "double") return make(ValueKind::Double, adDouble, 8, 15);
    if (base == "real") return make(ValueKind::Single, adSingle, 4, 7);
    // The date types share one ADO type with a time part, so a plain date column is reported as a
    // timestamp too.
    if (base == "datetime" || base == "datetime2" || base == "date" || base == "timestamp")
        return make(ValueKind::Date, adDBTimeStamp, 16, 23, 3);
    if (base == "smalldatetime") return make(ValueKind::Date, adDBTimeStamp, 16, 16, 0);
    if (base == "char" || base == "character") return make(ValueKind::FixedText, adChar, arg1 > 0 ? arg1 : 1);
    if (base == "varchar")
        return isMax ? make(ValueKind::Text, adLongVarChar, kMaxText)
                     : make(ValueKind::Text, adVarChar, arg1 > 0 ? arg1 : 1);
    if (base == "nchar") return make(ValueKind::FixedText, adWChar, arg1 > 0 ? arg1 : 1);
    if (base == "nvarchar")
        return isMax ? make(ValueKind::Text, adLongVarWChar, kMaxNText)
                     : make(ValueKind::Text, adVarWChar, arg1 > 0 ? arg1 : 1);
    if (base == "text" || base == "clob") return make(ValueKind::Text, adLongVarChar, kMaxText);
    if (base == "ntext") return make(ValueKind::Text, adLongVarWChar, kMaxNText);
    if (base == "uniqueidentifier") return make(ValueKind::Text, adGUID, 16);
    if (base == "binary") return make(ValueKind::Binary, adBinary, arg1 > 0 ? arg1 : 1);
    if (base == "varbinary")
        return make(ValueKind::Binary, isMax ? adLongVarBinary : adVarBinary,
                    isMax ? kMaxText : (arg1 > 0 ? arg1 : 1));
    if (base == "image" || base == "blob") return make(ValueKind::Binary, adLongVarBinary, kMaxText);
    if (base == "sysname") return make(ValueKind::Text, adVarWChar, 128);
    // An unknown name is treated as Unicode text, with its own length if it has one and 255
    // otherwise.
    return make(ValueKind::Text, adVarWChar, arg1 > 0 ? arg1 : 255);
}

}  // namespace

// SQLite gives no declared type for an expression, so null and empty text return a default
// DeclaredType without touching the cache. The key is the exact text, so INT and int are kept as
// two entries with equal results. Being thread_local, the cache needs no lock, and callers receive
// a copy that does not depend on it.
DeclaredType ParseDeclaredType(const char* declared) {
    if (!declared || !*declared) return {};
    // Every statement's cursor reads its columns' types, and a table has a handful of them: each text
    // is read once per thread.
    thread_local vb::KeptCache<QByteArray, DeclaredType> read(1024);
    const QByteArray key(declared);
    if (const DeclaredType* kept = read.find(key)) return *kept;
    return read.insert(key, parseDeclared(declared));
}

// Gives the OLE date number of an ISO text, or nothing if the text differs from the pattern in any
// place. `n` is the length in bytes and is tested before any character is read. "1900-01-01
// 06:00:00" is day 2 plus 21600 of 86400 seconds, or 2.25.
std::optional<double> ParseIsoDate(const char* s, int n) {
    // yyyy-MM-dd[( |T)HH:mm[:ss[.fff]]]
    if (n < 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    const int y = digits(s, 4), mo = digits(s + 5, 2), d = digits(s + 8, 2);
    if (y < 0 || mo < 1 || d < 1) return std::nullopt;
    const QDate date(y, mo, d);
    if (!date.isValid()) return std::nullopt;
    double seconds = 0;
    if (n > 10) {
        // Once there is anything after the date, hours and minutes are both required, so lengths
        // from 11 to 15 are refused.
        if ((s[10] != ' ' && s[10] != 'T') || n < 16 || s[13] != ':') return std::nullopt;
        const int h = digits(s + 11, 2), mi = digits(s + 14, 2);
        int sec = 0;
        double frac = 0;
        if (n > 16) {
            if (s[16] != ':' || n < 19) return std::nullopt;
            sec = digits(s + 17, 2);
            if (n > 19) {
                if (s[19] != '.') return std::nullopt;
                double scale = 0.1;
                for (int i = 20; i < n; ++i) {
                    if (s[i] < '0' || s[i] > '9') return std::nullopt;
                    frac += (s[i] - '0') * scale;
                    scale /= 10;
                }
            }
        }
        if (h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59) return std::nullopt;
        seconds = h * 3600.0 + mi * 60.0 + sec + frac;
    }
    const double days = double(date.toJulianDay() - kOaEpochJulian);
    // VB's serial numbers before 1900 carry a positive time fraction on a negative day.
    const double fraction = seconds / 86400.0;
    // The fraction moves away from zero on negative days: 1899-12-29 06:00 is day -1 and gives
    // -1.25, not -0.75. IsoText undoes this by taking the absolute value of the fraction.
    return days >= 0 ? days + fraction : days - fraction;
}

// The time is rounded to whole milliseconds, and these are written only when they are not zero, so
// the text has 19 or 23 characters. Both lengths are read back by ParseIsoDate, and the fixed
// field widths make the stored texts of four-digit years sort in date order.
QByteArray IsoText(const Variant& date) {
    const double serial = date.toOADate();
    double dayPart = std::trunc(serial);
    double fraction = std::fabs(serial - dayPart);
    qint64 ms = qint64(std::llround(fraction * 86400000.0));
    // Rounding can reach a full day, which would print as hour 24. A serial of 2.9999999999 rounds
    // to 86400000 ms and becomes day 3 at 00:00:00.
    if (ms >= 86400000) {
        ms -= 86400000;
        dayPart += serial >= 0 ? 1 : -1;
    }
    const QDate d = QDate::fromJulianDay(kOaEpochJulian + qint64(dayPart));
    char buf[32];
    const int h = int(ms / 3600000), mi = int(ms / 60000 % 60), sec = int(ms / 1000 % 60),
              milli = int(ms % 1000);
    int len = milli ? std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year(),
                                    d.month(), d.day(), h, mi, sec, milli)
                    : std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(),
                                    d.day(), h, mi, sec);
    return QByteArray(buf, len);
}

// Only the argument that belongs to `storage` is looked at: `integer` for integers, `isoDate` and
// `size` for text, `size` for blobs. An integer is reported as 32-bit if it fits and as bigint
// otherwise, so 3000000000 gives adBigInt. Text is given at least 30 characters, and NULL, which
// says nothing about its type, is reported as text of 30.
DeclaredType ComputedTypeOf(int storage, std::int64_t integer, bool isoDate, long size) {
    switch (storage) {
        case SQLITE_INTEGER:
            if (integer < INT32_MIN || integer > INT32_MAX) return make(ValueKind::Computed, adBigInt, 8, 19);
            return make(ValueKind::Computed, adInteger, 4, 10);
        case SQLITE_FLOAT:
            // SQL Server's arithmetic on money and decimal columns, and CONVERT(decimal...), give numeric.
            return make(ValueKind::Computed, adNumeric, 19, 38, 4);
        case SQLITE_TEXT:
            if (isoDate) return make(ValueKind::Computed, adDBTimeStamp, 16, 23, 3);
            return make(ValueKind::Computed, adVarWChar, std::max(30L, size));
        case SQLITE_BLOB:
            return make(ValueKind::Computed, adVarBinary, std::max(1L, size));
        default:
            return make(ValueKind::Computed, adVarWChar, 30);
    }
}

// Describes the value in the current row, so the statement must be standing on one. Another row of
// the same column can give another type.
DeclaredType ComputedType(sqlite3_stmt* stmt, int column) {
    const int storage = sqlite3_column_type(stmt, column);
    switch (storage) {
        case SQLITE_INTEGER:
            return ComputedTypeOf(storage, sqlite3_column_int64(stmt, column));
        case SQLITE_TEXT: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            const int n = sqlite3_column_bytes(stmt, column);
            if (ParseIsoDate(t, n)) return ComputedTypeOf(storage, 0, true);
            // The size is counted in UTF-16 units, as the program will see the string, and not in
            // UTF-8 bytes, which would count an accented letter twice.
            return ComputedTypeOf(storage, 0, false, long(QString::fromUtf8(t, n).size()));
        }
        case SQLITE_BLOB:
            return ComputedTypeOf(storage, 0, false, sqlite3_column_bytes(stmt, column));
        default:
            return ComputedTypeOf(storage);
    }
}

// The engine keeps decimals as doubles; the value is the decimal the double stands for
// (15 significant digits), rounded to the column's scale as SQL Server stores it.
Variant StoredDecimal(double v, int scale) {
    // Fast path: the double of a number with at most four decimals (amounts almost always are).
    if (std::fabs(v) < 1e11) {
        // Below 1e11 the scaled value stays under 1e15, where a double holds whole numbers
        // exactly, so dividing back and comparing shows whether four decimals are enough. For
        // 12.35 it is 123500, and the quotient equals v again.
        const double scaled = std::nearbyint(v * 10000.0);
        if (scaled / 10000.0 == v) {
            // Indexed by scale: how many ten-thousandths one unit of the last allowed decimal has.
            // 123500 is divisible by 100, so 12.35 fits scale 2; it is not divisible by 1000, so
            // at scale 1 it goes to the rounding below and becomes 12.4. The tests before the
            // modulo keep the index from 0 to 3.
            static constexpr long long kStep[] = {10000, 1000, 100, 10, 1};
            const long long units = static_cast<long long>(scaled);
            if (scale < 0 || scale >= 4 || units % kStep[scale] == 0)
                return Variant::Decimal(static_cast<long double>(units) / 10000.0L);
        }
    }
    // Fifteen digits remove the noise of binary fractions: 0.1 + 0.2 is held as
    // 0.30000000000000004 and comes out as 0.3. A negative scale means the column has none, and
    // nothing more is rounded.
    DecimalDigits digits = DecimalDigits::FromDouble(v, 15);
    if (scale >= 0 && scale <= 38) digits.RoundTo(scale, DecimalDigits::Half::AwayFromZero);
    return Variant::Decimal(digits.ToLongDouble());
}

// A value outside the 32-bit range becomes a Decimal, since a Long cannot hold it.
Variant StoredInteger(std::int64_t v) {
    if (v >= INT32_MIN && v <= INT32_MAX) return Variant::Long(v);
    return Variant::Decimal(static_cast<long double>(v));
}

namespace {

// text() has to be called before bytes(), since reading a number as text converts it and the
// length is that of the converted text. The order in which arguments are evaluated is not fixed,
// hence the separate variable.
template <class Cell>
inline QString columnText(const Cell& c) {
    const char* t = c.text();
    return QString::fromUtf8(t, c.bytes());
}

// A value whose storage does not fit its declared type is given as stored.
template <class Cell>
Variant asStored(const Cell& c) {
    switch (c.type()) {
        case SQLITE_INTEGER:
            return StoredInteger(c.int64());
        case SQLITE_FLOAT:
            return Variant(c.real());
        case SQLITE_NULL:
            return Variant::Null();
        default:
            return Variant(columnText(c));
    }
}

}  // namespace

// The declared type says what the program expects and the storage says what is there; SQLite lets
// the two differ, so both are looked at. NULL is handled first, for any type. Where the storage
// does not suit the type, asStored gives the value as it is, so the text "abc" in an int column
// arrives as a string and raises no error.
template <class Cell>
Variant ReadValueOf(const Cell& c, const DeclaredType& type) {
    const int storage = c.type();
    if (storage == SQLITE_NULL) return Variant::Null();
    switch (type.kind) {
        case ValueKind::Text:
            return Variant(columnText(c));
        case ValueKind::FixedText: {
            QString text = columnText(c);
            // Fixed-length text is filled with blanks to its declared length, as SQL Server
            // returns it: 'ab' in char(5) has three blanks added. Longer text is not cut.
            if (text.size() < type.definedSize && type.definedSize <= 8000)
                text.append(QString(type.definedSize - text.size(), u' '));
            return Variant(text);
        }
        case ValueKind::Long:
            if (storage == SQLITE_INTEGER) return StoredInteger(c.int64());
            // Rounds halves away from zero, so 2.5 is read as 3.
            if (storage == SQLITE_FLOAT) return Variant::Long(std::llround(c.real()));
            return asStored(c);
        case ValueKind::Integer:
            if (storage == SQLITE_INTEGER) {
                const auto v = c.int64();
                // A value too large for a 16-bit Integer is widened and not cut off: 40000 comes
                // back as a Long.
                return v >= -32768 && v <= 32767 ? Variant::Integer(int(v)) : StoredInteger(v);
            }
            return asStored(c);
        case ValueKind::BigInt:
            // A Decimal even for small values, so the type of a bigint column does not change from
            // row to row.
            if (storage == SQLITE_INTEGER) return Variant::Decimal(static_cast<long double>(c.int64()));
            return asStored(c);
        case ValueKind::Bit:
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return Variant(c.real() != 0);
            return asStored(c);
        case ValueKind::Money:
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
                return Variant(Currency::fromDouble(c.real()));
            return asStored(c);
        case ValueKind::Decimal:
            if (storage == SQLITE_INTEGER) return Variant::Decimal(static_cast<long double>(c.int64()));
            if (storage == SQLITE_FLOAT) return StoredDecimal(c.real(), type.scale);
            return asStored(c);
        case ValueKind::Double:
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return Variant(c.real());
            return asStored(c);
        case ValueKind::Single:
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return Variant::Single(float(c.real()));
            return asStored(c);
        case ValueKind::Date:
            if (storage == SQLITE_TEXT) {
                const char* t = c.text();
                // Text that is not a date falls through to asStored and is returned as the string
                // it is.
                if (auto serial = ParseIsoDate(t, c.bytes())) return Variant::FromOADate(*serial);
            }
            return asStored(c);
        case ValueKind::Binary:
            if (storage == SQLITE_BLOB) {
                const char* b = static_cast<const char*>(c.blob());
                // Latin-1 turns each byte into one character with the same number, so the bytes
                // can be recovered from the string. UTF-8 would change or merge those above 127.
                return Variant(QString::fromLatin1(b, c.bytes()));
            }
            return asStored(c);
        case ValueKind::Computed:
            switch (storage) {
                case SQLITE_INTEGER:
                    return StoredInteger(c.int64());
                case SQLITE_FLOAT:
                    // There is no declared scale for an expression, and -1 keeps the decimals the
                    // value has.
                    return StoredDecimal(c.real(), -1);
                case SQLITE_TEXT: {
                    const char* t = c.text();
                    const int n = c.bytes();
                    // A quick test before the full parse: 10 is the length of a bare date and 27
                    // that of a time with seven decimals. An expression whose text has the form of
                    // a date is returned as a Date, even if it was meant as a string.
                    if (n >= 10 && n <= 27 && t[4] == '-')
                        if (auto serial = ParseIsoDate(t, n)) return Variant::FromOADate(*serial);
                    return Variant(QString::fromUtf8(t, n));
                }
                default:
                    return asStored(c);
            }
    }
    return asStored(c);
}

// The template's body is in this .cpp file, so it has to be instantiated here for each cell class.
// A new one needs its own line, or linking fails.
template Variant ReadValueOf<StmtCell>(const StmtCell&, const DeclaredType&);
template Variant ReadValueOf<ConvertedCell>(const ConvertedCell&, const DeclaredType&);

int ConvertedCell::type() const {
    switch (value->kind) {
        case dialect::Converted::Kind::Integer:
            return SQLITE_INTEGER;
        case dialect::Converted::Kind::Real:
            return SQLITE_FLOAT;
        case dialect::Converted::Kind::Text:
            return SQLITE_TEXT;
        default:
            return SQLITE_NULL;
    }
}

std::int64_t ConvertedCell::int64() const {
    switch (value->kind) {
        case dialect::Converted::Kind::Integer:
            return value->integer;
        case dialect::Converted::Kind::Real:
            // Converting a double outside the 64-bit range is undefined in C++, so such values
            // give 0. NaN fails the comparison and gives 0 as well.
            return std::fabs(value->real) < 9.2e18 ? std::int64_t(value->real) : 0;
        case dialect::Converted::Kind::Text:
            // Reads the leading number and ignores the rest, so "12abc" gives 12 and text without
            // digits gives 0.
            return std::strtoll(value->text.c_str(), nullptr, 10);
        default:
            return 0;
    }
}

double ConvertedCell::real() const {
    switch (value->kind) {
        case dialect::Converted::Kind::Integer:
            return double(value->integer);
        case dialect::Converted::Kind::Real:
            return value->real;
        case dialect::Converted::Kind::Text:
            return std::strtod(value->text.c_str(), nullptr);
        default:
            return 0;
    }
}

// A number is written into a buffer shared by the cells of this thread, so its pointer is good
// only until the next number is read as text; copy it before that. The text of a Text value
// belongs to the value itself.
const char* ConvertedCell::text() const {
    thread_local char number[32];
    switch (value->kind) {
        case dialect::Converted::Kind::Integer:
            sqlite3_snprintf(sizeof number, number, "%lld", static_cast<long long>(value->integer));
            return number;
        case dialect::Converted::Kind::Real:
            // This is SQLite's own format for reals: 15 significant digits, and a decimal point
            // even for whole numbers, so 2 is written as 2.0.
            sqlite3_snprintf(sizeof number, number, "%!.15g", value->real);
            return number;
        case dialect::Converted::Kind::Text:
            return value->text.c_str();
        default:
            return nullptr;
    }
}

int ConvertedCell::bytes() const {
    switch (value->kind) {
        case dialect::Converted::Kind::Text:
            return int(value->text.size());
        case dialect::Converted::Kind::Integer:
        case dialect::Converted::Kind::Real:
            // Formats the number again to measure it. That rewrites the shared buffer with the
            // same characters, so a pointer just taken from text() on this cell still reads
            // correctly.
            return int(std::strlen(text()));
        default:
            return 0;
    }
}

// `kind` is the target column's and decides the storage, so that ReadValueOf finds what it
// expects. False means the value was not bound. `message` is filled only when the value could not
// be converted, and is left as it was when SQLite refused the bind.
bool BindValue(sqlite3_stmt* stmt, int index, const Variant& value, ValueKind kind, QString* message) {
    if (value.isNull() || value.isEmpty()) return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    try {
        switch (kind) {
            case ValueKind::Long:
            case ValueKind::Integer:
            case ValueKind::BigInt:
                if (value.isString()) {
                    // The field converts text as VB would, under the regional settings.
                    const double d = value.toDouble();
                    // Text with a fraction is bound as a double, unrounded, while a numeric value
                    // is rounded below: 12.5 held as a Double is stored as 13.
                    if (d != std::trunc(d)) return sqlite3_bind_double(stmt, index, d) == SQLITE_OK;
                    return sqlite3_bind_int64(stmt, index, sqlite3_int64(d)) == SQLITE_OK;
                }
                if (value.type() == Variant::Type::Double || value.type() == Variant::Type::Single ||
                    value.type() == Variant::Type::Currency || value.type() == Variant::Type::Decimal)
                    return sqlite3_bind_int64(stmt, index, sqlite3_int64(std::llround(value.toDouble()))) ==
                           SQLITE_OK;
                return sqlite3_bind_int64(stmt, index, sqlite3_int64(value.toDouble())) == SQLITE_OK;
            case ValueKind::Bit:
                return sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0) == SQLITE_OK;
            case ValueKind::Money:
            case ValueKind::Decimal:
            case ValueKind::Double:
            case ValueKind::Single:
                return sqlite3_bind_double(stmt, index, value.toDouble()) == SQLITE_OK;
            case ValueKind::Date: {
                // Values that are not dates are converted first, so a Date column receives the
                // same ISO form whatever the program passed.
                const QByteArray iso = IsoText(value.isDate() ? value : Variant::Date(value.toDate()));
                // SQLITE_TRANSIENT makes SQLite take its own copy, which it needs because `iso` is
                // gone before the statement runs.
                return sqlite3_bind_text(stmt, index, iso.constData(), int(iso.size()), SQLITE_TRANSIENT) ==
                       SQLITE_OK;
            }
            default:
                break;
        }
        // With no column type to follow, a whole number keeps integer storage. For a text column
        // it goes on to the string conversion below, so 5 is stored as "5".
        if (value.type() == Variant::Type::Integer || value.type() == Variant::Type::Long)
            if (kind == ValueKind::Computed)
                return sqlite3_bind_int64(stmt, index, value.toLong()) == SQLITE_OK;
        if (value.type() == Variant::Type::Double && kind == ValueKind::Computed)
            return sqlite3_bind_double(stmt, index, value.toDouble()) == SQLITE_OK;
        if (value.isDate() && kind == ValueKind::Computed) {
            const QByteArray iso = IsoText(value);
            return sqlite3_bind_text(stmt, index, iso.constData(), int(iso.size()), SQLITE_TRANSIENT) ==
                   SQLITE_OK;
        }
        const QByteArray utf8 = value.toString().toUtf8();
        return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    } catch (const VbError& e) {
        // Conversion errors end here and do not reach the caller as exceptions. `message` may be
        // null if the caller needs only the result.
        if (message) *message = e.Description;
        return false;
    }
}

}  // namespace vb::sqlite
