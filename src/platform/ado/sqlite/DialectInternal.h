#pragma once

// Helpers shared by the dialect's sources.

#include "Dialect.h"
#include "SqliteApi.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vb::sqlite::dialect {

// ---- UTF-8 ----

// Decodes one code point at p (p < end) and advances p. Invalid bytes stand for themselves.
inline char32_t DecodeUtf8(const unsigned char*& p, const unsigned char* end) {
    const unsigned char c = *p++;
    if (c < 0x80) return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return c;
    }
    if (end - p < extra) return c;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) return c;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp);
std::u32string ToCodePoints(std::string_view text);
std::string FromCodePoints(const char32_t* begin, const char32_t* end);

inline std::string_view TrimTrailingBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// ---- collation weights ----

// One collation element. primary 0 marks characters the order skips (hyphen, apostrophe);
// primary2 is the second element of an expansion (æ as "ae", ß as "ss").
struct Weight {
    std::uint32_t primary = 0;
    std::uint32_t primary2 = 0;
    std::uint8_t secondary = 0;  // accent
};
Weight WeightOf(char32_t c);

// Key comparing two characters as the collation does one by one (case ignored, accents not).
inline std::uint64_t KeyOf(const Weight& w) {
    return (std::uint64_t(w.primary) << 40) | (std::uint64_t(w.primary2) << 8) | w.secondary;
}

// Like without its byte search for "%word%" and "word%": every value decoded and matched unit by
// unit. The two must answer alike on every input.
bool LikeUnitByUnit(std::string_view value, std::string_view pattern, char32_t escape = 0,
                    bool unicode = false);

char32_t ToUpper(char32_t c);
char32_t ToLower(char32_t c);

// ---- results ----

// Raises an error the engine reports with SQL Server's native number ("VQ<native>: text").
void ResultNative(sqlite3_context* ctx, int native, const std::string& text);

inline std::string_view TextArg(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string_view(reinterpret_cast<const char*>(t), size_t(sqlite3_value_bytes(v))) : std::string_view();
}

inline void ResultText(sqlite3_context* ctx, std::string_view s) {
    sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

inline bool AnyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

// ---- numbers ----

// Rounds half away from zero at `digits` decimals (negative: tens, hundreds...), working on the
// value's shortest decimal text so that 2.675 rounds to 2.68 as the server's exact types do.
double RoundDecimal(double value, int digits, bool truncate = false);
// The value with exactly `decimals` decimals, rounded as above ("1234.50").
std::string FixedText(double value, int decimals);
// SQLite's own text for a REAL ("12.5").
std::string RealText(double value);

// ---- dates ----

std::int64_t DaysFromCivil(int y, int m, int d);
void CivilFromDays(std::int64_t days, int& y, int& m, int& d);
// Milliseconds from 1 January 1970 and back.
std::int64_t ToMillis(const DateTime& t);
DateTime FromMillis(std::int64_t ms);
// Reads a value as a date: text as ParseDateTime, numbers as days from 1 January 1900.
// Returns false for NULL; sets `error` on a text that is not a date.
bool ValueToDate(sqlite3_value* v, DateTime& out, bool& error);
void ResultDate(sqlite3_context* ctx, const DateTime& t);
// datetime keeps its time in 1/300 s ticks: milliseconds round to .000, .003 or .007 (half up).
std::int64_t MillisToTicks(std::int64_t ms);
std::int64_t TicksToMillis(std::int64_t ticks);
// The failure of a text that is no date: 242 (out of range) when it has a date's shape
// ("31/02/2024"), 241 otherwise.
void ResultNotADate(sqlite3_context* ctx, std::string_view text);

// ---- registration of each source's functions ----

int RegisterLike(sqlite3* db);
int RegisterTextFunctions(sqlite3* db);
int RegisterDateFunctions(sqlite3* db, Clock* now);
int RegisterConvertFunctions(sqlite3* db);

inline constexpr int kPure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;

}  // namespace vb::sqlite::dialect
