/*
 * Gives SQLite the server's rules for converting values between declared types, and for rounding,
 * powers and roots. A type name is parsed into a TypeName; ConvertValue branches on its family and
 * puts a value or a server error into a Converted. The SQL function Convert and the Conversion
 * object both end in ConvertValue, so a query and a reader of result columns get the same answer,
 * and NullIfNumber compares through it as well. StoredNumber checks column ranges on a shorter
 * path of its own but shares RoundDecimal. RegisterConvertFunctions binds the SQL functions to a
 * connection, and type names parsed for them are kept in SQLite's auxiliary data between rows.
 */
#include "DialectInternal.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vb::sqlite::dialect {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is required: std::tolower is undefined for a negative char, which
    // a byte of UTF-8 text can be.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Strips spaces and tabs only, not line breaks. The result is a view into the caller's characters,
// so it must not outlive them.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A type as written in CONVERT/CAST or a declaration: "decimal(14,2)", "nvarchar(max)", "money".
enum class Family { Text, Integer, Bit, Decimal, Money, Float, Date, Other };

// One parsed type name. Base is in lower case and holds no parentheses, which is what lets the
// rest of the code compare it with plain literals.
struct TypeName {
    std::string base;
    // For decimal types this holds the precision: "decimal(14,2)" gives length 14 and scale 2.
    int length = -1;  // -1: not given; INT32_MAX: max
    int scale = -1;
    Family family = Family::Other;  // told once, not by comparing names for every value
};

bool In(const std::string& s, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (s == n) return true;
    return false;
}

// The values an integer type holds (int for a name it does not know).
std::pair<std::int64_t, std::int64_t> IntegerRange(std::string_view t) {
    if (t == "tinyint") return {0, 255};
    if (t == "smallint") return {-32768, 32767};
    if (t == "bigint") return {INT64_MIN, INT64_MAX};
    return {INT32_MIN, INT32_MAX};
}

bool IsTextBase(const std::string& b) {
    return In(b, {"char", "varchar", "nchar", "nvarchar", "text", "ntext"});
}
bool IsIntBase(const std::string& b) {
    return In(b, {"bigint", "int", "integer", "smallint", "tinyint"});
}
bool IsDateBase(const std::string& b) {
    return In(b, {"datetime", "smalldatetime", "datetime2", "date", "time"});
}

// Expects a name already in lower case, as ParseType makes it. A name found in no list becomes
// Other, which ConvertValue reports as an undefined type.
Family FamilyOf(const std::string& b) {
    if (IsTextBase(b)) return Family::Text;
    if (IsIntBase(b)) return Family::Integer;
    if (b == "bit") return Family::Bit;
    if (In(b, {"decimal", "numeric", "dec"})) return Family::Decimal;
    if (In(b, {"money", "smallmoney"})) return Family::Money;
    if (In(b, {"float", "real"})) return Family::Float;
    if (IsDateBase(b)) return Family::Date;
    return Family::Other;
}

// Splits at the first parenthesis: "Decimal(14, 2)" becomes base "decimal", length 14, scale 2,
// while "money" keeps -1 for both numbers. Aliases are replaced before the family is looked up, so
// the family matches the final base.
TypeName ParseType(std::string_view text) {
    TypeName t;
    const std::string s = Lower(Trim(text));
    const size_t open = s.find('(');
    // When there is no parenthesis, open is npos and substr takes the whole name.
    t.base = std::string(Trim(std::string_view(s).substr(0, open)));
    if (open != std::string::npos) {
        // Points into s, which stays unchanged while p is in use. The string's terminating zero
        // stops the scan, strncmp and atoi even if the text ends right after the parenthesis.
        const char* p = s.c_str() + open + 1;
        while (*p == ' ') ++p;
        if (std::strncmp(p, "max", 3) == 0) {
            t.length = INT32_MAX;
        } else {
            // Parsing stops at the comma, so "14,2" yields 14 here and the scale is read
            // separately from behind the comma.
            t.length = std::atoi(p);
            if (const char* comma = std::strchr(p, ',')) t.scale = std::atoi(comma + 1);
        }
    }
    // An alias with a fixed length: it is treated as nvarchar(128) from here on, whatever was
    // written in parentheses.
    if (t.base == "sysname") {
        t.base = "nvarchar";
        t.length = 128;
    }
    if (t.base == "double precision") t.base = "float";
    t.family = FamilyOf(t.base);
    return t;
}

const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A date as text in one of the server's CONVERT styles; false for a style it does not know.
bool FormatDateStyle(const DateTime& t, int style, std::string& out) {
    char b[64];
    // Hours 0 and 12 both show as 12, and 13 shows as 1; the AM/PM mark tells them apart.
    const int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    const char* ampm = t.hour < 12 ? "AM" : "PM";
    // The month must be 1 to 12, since it indexes the table directly.
    const char* mon = kMonths[t.month - 1];
    const int yy = t.year % 100;
    // Styles 1 to 7 and 10 to 12 print a two-digit year, and the same style plus 100 prints four
    // digits. The other pairs, such as 0/100 or 13/113, share one format. Styles 23 and 126 stand
    // alone.
    switch (style) {
        case 0:
        case 100:
            std::snprintf(b, sizeof b, "%s %2d %04d %2d:%02d%s", mon, t.day, t.year, h12, t.minute, ampm);
            break;
        case 1:
            std::snprintf(b, sizeof b, "%02d/%02d/%02d", t.month, t.day, yy);
            break;
        case 101:
            std::snprintf(b, sizeof b, "%02d/%02d/%04d", t.month, t.day, t.year);
            break;
        case 2:
            std::snprintf(b, sizeof b, "%02d.%02d.%02d", yy, t.month, t.day);
            break;
        case 102:
            std::snprintf(b, sizeof b, "%04d.%02d.%02d", t.year, t.month, t.day);
            break;
        case 3:
            std::snprintf(b, sizeof b, "%02d/%02d/%02d", t.day, t.month, yy);
            break;
        case 103:
            std::snprintf(b, sizeof b, "%02d/%02d/%04d", t.day, t.month, t.year);
            break;
        case 4:
            std::snprintf(b, sizeof b, "%02d.%02d.%02d", t.day, t.month, yy);
            break;
        case 104:
            std::snprintf(b, sizeof b, "%02d.%02d.%04d", t.day, t.month, t.year);
            break;
        case 5:
            std::snprintf(b, sizeof b, "%02d-%02d-%02d", t.day, t.month, yy);
            break;
        case 105:
            std::snprintf(b, sizeof b, "%02d-%02d-%04d", t.day, t.month, t.year);
            break;
        case 6:
            std::snprintf(b, sizeof b, "%02d %s %02d", t.day, mon, yy);
            break;
        case 106:
            std::snprintf(b, sizeof b, "%02d %s %04d", t.day, mon, t.year);
            break;
        case 7:
            std::snprintf(b, sizeof b, "%s %02d, %02d", mon, t.day, yy);
            break;
        case 107:
            std::snprintf(b, sizeof b, "%s %02d, %04d", mon, t.day, t.year);
            break;
        case 8:
        case 108:
            std::snprintf(b, sizeof b, "%02d:%02d:%02d", t.hour, t.minute, t.second);
            break;
        case 9:
        case 109:
            std::snprintf(b, sizeof b, "%s %2d %04d %2d:%02d:%02d:%03d%s", mon, t.day, t.year, h12, t.minute,
                          t.second, t.millisecond, ampm);
            break;
        case 10:
            std::snprintf(b, sizeof b, "%02d-%02d-%02d", t.month, t.day, yy);
            break;
        case 110:
            std::snprintf(b, sizeof b, "%02d-%02d-%04d", t.month, t.day, t.year);
            break;
        case 11:
            std::snprintf(b, sizeof b, "%02d/%02d/%02d", yy, t.month, t.day);
            break;
        case 111:
            std::snprintf(b, sizeof b, "%04d/%02d/%02d", t.year, t.month, t.day);
            break;
        case 12:
            std::snprintf(b, sizeof b, "%02d%02d%02d", yy, t.month, t.day);
            break;
        case 112:
            std::snprintf(b, sizeof b, "%04d%02d%02d", t.year, t.month, t.day);
            break;
        case 13:
        case 113:
            std::snprintf(b, sizeof b, "%02d %s %04d %02d:%02d:%02d:%03d", t.day, mon, t.year, t.hour,
                          t.minute, t.second, t.millisecond);
            break;
        case 14:
        case 114:
            std::snprintf(b, sizeof b, "%02d:%02d:%02d:%03d", t.hour, t.minute, t.second, t.millisecond);
            break;
        case 20:
        case 120:
            std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                          t.minute, t.second);
            break;
        case 21:
        case 121:
            std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                          t.minute, t.second, t.millisecond);
            break;
        case 23:
            std::snprintf(b, sizeof b, "%04d-%02d-%02d", t.year, t.month, t.day);
            break;
        case 126:
            // Style 126 leaves the fraction out when it is zero: 10:20:30 with no milliseconds
            // ends in "10:20:30", and with 5 milliseconds in "10:20:30.005".
            if (t.millisecond)
                std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month, t.day,
                              t.hour, t.minute, t.second, t.millisecond);
            else
                std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                              t.minute, t.second);
            break;
        default:
            // The output string is left untouched here, so the caller must look at the result
            // before using it.
            return false;
    }
    out = b;
    return true;
}

// Inserts commas into the whole part of a number already formatted in fixed notation. The sign is
// copied first and the decimals last, so neither is counted: "-1234567.89" becomes
// "-1,234,567.89".
std::string WithThousands(const std::string& fixed) {
    const size_t point = fixed.find('.');
    const size_t start = fixed[0] == '-' ? 1 : 0;
    const size_t intEnd = point == std::string::npos ? fixed.size() : point;
    std::string out = fixed.substr(0, start);
    for (size_t i = start; i < intEnd; ++i) {
        out.push_back(fixed[i]);
        // Counts the digits still to come before the point. A comma follows when that count is a
        // nonzero multiple of three, so none is written after the last whole digit.
        const size_t left = intEnd - i - 1;
        if (left && left % 3 == 0) out.push_back(',');
    }
    out += fixed.substr(intEnd);
    return out;
}

// float to text as the server's style 0 (six significant digits, "1.23457e+006").
std::string FloatText(double v, int style) {
    char b[64];
    switch (style) {
        case 1:
            std::snprintf(b, sizeof b, "%.7e", v);
            break;
        case 2:
            std::snprintf(b, sizeof b, "%.15e", v);
            break;
        case 3:
            std::snprintf(b, sizeof b, "%.17g", v);
            break;
        default:
            std::snprintf(b, sizeof b, "%.6g", v);
            break;
    }
    std::string s = b;
    const size_t e = s.find('e');
    // Skips the 'e' and its sign, then pads what follows: where printf writes "1.23457e+06", the
    // digits "06" become "006". A number printed without an exponent is returned as it is.
    if (e != std::string::npos && e + 2 < s.size()) {
        std::string digits = s.substr(e + 2);
        while (digits.size() < 3) digits.insert(digits.begin(), '0');
        s = s.substr(0, e + 2) + digits;
    }
    return s;
}

// Reads an optional sign and decimal digits, nothing else: "12.0", "1e3" and a lone "-" are
// refused. Surrounding blanks are allowed, and out is written only on success.
bool ParseInteger(std::string_view s, std::int64_t& out) {
    s = Trim(s);
    if (s.empty()) return false;
    size_t i = 0;
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        ++i;
    }
    if (i == s.size()) return false;
    // The magnitude is gathered without sign in 128 bits, because the smallest int64 has a
    // magnitude one larger than the largest int64 can hold.
    unsigned __int128 v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + unsigned(s[i] - '0');
        // Tested after each digit, so a long run of digits stops early and the 128-bit value
        // cannot wrap around.
        if (v > (unsigned __int128)(INT64_MAX) + 1) return false;
    }
    // The magnitude 9223372036854775808 is valid only with a minus sign; the loop let it through
    // for that case.
    if (!negative && v > (unsigned __int128)INT64_MAX) return false;
    out = negative ? std::int64_t(-(__int128)v) : std::int64_t(v);
    return true;
}

// 10^n without calling pow for every row converted.
double PowerOfTen(int n) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                         1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19,
                                         1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29,
                                         1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38};
    // Outside 0 to 38, the range of the table, the value comes from pow. A negative exponent can
    // arise when a scale is larger than its precision.
    return n >= 0 && n <= 38 ? kPowers[n] : std::pow(10.0, n);
}

// A decimal number without exponent: what converts to numeric and money.
bool ParseDecimal(std::string_view s, double& out) {
    s = Trim(s);
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // At least one digit is required but it may stand on either side of the point, so "5." and
    // ".5" pass while "." and an empty text do not.
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            digits = true;
        else if (s[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    if (!digits) return false;
    // The copy gives strtod the terminating zero it needs, which a string_view does not promise.
    out = std::strtod(std::string(s).c_str(), nullptr);
    return true;
}

bool ParseFloat(std::string_view s, double& out) {
    s = Trim(s);
    if (s.empty()) return false;
    const std::string text(s);
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // strtod also accepts hexadecimal numbers, "inf" and "nan", so texts with those letters are
    // refused here. The zero test at end rejects trailing characters such as in "12abc", and
    // isfinite rejects a number too large for a double, such as "1e400".
    return !*end && std::isfinite(out) && text.find_first_of("xXnNiI") == std::string::npos;
}

// "yyyy-dd-mm[ time]" as "yyyy-mm-dd[ time]"; false when the text is not of that form.
bool YearDayMonth(std::string_view text, std::string& out) {
    size_t b = 0;
    while (b < text.size() && text[b] == ' ') ++b;
    // Reads the whole run of digits from i, advances i past it and then checks its length. A run
    // that is too long therefore fails instead of being split.
    auto number = [&](size_t& i, size_t min, size_t max) {
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start >= min && i - start <= max;
    };
    size_t i = b;
    if (!number(i, 4, 4) || i >= text.size() || text[i] != '-') return false;
    const size_t d0 = ++i;
    if (!number(i, 1, 2) || i >= text.size() || text[i] != '-') return false;
    const size_t d1 = i;
    const size_t m0 = ++i;
    if (!number(i, 1, 2)) return false;
    // Only a blank or the end may follow, so a form with 'T' before the time is not swapped.
    if (i < text.size() && text[i] != ' ') return false;
    // Copies the year with its dash, because d0 is the index just past that dash. Leading blanks
    // are dropped.
    out.assign(text.substr(b, d0 - b));
    out.append(text.substr(m0, i - m0));
    out.push_back('-');
    out.append(text.substr(d0, d1 - d0));
    out.append(text.substr(i));
    return true;
}

// "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss[.fff]", a valid date and time, as dd/mm/yyyy in `out`; false
// for any other text, which takes the general road.
bool IsoDay103(std::string_view text, char* out) {
    const auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    // Gives -1 when a character is not a digit. The range tests below reject that value along with
    // numbers that are out of range.
    const auto number = [&](size_t i, size_t n) {
        int v = 0;
        for (size_t k = i; k < i + n; ++k) {
            if (!digit(k)) return -1;
            v = v * 10 + (text[k] - '0');
        }
        return v;
    };
    // The length test must come first: it is what makes the fixed positions read below lie inside
    // the text.
    if (text.size() != 10 && text.size() != 19 && text.size() != 23) return false;
    if (text[4] != '-' || text[7] != '-') return false;
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (year < 1753 || month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // February gets its extra day in leap years only: 29 February passes for 2000 and 2024 and
    // fails for 1900, which is divisible by 100 but not by 400.
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return false;
    if (text.size() > 10) {
        if (text[10] != ' ' || text[13] != ':' || text[16] != ':') return false;
        const int h = number(11, 2), m = number(14, 2), sec = number(17, 2);
        if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return false;
        if (text.size() == 23 && (text[19] != '.' || number(20, 3) < 0)) return false;
    }
    // Rearranges characters already checked, without formatting numbers: "2024-03-05" gives
    // "05/03/2024". Exactly ten characters are written to out, with no terminating zero.
    const char d[10] = {text[8], text[9], '/', text[5], text[6], '/', text[0], text[1], text[2], text[3]};
    std::memcpy(out, d, 10);
    return true;
}

// The type named by argument i, parsed once per statement: the type names are constants of the
// statement, and a page of thousands of rows would otherwise parse them for every row.
// SQLite may drop the cached copy at once, so a first parse is answered from `parsed`.
const TypeName& ArgumentType(sqlite3_context* ctx, sqlite3_value** argv, int i, TypeName& parsed) {
    // Auxiliary data is stored per argument position, so the target and source types of one call
    // do not mix. SQLite keeps it between rows only while that argument is constant.
    if (const auto* cached = static_cast<const TypeName*>(sqlite3_get_auxdata(ctx, i))) return *cached;
    parsed = ParseType(TextArg(argv[i]));
    // SQLite takes ownership of the heap copy and frees it through the deleter. The reference
    // returned next is to the caller's `parsed`, which must outlive its use.
    sqlite3_set_auxdata(ctx, i, new TypeName(parsed), [](void* p) { delete static_cast<TypeName*>(p); });
    return parsed;
}

// CONVERT of one value, for the SQL function and for the reader of a result column alike.
void ConvertValue(const TypeName& target, bool hasStyle, int style, const TypeName& source,
                  sqlite3_value* value, Converted& res) {
    // The branches below depend on how SQLite stores the value as well as on the declared source
    // type. NULL leaves first, so no branch has to deal with it.
    const int kind = sqlite3_value_type(value);
    if (kind == SQLITE_NULL) return res.setNull();
    const std::string& t = target.base;
    const std::string& s = source.base;
    // Filled for text values only. With no declared source, a text counts as a date only if a
    // style is given, it has at least ten characters with a dash after the fourth, and it parses
    // as one.
    const std::string_view text = kind == SQLITE_TEXT ? TextArg(value) : std::string_view();
    // A stored date is ISO text: the declared type says so, or a date style asks for one.
    const bool fromDate =
        source.family == Family::Date || (s.empty() && hasStyle && kind == SQLITE_TEXT && text.size() >= 10 &&
                                          text[4] == '-' && ParseDateTime(text).has_value());
    // The server names a Unicode text as nvarchar in its messages.
    const char* fromName = kind != SQLITE_TEXT                               ? "numeric"
                           : s == "nvarchar" || s == "nchar" || s == "ntext" ? "nvarchar"
                                                                             : "varchar";

    // The cheap answers come first: the input itself, then the direct date copy. Only what is left
    // builds a string and fits it to the length.
    if (target.family == Family::Text) {
        // Only char and nchar are filled up with blanks. A type given without a length holds 30
        // characters, so a longer text converted to plain "varchar" is cut at 30.
        const bool padded = t == "char" || t == "nchar";
        const std::int64_t limit = t == "text" || t == "ntext" ? INT32_MAX
                                   : target.length < 0         ? 30
                                                               : target.length;
        // A text that fits is itself: no copy, no count of its characters (never more than its bytes).
        if (kind == SQLITE_TEXT && !fromDate && !padded && std::int64_t(text.size()) <= limit)
            return res.setInput();
        // The grid's dates (style 103 of a stored ISO date and time) are written without the general
        // parse: a page of thousands of rows converts two of them per row.
        if (fromDate && style == 103 && (t == "varchar" || t == "nvarchar") &&
            (target.length < 0 || target.length >= 10)) {
            // There is no room for a terminating zero, so the length is passed along with the
            // buffer.
            char d[10];
            if (IsoDay103(text, d)) return res.setText(std::string_view(d, 10));
        }
        std::string out;
        bool numeric = false;
        if (fromDate && kind == SQLITE_TEXT) {
            const auto d = ParseDateTime(text);
            if (!d) {
                // A value declared as a date whose text does not parse is passed on as plain text,
                // not refused.
                out.assign(text);
            } else if (!FormatDateStyle(*d, style, out)) {
                return res.setError(281,
                                    std::to_string(style) +
                                        " is not a valid style number when converting from datetime to a "
                                        "character string.");
            }
        } else if (kind == SQLITE_TEXT || kind == SQLITE_BLOB) {
            out.assign(TextArg(value));
        } else {
            // The declared source type picks the format. As money, 1234.5 gives "1234.50", style 1
            // gives "1,234.50" and style 2 gives "1234.5000". A decimal shows its declared scale,
            // or no decimals if none was given.
            numeric = true;
            const double v = sqlite3_value_double(value);
            if (s == "money" || s == "smallmoney")
                out = style == 1 ? WithThousands(FixedText(v, 2)) : FixedText(v, style == 2 ? 4 : 2);
            else if (s == "decimal" || s == "numeric")
                out = FixedText(v, source.scale < 0 ? 0 : source.scale);
            else if (s == "float" || s == "real")
                out = FloatText(v, style);
            else if (kind == SQLITE_INTEGER)
                out = std::to_string(sqlite3_value_int64(value));
            else
                out = RealText(v);
        }
        // A string never has more characters than bytes, so one that fits by bytes also fits by
        // characters and need not be decoded.
        if (!padded && std::int64_t(out.size()) <= limit) return res.setText(out);
        // Plain ASCII (dates, numbers) counts its characters by its bytes.
        if (padded && std::int64_t(out.size()) <= limit && std::all_of(out.begin(), out.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            })) {
            if (std::int64_t(out.size()) < limit) out.append(size_t(limit - std::int64_t(out.size())), ' ');
            return res.setText(out);
        }
        // Reached when the bytes exceed the limit or a padded text is not plain ASCII. Lengths are
        // in characters, so the text is decoded before it is cut or filled.
        const std::u32string cps = ToCodePoints(out);
        if (std::int64_t(cps.size()) > limit) {
            // A whole number that does not fit becomes a star instead of an error: 12345 to
            // varchar(3) gives "*". Other numbers raise the overflow error below, and only texts
            // are cut.
            if (numeric && kind == SQLITE_INTEGER) return res.setText("*");
            if (numeric)
                return res.setError(8115,
                                    "Arithmetic overflow error converting numeric to data type " + t + ".");
            // Cuts between code points, so a multi-byte character is never split.
            out = FromCodePoints(cps.data(), cps.data() + limit);
        } else if (padded && std::int64_t(cps.size()) < limit) {
            out.append(size_t(limit - std::int64_t(cps.size())), ' ');
        }
        return res.setText(out);
    }

    if (target.family == Family::Integer || target.family == Family::Bit) {
        std::int64_t v = 0;
        if (kind == SQLITE_INTEGER) {
            v = sqlite3_value_int64(value);
        } else if (kind == SQLITE_FLOAT) {
            const double d = sqlite3_value_double(value);
            // Money rounds to the nearest whole number while other numbers drop their decimals:
            // 2.7 becomes 3 as money and 2 as float.
            const double r = (s == "money" || s == "smallmoney") ? RoundDecimal(d, 0) : std::trunc(d);
            // The bound lies just under 2^63, so the cast below stays within int64. The negated
            // comparison also catches infinity and NaN.
            if (!(std::fabs(r) < 9.2e18))
                return res.setError(
                    8115, "Arithmetic overflow error converting expression to data type " + t + ".");
            v = std::int64_t(r);
        } else if (fromDate) {
            const auto d = ParseDateTime(text);
            if (!d)
                return res.setError(241,
                                    "Conversion failed when converting date and/or time from character "
                                    "string.");
            // Days between the date and a default DateTime, with the time of day as a fraction.
            // Adding a half and taking the floor moves noon or later to the next day.
            const double days = double(ToMillis(*d) - ToMillis(DateTime{})) / 86400000.0;
            v = std::int64_t(std::floor(days + 0.5));
        } else if (t == "bit" && (Lower(Trim(text)) == "true" || Lower(Trim(text)) == "false")) {
            v = Lower(Trim(text)) == "true";
        } else if (t != "bit" && Trim(text).empty()) {
            v = 0;  // an empty or blank text is the integer 0
        } else if (!ParseInteger(text, v)) {
            return res.setError(245, "Conversion failed when converting the " + std::string(fromName) +
                                         " value '" + std::string(text) + "' to data type " + t + ".");
        }
        // Bit leaves before the range test: any nonzero number becomes 1, so 5 and -3 both
        // succeed.
        if (t == "bit") return res.setInteger(v != 0);
        const auto [lo, hi] = IntegerRange(t);
        // The error depends on where the value came from. Constants are tested first, then texts
        // by target type, and the general overflow message serves what remains.
        if (v < lo || v > hi) {
            // A constant written into a narrower integer column names its value.
            if (s == "constant" && (t == "smallint" || t == "tinyint"))
                return res.setError(220, "Arithmetic overflow error for data type " + t +
                                             ", value = " + std::to_string(v) + ".");
            if (kind == SQLITE_TEXT && t == "int")
                return res.setError(248, "The conversion of the " + std::string(fromName) + " value '" +
                                             std::string(text) + "' overflowed an int column.");
            if (kind == SQLITE_TEXT && t != "bigint")
                return res.setError(244, "The conversion of the " + std::string(fromName) + " value '" +
                                             std::string(text) + "' overflowed an " +
                                             (t == "smallint" ? "INT2" : "INT1") +
                                             " column. Use a larger integer column.");
            return res.setError(8115,
                                "Arithmetic overflow error converting expression to data type " + t + ".");
        }
        return res.setInteger(v);
    }

    if (target.family == Family::Decimal || target.family == Family::Money) {
        const bool money = target.family == Family::Money;
        double v = 0;
        if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT) {
            v = sqlite3_value_double(value);
        } else if (money && Trim(text).empty()) {
            v = 0;  // money takes an empty text as 0; decimal refuses it
        } else if (!ParseDecimal(text, v)) {
            if (money)
                return res.setError(235,
                                    "Cannot convert a char value to money. The char value has incorrect "
                                    "syntax.");
            return res.setError(8114, "Error converting data type " + std::string(fromName) + " to numeric.");
        }
        // Precision counts all digits, those after the point included. A decimal with no numbers
        // given is taken as decimal(18,0).
        const int precision = money ? (t == "money" ? 19 : 10) : (target.length > 0 ? target.length : 18);
        const int scale = money ? 4 : (target.scale >= 0 ? target.scale : 0);
        // Rounding comes before the range test because it can add a digit: for decimal(5,2) the
        // limit is 1000, and 999.995 rounds to 1000.00 and is refused.
        const double r = RoundDecimal(v, scale);
        if (std::fabs(r) >= PowerOfTen(precision - scale))
            return res.setError(8115, "Arithmetic overflow error converting " + std::string(fromName) +
                                          " to data type numeric.");
        // Without decimals the result is stored as an integer, as long as it is below the point
        // where a double stops holding every whole number exactly.
        if (scale == 0 && std::fabs(r) < 9e15) return res.setInteger(std::int64_t(r));
        return res.setReal(r);
    }

    if (target.family == Family::Float) {
        double v = 0;
        if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT)
            v = sqlite3_value_double(value);
        else if (Trim(text).empty())
            v = 0;
        else if (!ParseFloat(text, v))
            return res.setError(8114, "Error converting data type " + std::string(fromName) + " to float.");
        // Passing through float drops the digits a real cannot keep; the result is then stored as
        // a double again.
        return res.setReal(t == "real" ? double(float(v)) : v);
    }

    if (target.family == Family::Date) {
        DateTime d;
        if (kind == SQLITE_TEXT) {
            const DateOrder order =
                (style == 1 || style == 101 || style == 10 || style == 110) ? DateOrder::Mdy : DateOrder::Dmy;
            // Under DATEFORMAT dmy the server reads "yyyy-mm-dd" as year, day, month for datetime.
            std::string swapped;
            // Applies only when the source is declared as text and no style is given: "2024-05-03"
            // then means 5 March. For date and datetime2, the usual order year, month, day stays.
            const bool ydm = (t == "datetime" || t == "smalldatetime") && IsTextBase(s) && !hasStyle &&
                             YearDayMonth(text, swapped);
            const auto parsed = ParseDateTime(ydm ? std::string_view(swapped) : text, order);
            if (!parsed) return res.setNotADate(text);
            if (!FractionFits(text, t))
                return res.setError(241,
                                    "Conversion failed when converting date and/or time from character "
                                    "string.");
            d = *parsed;
        } else {
            bool error = false;
            if (!ValueToDate(value, d, error) || error)
                return res.setError(8115,
                                    "Arithmetic overflow error converting expression to data type "
                                    "datetime.");
        }
        char b[32];
        // Date and time return before FitDate: the first drops the time of day, the second drops
        // the date and the fraction of a second.
        if (t == "date") {
            std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.year, d.month, d.day);
            return res.setText(b);
        }
        if (t == "time") {
            std::snprintf(b, sizeof b, "%02d:%02d:%02d", d.hour, d.minute, d.second);
            return res.setText(b);
        }
        // This step may change the date itself, so the year is tested after it and not before.
        d = FitDate(d, DateKindOf(t));
        if (d.year > 9999) return res.setNotADate("9999-12-31");  // rounded past the last day
        return res.setText(FormatIso(d));
    }
    res.setError(243, "Type " + t + " is not a defined system type.");
}

// The arguments are target type, value, style and source type. ConvertValue knows nothing of the
// SQLite context; this function turns its answer into the result of the call.
void Convert(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* value = argv[1];
    // Returning without setting a result gives SQL NULL, and here also skips parsing the type
    // names.
    if (sqlite3_value_type(value) == SQLITE_NULL) return;
    // These two must live until the switch is done, since target and source may refer to them on
    // the first row.
    TypeName parsedTarget, parsedSource;
    const TypeName& target = ArgumentType(ctx, argv, 0, parsedTarget);
    const bool hasStyle = sqlite3_value_type(argv[2]) != SQLITE_NULL;
    const int style = hasStyle ? sqlite3_value_int(argv[2]) : 0;
    const TypeName& source = ArgumentType(ctx, argv, 3, parsedSource);
    Converted res;
    ConvertValue(target, hasStyle, style, source, value, res);
    switch (res.kind) {
        case Converted::Kind::Null:
            return;
        case Converted::Kind::Input:
            // Hands back the original argument, which ConvertValue chose because nothing in it had
            // to change.
            return sqlite3_result_value(ctx, value);
        case Converted::Kind::Integer:
            return sqlite3_result_int64(ctx, res.integer);
        case Converted::Kind::Real:
            return sqlite3_result_double(ctx, res.real);
        case Converted::Kind::Text:
            return ResultText(ctx, res.text);
        case Converted::Kind::Error:
            return ResultNative(ctx, res.native, res.text);
        case Converted::Kind::NotADate:
            return ResultNotADate(ctx, res.text);
    }
}

// A number as a column of the given type stores it (vq_number(value, 'type', precision, scale)):
// integers cut their decimals, decimal and money round to their scale, and a value beyond the
// type's range fails as on the server. Texts and other values pass unchanged.
void StoredNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int kind = sqlite3_value_type(argv[0]);
    // NULL takes this path too, so a NULL stays NULL in a numeric column.
    if (kind != SQLITE_INTEGER && kind != SQLITE_FLOAT) return sqlite3_result_value(ctx, argv[0]);
    // Called for every row written: no allocation unless it fails.
    const std::string_view t = TextArg(argv[1]);
    const bool integerValue = kind == SQLITE_INTEGER;
    const std::int64_t whole = sqlite3_value_int64(argv[0]);
    const auto overflow = [&](std::string_view from, std::string_view to) {
        ResultNative(ctx, 8115,
                     "Arithmetic overflow error converting " + std::string(from) + " to data type " +
                         std::string(to) + ".");
    };
    const bool money = t == "money" || t == "smallmoney";
    if (!money && t != "decimal") {
        const auto [lo, hi] = IntegerRange(t);
        std::int64_t v = whole;
        if (!integerValue) {
            // The decimals go before the range is tested, so 255.9 fits a tinyint as 255 and -0.5
            // becomes 0.
            const double r = std::trunc(sqlite3_value_double(argv[0]));
            if (!(std::fabs(r) < 9.2e18)) return overflow("expression", t);
            v = std::int64_t(r);
        }
        if (v < lo || v > hi) return overflow("expression", t);
        // An integer goes back as the same value; only a value stored as floating point needs a
        // new integer result.
        return integerValue ? sqlite3_result_value(ctx, argv[0]) : sqlite3_result_int64(ctx, v);
    }
    const int precision = money ? 0 : int(sqlite3_value_int64(argv[2]));
    const int scale = money ? 4 : int(sqlite3_value_int64(argv[3]));
    // The largest amount of money, or else of smallmoney. The test uses the absolute value, so one
    // number serves both signs.
    const double limit = t == "money" ? 922337203685477.5807 : 214748.3647;
    // The type the server would name as the value's own in its message (a whole number beyond
    // int is most often a constant, which the server reads as numeric).
    const std::string_view from = money                                                      ? "expression"
                                  : integerValue && whole >= INT32_MIN && whole <= INT32_MAX ? "int"
                                                                                             : "numeric";
    const std::string_view to = money ? t : "numeric";
    if (integerValue) {
        // With 19 or more digits before the point every int64 fits, so the power of ten is not
        // needed. For decimal(5,2), 999 fits and 1000 does not.
        const bool fits =
            money ? std::fabs(double(whole)) <= limit
                  : (precision - scale >= 19 || std::fabs(double(whole)) < PowerOfTen(precision - scale));
        if (!fits) return overflow(from, to);
        return sqlite3_result_value(ctx, argv[0]);
    }
    const double v = sqlite3_value_double(argv[0]);
    const double r = RoundDecimal(v, scale);
    // Tests the rounded value, as rounding can carry it over the limit. Written as a negation so
    // that a value that compares false, such as NaN, counts as overflow.
    if (money ? !(std::fabs(r) <= limit) : !(std::fabs(r) < PowerOfTen(precision - scale)))
        return overflow(from, to);
    // Comes before the test for an unchanged value, so 5.0 in a column without decimals is stored
    // as the integer 5 and not as a real.
    if (scale == 0 && std::fabs(r) < 9e15) return sqlite3_result_int64(ctx, std::int64_t(r));
    if (r == v) return sqlite3_result_value(ctx, argv[0]);
    sqlite3_result_double(ctx, r);
}

// NULLIF(text, number) as vq_nullif(text, number, 'number type'): the text is compared as the
// number type (failing as that conversion does) and, when it differs, returned as it was. One
// call, so the text is evaluated once.
void NullIfNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int kind = sqlite3_value_type(argv[0]);
    if (kind == SQLITE_NULL) return;
    const int other = sqlite3_value_type(argv[1]);
    // The type of the number is not looked at in this case, so a text compared with a text or with
    // NULL raises no conversion error.
    if (kind != SQLITE_TEXT || (other != SQLITE_INTEGER && other != SQLITE_FLOAT))
        return sqlite3_result_value(ctx, argv[0]);  // no number to meet: not equal
    TypeName parsed;
    const TypeName& type = ArgumentType(ctx, argv, 2, parsed);
    // The text converted to the number's type as CONVERT converts it, errors and all.
    Converted res;
    // The empty source type means no declared type: the text is read by its content, and error
    // messages call it varchar.
    ConvertValue(type, false, 0, TypeName{}, argv[0], res);
    double v = 0;
    switch (res.kind) {
        case Converted::Kind::Error:
            return ResultNative(ctx, res.native, res.text);
        case Converted::Kind::Integer:
            // Two integers are compared as integers, because large ones can differ and yet become
            // the same double.
            if (other == SQLITE_INTEGER) {
                // When the two are equal no result is set, and the call yields NULL as NULLIF
                // must.
                if (res.integer != sqlite3_value_int64(argv[1])) sqlite3_result_value(ctx, argv[0]);
                return;
            }
            v = double(res.integer);
            break;
        case Converted::Kind::Real:
            v = res.real;
            break;
        default:
            return sqlite3_result_value(ctx, argv[0]);
    }
    if (v != sqlite3_value_double(argv[1])) sqlite3_result_value(ctx, argv[0]);
}

// Serves both forms of ROUND. With two arguments it rounds; a nonzero third argument cuts instead,
// and a NULL third argument counts as zero.
void Round(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(2, argv)) return;
    const std::int64_t digits = sqlite3_value_int64(argv[1]);
    const bool truncate =
        argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL && sqlite3_value_int64(argv[2]) != 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        const std::int64_t v = sqlite3_value_int64(argv[0]);
        // A whole number has no decimals to round, so it is returned as it is.
        if (digits >= 0) return sqlite3_result_int64(ctx, v);
        // 10^19 does not fit in an int64, so the loop below handles at most 18 places and anything
        // beyond gives 0.
        if (digits < -18) return sqlite3_result_int64(ctx, 0);
        std::int64_t unit = 1;
        for (std::int64_t i = 0; i < -digits; ++i) unit *= 10;
        std::int64_t q = v / unit, rest = v % unit;
        // Halves move away from zero: 15 at -1 digit has quotient 1 and rest 5, which becomes 20,
        // and -15 becomes -20. The sign is taken from v because the quotient may be 0.
        if (!truncate && 2 * (rest < 0 ? -rest : rest) >= unit) q += v < 0 ? -1 : 1;
        return sqlite3_result_int64(ctx, q * unit);
    }
    const double v = sqlite3_value_double(argv[0]);
    // The clamp lets the count fit an int; beyond 400 places either way, no double can give a
    // different result.
    sqlite3_result_double(ctx, RoundDecimal(v, int(std::clamp<std::int64_t>(digits, -400, 400)), truncate));
}

// One body for FLOOR and CEILING, with the rounding function fixed at compile time so that each
// instance has the plain signature SQLite expects. Integers are returned as integers, never
// passing through a double.
template <double (*F)(double)>
void Integral(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(1, argv)) return;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    sqlite3_result_double(ctx, F(sqlite3_value_double(argv[0])));
}

void Power(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv)) return;
    const double r = std::pow(sqlite3_value_double(argv[0]), sqlite3_value_double(argv[1]));
    // Covers a result too large for a double as well as one that is not a number, such as a
    // negative base with a fractional exponent.
    if (!std::isfinite(r)) return ResultNative(ctx, 232, "Arithmetic overflow error for type float.");
    // The result takes the type of the base: an integer base gives an integer.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && std::fabs(r) < 9.2e18)
        return sqlite3_result_int64(ctx, std::int64_t(r));
    sqlite3_result_double(ctx, r);
}

void Sqrt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(1, argv)) return;
    const double v = sqlite3_value_double(argv[0]);
    if (v < 0) return ResultNative(ctx, 3623, "An invalid floating point operation occurred.");
    sqlite3_result_double(ctx, std::sqrt(v));
}

// std::floor is overloaded; this gives Integral one plain function on doubles to take as its
// template argument.
double Floor(double v) {
    return std::floor(v);
}
double Ceil(double v) {
    return std::ceil(v);
}

}  // namespace

// What a Conversion needs for each value, parsed once when it is built. It is constant afterwards,
// so converting a value changes nothing here.
struct Conversion::Types {
    TypeName target, source;
    bool hasStyle = false;
    int style = 0;
};

Conversion::Conversion(std::string_view target, std::optional<int> style, std::string_view source)
    : types_(std::make_shared<const Types>(
          Types{ParseType(target), ParseType(source), style.has_value(), style.value_or(0)})) {}

void Conversion::operator()(sqlite3_value* value, Converted& out) const {
    ConvertValue(types_->target, types_->hasStyle, types_->style, types_->source, value, out);
}

// Rounds halves away from zero on the decimal digits of the value, not on its binary form.
// Negative digits round to tens, hundreds and so on. With truncate set, the remaining digits are
// simply dropped.
double RoundDecimal(double value, int digits, bool truncate) {
    // A double keeps about 15 significant decimal digits, so a request for more places leaves the
    // value alone, as do infinity and NaN.
    if (!std::isfinite(value) || digits > 15) return value;
    // Fast path, the same answer without formatting: a value of at most four decimals (amounts
    // almost always are) is rounded on its whole number of ten-thousandths.
    if (digits >= 0 && digits <= 4 && std::fabs(value) < 1e11) {
        // Below 1e11 the scaled value stays under 1e15, where a double holds whole numbers
        // exactly. The test that follows proves the value has no more than four decimals;
        // otherwise the slower road is taken.
        const double scaled = std::nearbyint(value * 10000.0);
        if (scaled / 10000.0 == value) {
            static constexpr std::int64_t kStep[] = {10000, 1000, 100, 10, 1};
            static constexpr double kScale[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
            const auto units = static_cast<std::int64_t>(scaled);
            const std::int64_t step = kStep[digits];
            std::int64_t kept = units / step;
            const std::int64_t rest = units % step;
            // For 2.675 at two digits there are 26750 units and a step of 100: 267 is kept with a
            // rest of 50, which rounds up to 268 and gives 2.68. With truncate it stays 2.67.
            if (!truncate && 2 * (rest < 0 ? -rest : rest) >= step) kept += units < 0 ? -1 : 1;
            return static_cast<double>(kept) / kScale[digits];
        }
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value);  // 15 significant digits: the value as it was written
    const bool negative = buf[0] == '-';
    const char* p = buf + (negative ? 1 : 0);
    // The format above prints one digit before the point and 14 after it, so 15 places are enough.
    int d[15];
    int n = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d[n++] = *p - '0';
    const int exponent = std::atoi(p + 1);
    // For 1.23456 at four digits the exponent is 0 and keep is 5: the mantissa 12345 is followed
    // by a 6 and becomes 12346, written as "12346e-4" and read back as 1.2346.
    const int keep = exponent + digits + 1;  // digits kept, counted from the first significant one
    if (keep >= n) return value;
    // Zero is not covered by this test: 75 at -2 digits keeps no digit, but its leading 7 rounds
    // the empty mantissa up to 1, which gives 100.
    if (keep < 0) return 0.0;
    std::int64_t mantissa = 0;
    for (int i = 0; i < keep; ++i) mantissa = mantissa * 10 + d[i];
    if (!truncate && d[keep] >= 5) ++mantissa;
    // The result is built as text and read by strtod, so it is the double nearest to the decimal
    // number and carries no error from a multiplication.
    std::snprintf(buf, sizeof buf, "%s%llde%d", negative ? "-" : "", static_cast<long long>(mantissa),
                  exponent - keep + 1);
    return std::strtod(buf, nullptr);
}

std::string FixedText(double value, int decimals) {
    // Keeps the count within 0 and 38, which also bounds the length: the largest double has 309
    // digits before the point, so the buffer has room for it.
    decimals = std::clamp(decimals, 0, 38);
    // Rounded first by the decimal rule; formatting alone would print 2.675 as "2.67", because its
    // binary value lies just below the half.
    const double r = RoundDecimal(value, decimals);
    // As printf writes it ("%.*f"), without parsing a format for every value of a column.
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, decimals);
    std::string s = ec == std::errc() ? std::string(buf, end) : std::to_string(r);
    // A small negative number can round to minus zero: -0.00123 at two decimals prints as "-0.00".
    // The sign goes only when nothing but zeros and the point is left.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

// Fifteen significant digits hide the noise of binary arithmetic: 0.1 + 0.2 gives "0.3". No
// decimals are added to whole values, so 5.0 gives "5".
std::string RealText(double value) {
    // As "%.15g" writes it, without parsing a format for every value of a column.
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    if (ec == std::errc()) return std::string(buf, end);
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

// Has to be called for each connection, since SQLite keeps functions per connection. A name and
// argument count that SQLite already has, such as round, is replaced by the one given here.
int RegisterConvertFunctions(sqlite3* db) {
    struct Function {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    // The argument count is part of a function's identity in SQLite, which is why round is listed
    // once for each form.
    static const Function functions[] = {
        {"vq_convert", 4, Convert},    {"vq_number", 4, StoredNumber},
        {"round", 2, Round},           {"round", 3, Round},
        {"floor", 1, Integral<Floor>}, {"ceiling", 1, Integral<Ceil>},
        {"power", 2, Power},           {"sqrt", 1, Sqrt},
    };
    for (const Function& f : functions) {
        const int rc =
            sqlite3_create_function_v2(db, f.name, f.args, kPure, nullptr, f.fn, nullptr, nullptr, nullptr);
        // Stops at the first failure and returns its code; functions registered before it stay in
        // place.
        if (rc != SQLITE_OK) return rc;
    }
    return sqlite3_create_function_v2(db, "vq_nullif", 3, kPure, nullptr, NullIfNumber, nullptr, nullptr,
                                      nullptr);
}

}  // namespace vb::sqlite::dialect
