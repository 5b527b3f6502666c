#pragma once

// The SQL Server behaviour the engine adds to SQLite: the suite's collation and the T-SQL functions.
// Free of Qt, so that the same sources also build the loadable extension.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_value;

namespace vb::sqlite::dialect {

// Name of the collation every text column gets: case-insensitive, accent-sensitive, trailing
// blanks ignored, Spanish order (ñ after n, accented letters right after their base letter).
inline constexpr const char* kCollation = "VQ_CI_AS";

struct DateTime {
    int year = 1900, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Local time now; the engine library passes its replaceable clock, the extension the system's.
using Clock = std::function<DateTime()>;
DateTime SystemNow();

// Registers the collation and the functions on a connection. Returns an SQLite result code.
int Register(sqlite3* db, Clock now);

// The collation's order: <0, 0 or >0 (UTF-8 texts).
int Compare(std::string_view a, std::string_view b);

// T-SQL LIKE under the collation: %, _, [a-z], [^...], ESCAPE; trailing blanks of the value ignored.
// `unicode`: the value's trailing blanks count, as in a Unicode LIKE.
bool Like(std::string_view value, std::string_view pattern, char32_t escape = 0, bool unicode = false);

// The escape argument the translator gives like() for a Unicode LIKE (nchar, nvarchar, N'...'),
// where the value's trailing blanks count: this plus the escape character (none: 0).
inline constexpr std::int64_t kUnicodeLike = std::int64_t(1) << 32;

// Order of day and month in a slashed date ("01/03/2024").
enum class DateOrder { Dmy, Mdy };

// Reads a date as SQL Server does under SET DATEFORMAT dmy: "dd/mm/yyyy", "d/m/yy", "dd-mm-yyyy",
// "dd.mm.yyyy", "yyyymmdd", "yyyy-mm-dd", each with an optional time ("hh:mm[:ss[.fff]]" [AM|PM]),
// "Mon dd yyyy", a time alone (on 1 January 1900), or "" (1 January 1900).
std::optional<DateTime> ParseDateTime(std::string_view text, DateOrder order = DateOrder::Dmy);

// Whether a date text's fraction of a second has no more digits than the type reads: datetime
// and smalldatetime three, the others seven. The server fails on more (241).
bool FractionFits(std::string_view text, std::string_view type);

// "yyyy-mm-dd hh:mm:ss", with ".fff" only when there are milliseconds: how dates are stored.
std::string FormatIso(const DateTime& value);

// The value a date type keeps: datetime its 1/300 s ticks, smalldatetime the minute, date no
// time; datetime2 and unknown types keep the milliseconds.
enum class DateKind { DateTime, SmallDateTime, Date, Exact };
DateKind DateKindOf(std::string_view base);
DateTime FitDate(const DateTime& t, DateKind kind);

// What one CONVERT gives: the value it was given, a new value, or the server's error.
struct Converted {
    enum class Kind : std::uint8_t { Null, Input, Integer, Real, Text, Error, NotADate };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string text;  // Text; Error: the message; NotADate: the text that is no date
    int native = 0;    // Error: SQL Server's number

    void setNull() { kind = Kind::Null; }
    void setInput() { kind = Kind::Input; }
    void setInteger(std::int64_t v) {
        kind = Kind::Integer;
        integer = v;
    }
    void setReal(double v) {
        kind = Kind::Real;
        real = v;
    }
    void setText(std::string_view v) {
        kind = Kind::Text;
        text.assign(v);
    }
    void setError(int number, std::string message) {
        kind = Kind::Error;
        native = number;
        text = std::move(message);
    }
    void setNotADate(std::string_view v) {
        kind = Kind::NotADate;
        text.assign(v);
    }
};

// CONVERT(target, value[, style]) of values declared `source` ("" when unknown), exactly as
// vq_convert('target', value, style, 'source') gives it; the type names are read once.
class Conversion {
public:
    Conversion(std::string_view target, std::optional<int> style, std::string_view source);
    void operator()(sqlite3_value* value, Converted& out) const;

private:
    struct Types;
    std::shared_ptr<const Types> types_;
};

}  // namespace vb::sqlite::dialect
