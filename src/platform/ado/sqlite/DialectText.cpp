/*
 * Implements T-SQL's text, conversion-check and arithmetic functions as SQLite callbacks and
 * registers them on a connection, ending with the LIKE family through RegisterLike. A callback
 * that returns without setting a result answers NULL, SQLite's default, and many rely on this for
 * NULL arguments. Lengths and positions count code points, so the callbacks that cut, search or
 * reverse decode UTF-8 to UTF-32, work there and encode the result again. Failures the server
 * would report go through ResultNative with the server's error number. The callbacks keep nothing
 * between calls; a table near the end ties them to their SQL names and argument counts.
 */
#include "DialectInternal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vb::sqlite::dialect {

namespace {

// Windows-1252 characters 0x80..0x9F (0 where the code page has none): CHAR and ASCII use it.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// SQLite converts on the way: a real loses its fraction (2.9 reads as 2), and a NULL or a text
// that does not begin with a number reads as 0. Callers for which NULL differs from 0 must test
// for it first.
std::int64_t IntArg(sqlite3_value* v) { return sqlite3_value_int64(v); }

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter such as
// é adds 1 and nothing has to be decoded.
size_t CharCount(std::string_view s) {
    size_t n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// A prefix test, so "nvarchar(30)" is an "nvarchar" whatever its length, while "smallmoney" is not
// a "money". It compares bytes: the type must already be in lower case.
bool IsTextType(std::string_view t, std::string_view what) { return t.substr(0, what.size()) == what; }

// Same character for the collation (case ignored, accents not).
inline bool SameChar(char32_t a, char32_t b) {
    // Needed for more than speed: a character the collation skips has key 0 and can equal itself
    // only here.
    if (a == b) return true;
    const std::uint64_t ka = KeyOf(WeightOf(a)), kb = KeyOf(WeightOf(b));
    // Without the test for 0, two different skipped characters would count as the same one.
    return ka == kb && ka != 0;
}

// Answers a 0-based index, or npos for no match and for an empty needle. Characters are compared
// one to one, so a match is exactly needle.size() long in the haystack; Replace depends on that to
// step over it.
size_t Find(const std::u32string& hay, const std::u32string& needle, size_t from) {
    if (needle.empty() || needle.size() > hay.size()) return std::u32string::npos;
    for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && SameChar(hay[i + k], needle[k])) ++k;
        if (k == needle.size()) return i;
    }
    return std::u32string::npos;
}

// Trailing blanks do not count: 'ab  ' has length 2, and a text of blanks only has length 0.
void Len(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    sqlite3_result_int64(ctx, std::int64_t(CharCount(TrimTrailingBlanks(TextArg(argv[0])))));
}

// DATALENGTH: bytes as the server stores the value; the second argument is the declared type
// of the column when the translator knows it ("nvarchar(30)", "money"...).
void DataLength(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    const std::string_view type = argc > 1 ? TextArg(argv[1]) : std::string_view();
    auto lower = std::string(type);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    // The storage class decides first, because the same declared type can arrive as an integer or
    // as a real: a money amount of 5 may be stored whole, yet it still takes 8 bytes.
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return;
        case SQLITE_BLOB:
            sqlite3_result_int(ctx, sqlite3_value_bytes(v));
            return;
        case SQLITE_INTEGER:
            // With no declared type an integer is taken for an int of 4 bytes. A type outside this
            // chain, such as varchar, leaves the switch and is measured by its characters below.
            if (IsTextType(lower, "bigint") || IsTextType(lower, "money") || IsTextType(lower, "float") ||
                IsTextType(lower, "datetime"))
                sqlite3_result_int(ctx, 8);
            else if (IsTextType(lower, "smallint"))
                sqlite3_result_int(ctx, 2);
            else if (IsTextType(lower, "tinyint") || IsTextType(lower, "bit"))
                sqlite3_result_int(ctx, 1);
            else if (lower.empty() || IsTextType(lower, "int") || IsTextType(lower, "smallmoney") ||
                     IsTextType(lower, "real"))
                sqlite3_result_int(ctx, 4);
            else
                break;
            return;
        case SQLITE_FLOAT:
            if (IsTextType(lower, "smallmoney") || IsTextType(lower, "real"))
                sqlite3_result_int(ctx, 4);
            else if (IsTextType(lower, "decimal") || IsTextType(lower, "numeric")) {
                // The precision follows the parenthesis and atoi stops at the comma:
                // "decimal(10,2)" gives 10, hence 9 bytes. Without a parenthesis the precision is
                // 18, also 9 bytes.
                const auto open = lower.find('(');
                const int precision = open == std::string::npos ? 18 : std::atoi(lower.c_str() + open + 1);
                sqlite3_result_int(ctx, precision <= 9 ? 5 : precision <= 19 ? 9 : precision <= 28 ? 13 : 17);
            } else
                sqlite3_result_int(ctx, 8);
            return;
        default:
            break;
    }
    // What is left is mostly text. A date kept as text must answer the fixed size of its declared
    // type, not the length of its spelling.
    if (IsTextType(lower, "datetime") || IsTextType(lower, "money") || IsTextType(lower, "float")) {
        sqlite3_result_int(ctx, 8);
        return;
    }
    if (IsTextType(lower, "smalldatetime")) {
        sqlite3_result_int(ctx, 4);
        return;
    }
    // The count is of characters, not of UTF-8 bytes: 'abc' is 6 for an nvarchar column and 3 for
    // a varchar one or when the type is not known.
    const size_t chars = CharCount(TextArg(v));
    const bool wide = IsTextType(lower, "nchar") || IsTextType(lower, "nvarchar") || IsTextType(lower, "ntext");
    sqlite3_result_int64(ctx, std::int64_t(wide ? chars * 2 : chars));
}

void Left(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv)) return;
    const std::int64_t n = IntArg(argv[1]);
    if (n < 0) return ResultNative(ctx, 537, "Invalid length parameter passed to the LEFT or SUBSTRING function.");
    const std::u32string s = ToCodePoints(TextArg(argv[0]));
    // n is not negative here, so the unsigned comparison is valid and a length past the end takes
    // the whole text.
    const size_t k = std::min<std::uint64_t>(std::uint64_t(n), s.size());
    ResultText(ctx, FromCodePoints(s.data(), s.data() + k));
}

void Right(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv)) return;
    const std::int64_t n = IntArg(argv[1]);
    if (n < 0) return ResultNative(ctx, 536, "Invalid length parameter passed to the RIGHT function.");
    const std::u32string s = ToCodePoints(TextArg(argv[0]));
    const size_t k = std::min<std::uint64_t>(std::uint64_t(n), s.size());
    // The same clipping as in Left keeps the start pointer from moving before the text.
    ResultText(ctx, FromCodePoints(s.data() + s.size() - k, s.data() + s.size()));
}

// Positions start .. start+length-1, 1-based, clipped to the text (a start below 1 eats length).
void Substring(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(3, argv)) return;
    const std::int64_t start = IntArg(argv[1]), length = IntArg(argv[2]);
    if (length < 0)
        return ResultNative(ctx, 537, "Invalid length parameter passed to the LEFT or SUBSTRING function.");
    const std::u32string s = ToCodePoints(TextArg(argv[0]));
    const std::int64_t size = std::int64_t(s.size());
    // Only the first position is clipped to 1; the end is still counted from the start as given.
    // With start -1 and length 4 the end is 3 (exclusive), so characters 1 and 2 come back.
    const std::int64_t from = std::max<std::int64_t>(start, 1);
    const std::int64_t to = (length > INT64_MAX - start) ? size + 1 : std::min(start + length, size + 1);
    // Covers a zero length, a range that ends before the first character and a start past the last
    // one. The pointers below need 1 <= from < to.
    if (to <= from || from > size) return ResultText(ctx, "");
    ResultText(ctx, FromCodePoints(s.data() + from - 1, s.data() + to - 1));
}

void CharIndex(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(2, argv)) return;
    std::int64_t start = 1;
    // The NULL test above leaves out the third argument, so a NULL start searches from the
    // beginning, as does a start below 1.
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) start = std::max<std::int64_t>(IntArg(argv[2]), 1);
    const std::u32string needle = ToCodePoints(TextArg(argv[0])), hay = ToCodePoints(TextArg(argv[1]));
    // An empty text ends here too, since start is at least 1.
    if (start > std::int64_t(hay.size())) return sqlite3_result_int(ctx, 0);
    const size_t at = Find(hay, needle, size_t(start - 1));
    // Find counts from 0 and SQL from 1, which leaves 0 free to mean not found.
    sqlite3_result_int64(ctx, at == std::u32string::npos ? 0 : std::int64_t(at + 1));
}

// NULL for a start outside the text or a negative length; a length past the end deletes to the
// end, and a NULL insert inserts nothing.
void Stuff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The fourth argument is left out of this test because a NULL there is an empty insert, not a
    // NULL result.
    if (AnyNull(3, argv)) return;
    const std::int64_t start = IntArg(argv[1]), length = IntArg(argv[2]);
    const std::u32string s = ToCodePoints(TextArg(argv[0]));
    const std::int64_t size = std::int64_t(s.size());
    if (start <= 0 || start > size || length < 0) return;
    // The 0-based index of the first character kept after the deleted part. For STUFF('abcdef', 2,
    // 3, 'X') it is 4: 'a' is kept, 'X' added and 'ef' appended, giving 'aXef'.
    const std::int64_t to = std::min(size, start - 1 + length);
    std::u32string out(s, 0, size_t(start - 1));
    if (sqlite3_value_type(argv[3]) != SQLITE_NULL) out += ToCodePoints(TextArg(argv[3]));
    out.append(s, size_t(to), std::u32string::npos);
    ResultText(ctx, FromCodePoints(out.data(), out.data() + out.size()));
}

// REPLACE finds the text without regard to case, as the server does under the suite's collation.
void Replace(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(3, argv)) return;
    const std::u32string s = ToCodePoints(TextArg(argv[0])), find = ToCodePoints(TextArg(argv[1]));
    if (find.empty()) return ResultText(ctx, TextArg(argv[0]));
    const std::u32string with = ToCodePoints(TextArg(argv[2]));
    std::u32string out;
    size_t i = 0;
    // Each search resumes behind the match in the source, so replaced text is not searched again
    // and matches do not overlap: 'aaa' with 'aa' replaced by 'b' gives 'ba'.
    for (size_t at; (at = Find(s, find, i)) != std::u32string::npos; i = at + find.size()) {
        out.append(s, i, at - i);
        out += with;
    }
    out.append(s, i, std::u32string::npos);
    ResultText(ctx, FromCodePoints(out.data(), out.data() + out.size()));
}

// The mapping is a template argument because SQLite wants a plain function pointer; each
// instantiation is one. Characters map one to one, so the character count does not change.
template <char32_t (*Map)(char32_t)>
void MapCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    std::u32string s = ToCodePoints(TextArg(argv[0]));
    for (char32_t& c : s) c = Map(c);
    ResultText(ctx, FromCodePoints(s.data(), s.data() + s.size()));
}

void Space(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(1, argv)) return;
    const std::int64_t n = IntArg(argv[0]);
    if (n < 0) return;  // NULL
    // A longer request is cut to 8000 blanks without an error.
    if (n > 8000) return ResultText(ctx, std::string(8000, ' '));
    ResultText(ctx, std::string(size_t(n), ' '));
}

void Replicate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv)) return;
    const std::int64_t n = IntArg(argv[1]);
    if (n < 0) return;
    const std::string_view s = TextArg(argv[0]);
    if (s.size() * std::uint64_t(n) > 100000000) return sqlite3_result_error_toobig(ctx);
    std::string out;
    out.reserve(s.size() * size_t(n));
    for (std::int64_t i = 0; i < n; ++i) out += s;
    ResultText(ctx, out);
}

void Reverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(1, argv)) return;
    std::u32string s = ToCodePoints(TextArg(argv[0]));
    // Reversing code points rather than bytes keeps the UTF-8 sequence of each character intact.
    std::reverse(s.begin(), s.end());
    ResultText(ctx, FromCodePoints(s.data(), s.data() + s.size()));
}

// CONCAT: NULL counts as an empty text.
void Concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string out;
    for (int i = 0; i < argc; ++i) out += TextArg(argv[i]);
    ResultText(ctx, out);
}

void Char(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(1, argv)) return;
    const std::int64_t n = IntArg(argv[0]);
    // A code outside 0..255 answers NULL, not an error.
    if (n < 0 || n > 255) return;
    char32_t cp = char32_t(n);
    // Only 0x80..0x9F differ from the code points of the same number: CHAR(128) reads entry 0 and
    // becomes U+20AC. Where the table holds 0 the code itself is kept.
    if (n >= 0x80 && n < 0xA0) cp = kCp1252High[n - 0x80] ? kCp1252High[n - 0x80] : char32_t(n);
    std::string out;
    AppendUtf8(out, cp);
    ResultText(ctx, out);
}

void Ascii(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(1, argv)) return;
    const std::string_view s = TextArg(argv[0]);
    // An empty text has no first character, so the answer is NULL.
    if (s.empty()) return;
    auto p = reinterpret_cast<const unsigned char*>(s.data());
    const char32_t c = DecodeUtf8(p, p + s.size());
    if (c < 0x80 || (c >= 0xA0 && c < 0x100)) return sqlite3_result_int(ctx, int(c));
    // c is at least 0x80 by now, so the 0 entries of the table cannot match it. U+20AC is found at
    // entry 0 and answers 128.
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c) return sqlite3_result_int(ctx, 0x80 + i);
    // A character the code page lacks answers the code of a question mark, 63.
    sqlite3_result_int(ctx, '?');
}

// ISNUMERIC: what converts to some numeric type (sign, currency sign, thousands commas, exponent).
bool LooksNumeric(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (s.empty()) return false;
    size_t i = 0;
    // The currency sign may stand before or after the sign, so both "$-5" and "-$5" pass.
    if (s[i] == '$') ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i < s.size() && s[i] == '$') ++i;
    // Commas are accepted anywhere before the decimal point and not after it: "1,234.5" passes,
    // "1.2,3" does not.
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == ',' && !point) {
        } else if (c == '.' && !point) {
            point = true;
        } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && digits) {
            // An exponent needs digits on both sides and ends the text: "1e5" and "1d+5" pass,
            // "e5" and "1e" fail.
            ++i;
            if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
            if (i == s.size()) return false;
            for (; i < s.size(); ++i)
                if (s[i] < '0' || s[i] > '9') return false;
            return true;
        } else {
            return false;
        }
    }
    return digits || s.size() == 1;  // "+", "-", ".", "$" alone count too
}

void IsNumeric(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return sqlite3_result_int(ctx, 1);
    // NULL and binary values answer 0, so this function has no NULL result.
    if (type != SQLITE_TEXT) return sqlite3_result_int(ctx, 0);
    sqlite3_result_int(ctx, LooksNumeric(TextArg(argv[0])) ? 1 : 0);
}

bool ParseNumber(std::string_view s, double& out, bool& integral) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.empty()) return false;
    // strtod needs a terminating zero, which a string_view does not promise, hence the copy.
    const std::string text(s);
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // Text left over after the number fails the whole parse, and so does a value too large for a
    // double, which strtod returns as infinity.
    if (*end || !std::isfinite(out)) return false;
    // Decided by the spelling, not the value: "1.0" is not integral, so Add answers a real for it.
    integral = text.find_first_of(".eE") == std::string::npos;
    return true;
}

bool IsIsoDate(std::string_view s) {
    // The length test comes first because the dashes are read by index. They also keep a text of
    // digits such as '20240101' a number for Add.
    return s.size() >= 10 && s[4] == '-' && s[7] == '-' && ParseDateTime(s).has_value();
}

// "+" whose operand types were unknown when the statement was translated: texts concatenate,
// numbers add, a stored date plus a number moves by days, anything else fails as the server does.
void Add(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv)) return;
    const int ta = sqlite3_value_type(argv[0]), tb = sqlite3_value_type(argv[1]);
    // One binary operand is enough to join both sides as bytes. SQLITE_TRANSIENT makes SQLite copy
    // them, as the local string is gone after the return.
    if (ta == SQLITE_BLOB || tb == SQLITE_BLOB) {
        std::string out(TextArg(argv[0]));
        out += TextArg(argv[1]);
        return sqlite3_result_blob(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
    }
    if (ta == SQLITE_TEXT && tb == SQLITE_TEXT) {
        std::string out(TextArg(argv[0]));
        out += TextArg(argv[1]);
        return ResultText(ctx, out);
    }
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        std::int64_t r;
        // Only a sum beyond 64 bits fails here; the narrower range of the declared type is
        // IntResult's check.
        if (!__builtin_add_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &r))
            return sqlite3_result_int64(ctx, r);
        return ResultNative(ctx, 8115, "Arithmetic overflow error converting expression to data type int.");
    }
    double number = 0, other = 0;
    // Stays true for a blank text, which never reaches ParseNumber, so '' + 1 answers an integer
    // and not a real.
    bool integral = true;
    // At most one side can still be a text here, and -1 means that both are numbers.
    const int textSide = ta == SQLITE_TEXT ? 0 : (tb == SQLITE_TEXT ? 1 : -1);
    if (textSide < 0) return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) + sqlite3_value_double(argv[1]));
    const std::string_view text = TextArg(argv[textSide]);
    sqlite3_value* num = argv[1 - textSide];
    if (IsIsoDate(text)) {
        const DateTime d = *ParseDateTime(text);
        // Fractions of a day count: 0.5 moves the date by 43200000 milliseconds, twelve hours.
        const double days = sqlite3_value_double(num);
        return ResultDate(
            ctx, FitDate(FromMillis(ToMillis(d) + std::llround(days * 86400000.0)), DateKind::DateTime));
    }
    // An empty or blank text converts to the number 0 ('' + 1 is 1).
    if (TrimTrailingBlanks(text).empty()) {
        number = 0;
    } else if (!ParseNumber(text, number, integral))
        return ResultNative(ctx, 245, "Conversion failed when converting the varchar value '" + std::string(text) +
                                          "' to data type int.");
    other = sqlite3_value_double(num);
    if (integral && sqlite3_value_type(num) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, std::int64_t(number) + sqlite3_value_int64(num));
    sqlite3_result_double(ctx, number + other);
}

// "-" with a date on either side: a date less a number moves back by days; a date less a date is
// the date that far from 1 January 1900, as the server answers datetime - datetime.
void SubtractDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv)) return;
    DateTime a, b;
    bool error = false;
    // Storage decides the role: a text must be a date, anything else is read as a number of days.
    const bool aDate = sqlite3_value_type(argv[0]) == SQLITE_TEXT;
    const bool bDate = sqlite3_value_type(argv[1]) == SQLITE_TEXT;
    if (aDate && !ValueToDate(argv[0], a, error)) return;
    if (error) return ResultNotADate(ctx, TextArg(argv[0]));
    if (bDate && !ValueToDate(argv[1], b, error)) return;
    if (error) return ResultNotADate(ctx, TextArg(argv[1]));
    const auto millis = [](sqlite3_value* v) { return std::llround(sqlite3_value_double(v) * 86400000.0); };
    // 1 January 1900, where a number counts its days from.
    const std::int64_t base = (DaysFromCivil(1900, 1, 1) - DaysFromCivil(1970, 1, 1)) * 86400000LL;
    // datetime arithmetic keeps the type's 1/300 s steps.
    const auto result = [&](std::int64_t ms) {
        ResultDate(ctx, FitDate(FromMillis(ms), DateKind::DateTime));
    };
    // 3 January 2024 less 1 January 2024 is two days, which reads as 3 January 1900.
    if (aDate && bDate) return result(base + ToMillis(a) - ToMillis(b));
    if (aDate) return result(ToMillis(a) - millis(argv[1]));
    // The date is turned into its distance from 1900 before it is taken away: 10 less 2 January
    // 1900 (day 1) is 9 days, that is 10 January 1900.
    if (bDate) return result(base + millis(argv[0]) - (ToMillis(b) - base));
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) - sqlite3_value_double(argv[1]));
}

// "/" and "%" of T-SQL: a zero divisor fails (8134); integers divide as integers; `scale` >= 0 is
// the decimals of an exact quotient (money 4), which a whole stored amount must not lose.
void Divide(sqlite3_context* ctx, sqlite3_value** argv, bool modulo) {
    if (AnyNull(2, argv)) return;
    // Unlike sqlite3_value_type, this converts a text that spells a number, so '10' divides as 10.
    // Only what remains text or binary fails below.
    const int ta = sqlite3_value_numeric_type(argv[0]), tb = sqlite3_value_numeric_type(argv[1]);
    const int scale = int(IntArg(argv[2]));
    if ((ta != SQLITE_INTEGER && ta != SQLITE_FLOAT) || (tb != SQLITE_INTEGER && tb != SQLITE_FLOAT))
        return ResultNative(ctx, 245,
                            "Conversion failed when converting the varchar value '" +
                                std::string(TextArg(ta == SQLITE_TEXT ? argv[0] : argv[1])) +
                                "' to data type int.");
    // Must come before the integer branch, where a zero divisor would be undefined behaviour.
    // Comparing as a double catches both 0 and 0.0.
    if (sqlite3_value_double(argv[1]) == 0)
        return ResultNative(ctx, 8134, "Divide by zero error encountered.");
    // A whole amount with a scale goes on to real division: 7 / 2 is 3 with scale -1 but 3.5 with
    // scale 4. A remainder of two integers is exact, so its scale does not matter.
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER && (scale < 0 || modulo)) {
        const std::int64_t a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
        // The smallest 64-bit integer divided by -1 has no representable result and can trap, so
        // the quotient is negated in unsigned arithmetic and the remainder is known to be 0.
        if (b == -1)
            return sqlite3_result_int64(ctx, modulo ? 0 : std::int64_t(0 - static_cast<std::uint64_t>(a)));
        return sqlite3_result_int64(ctx, modulo ? a % b : a / b);
    }
    const double a = sqlite3_value_double(argv[0]), b = sqlite3_value_double(argv[1]);
    const double r = modulo ? std::fmod(a, b) : a / b;
    // With scale 4, 10 / 3 becomes 3.3333; a negative scale leaves the full double.
    sqlite3_result_double(ctx, scale >= 0 ? RoundDecimal(r, scale) : r);
}

void Div(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Divide(ctx, argv, false);
}

void Mod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Divide(ctx, argv, true);
}

// The result of int arithmetic: beyond the range of its type (argument 2) it fails as on the server.
void IntResult(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Reals and NULL pass through unchecked, since the range below concerns integers only.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        const std::int64_t v = sqlite3_value_int64(argv[0]);
        const std::string_view type = TextArg(argv[1]);
        // The name must match exactly, and one that is neither tinyint nor smallint gets the range
        // of int. 40000 fails for smallint and passes for int.
        const std::int64_t lo = type == "tinyint" ? 0 : type == "smallint" ? -32768 : INT32_MIN;
        const std::int64_t hi = type == "tinyint" ? 255 : type == "smallint" ? 32767 : INT32_MAX;
        if (v < lo || v > hi)
            return ResultNative(
                ctx, 8115,
                "Arithmetic overflow error converting expression to data type " + std::string(type) + ".");
    }
    sqlite3_result_value(ctx, argv[0]);
}

// The length check of a text column: trailing blanks beyond the length are dropped silently.
void LengthOk(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const std::int64_t limit = IntArg(argv[1]);
    std::int64_t size = 0;
    switch (sqlite3_value_type(argv[0])) {
        case SQLITE_NULL:
            // NULL has no length and passes; NotNull is the separate check for columns that refuse
            // it.
            return sqlite3_result_int(ctx, 1);
        case SQLITE_BLOB:
            size = sqlite3_value_bytes(argv[0]);
            break;
        default:
            // A number is measured by its text form.
            size = std::int64_t(CharCount(TrimTrailingBlanks(TextArg(argv[0]))));
    }
    if (size > limit) return ResultNative(ctx, 8152, "String or binary data would be truncated.");
    sqlite3_result_int(ctx, 1);
}

// A text as a column of `length` characters stores it: trailing blanks beyond the length are cut,
// and a char(n) value (`fixed`) is padded with blanks to n.
void Fit(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
    const std::int64_t limit = IntArg(argv[1]);
    const bool fixed = IntArg(argv[2]) != 0;
    const std::string_view text = TextArg(argv[0]);
    const std::int64_t count = std::int64_t(CharCount(text));
    // Nothing to cut or pad, so the argument goes back as it is.
    if (count == limit || (count < limit && !fixed)) return sqlite3_result_value(ctx, argv[0]);
    std::string_view kept = text;
    std::int64_t keptCount = count;
    if (count > limit) {
        // All trailing blanks are dropped first to learn whether real characters exceed the limit;
        // those that fit are put back below.
        kept = TrimTrailingBlanks(text);
        keptCount = std::int64_t(CharCount(kept));
        if (keptCount > limit) return ResultNative(ctx, 8152, "String or binary data would be truncated.");
    }
    std::string out(kept);
    // keptCount is no more than limit here, so the difference cannot be negative. 'ab' with three
    // blanks in a column of 4 is kept as 'ab' and gets two blanks back.
    if (fixed || count > limit) out.append(size_t(limit - keptCount), ' ');
    ResultText(ctx, out);
}

// @@TRANCOUNT where the connection keeps no count of its own: 1 inside a transaction.
void TranCount(sqlite3_context* ctx, int, sqlite3_value**) {
    // Autocommit is on outside a transaction, hence the reversed answer.
    sqlite3_result_int(ctx, sqlite3_get_autocommit(sqlite3_context_db_handle(ctx)) ? 0 : 1);
}

// vq_raise(native, text): the server's error, for checks the translator writes as statements.
void Raise(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ResultNative(ctx, sqlite3_value_int(argv[0]), std::string(TextArg(argv[1])));
}

void NotNull(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Answers 1 rather than the value, so the call can stand as a condition that either holds or
    // raises 515.
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL) return sqlite3_result_int(ctx, 1);
    ResultNative(ctx, 515, "Cannot insert the value NULL into column '" + std::string(TextArg(argv[1])) +
                               "'; column does not allow nulls.");
}

// vq_single(count, value) over the first two rows of a subquery used as a value: a second row is
// the server's 512, no row is NULL.
void Single(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_int64(argv[0]) > 1)
        return ResultNative(
            ctx, 512,
            "Subquery returned more than 1 value. This is not permitted when the subquery follows "
            "=, !=, <, <= , >, >= or when the subquery is used as an expression.");
    sqlite3_result_value(ctx, argv[1]);
}

// STR(x[, length[, decimals]]): right-aligned; '*' when the integer part does not fit.
void Str(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) return;
    const std::int64_t length = argc > 1 ? IntArg(argv[1]) : 10;
    std::int64_t decimals = argc > 2 ? std::min<std::int64_t>(IntArg(argv[2]), 16) : 0;
    // A length outside 1..8000 or negative decimals answer NULL.
    if (length <= 0 || length > 8000 || decimals < 0) return;
    const double x = sqlite3_value_double(argv[0]);
    std::string text = FixedText(x, int(decimals));
    if (std::int64_t(text.size()) > length) {
        const std::string whole = FixedText(x, 0);
        // The decimals that fit beside the whole part and the point. STR(123.456, 6, 3) would need
        // 7 characters; room is 6 - 3 - 1 = 2, which gives 123.46. Below 1 the point goes too.
        const std::int64_t room = length - std::int64_t(whole.size()) - 1;
        text = room >= 1 ? FixedText(x, int(std::min(room, decimals))) : whole;
        if (std::int64_t(text.size()) > length) text = std::string(size_t(length), '*');
    }
    // text is at most length long by now, so the padding cannot wrap around.
    ResultText(ctx, std::string(size_t(length) - text.size(), ' ') + text);
}

struct Function {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

}  // namespace

int RegisterTextFunctions(sqlite3* db) {
    // SQLite tells functions apart by name and argument count, so a callback with optional
    // arguments has one row for each count and reads argc; -1 accepts any count. Names such as
    // upper, lower and replace take the place of SQLite's built-in functions on this connection.
    static const Function functions[] = {
        {"len", 1, Len},
        {"datalength", 1, DataLength},
        {"datalength", 2, DataLength},
        {"vq_left", 2, Left},
        {"left", 2, Left},
        {"vq_right", 2, Right},
        {"right", 2, Right},
        {"substring", 3, Substring},
        {"charindex", 2, CharIndex},
        {"charindex", 3, CharIndex},
        {"replace", 3, Replace},
        {"stuff", 4, Stuff},
        {"upper", 1, MapCase<ToUpper>},
        {"lower", 1, MapCase<ToLower>},
        {"space", 1, Space},
        {"replicate", 2, Replicate},
        {"reverse", 1, Reverse},
        {"concat", -1, Concat},
        {"vq_char", 1, Char},
        {"ascii", 1, Ascii},
        {"isnumeric", 1, IsNumeric},
        {"vq_add", 2, Add},
        {"vq_sub", 2, SubtractDate},
        {"vq_len_ok", 2, LengthOk},
        {"vq_fit", 3, Fit},
        {"vq_div", 3, Div},
        {"vq_int", 2, IntResult},
        {"vq_mod", 3, Mod},
        {"vq_not_null", 2, NotNull},
        {"vq_raise", 2, Raise},
        {"vq_single", 2, Single},
        {"str", 1, Str},
        {"str", 2, Str},
        {"str", 3, Str},
    };
    for (const Function& f : functions) {
        const int rc = sqlite3_create_function_v2(db, f.name, f.args, kPure, nullptr, f.fn, nullptr, nullptr, nullptr);
        // Stops at the first failure and hands its code up; functions registered before it stay in
        // place.
        if (rc != SQLITE_OK) return rc;
    }
    // Registered apart from the table because its answer follows the connection's state, not its
    // arguments: SQLite may reuse the result of a function declared deterministic.
    const int rc = sqlite3_create_function_v2(db, "vq_trancount", 0, SQLITE_UTF8, nullptr, TranCount, nullptr,
                                              nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    return RegisterLike(db);
}

}  // namespace vb::sqlite::dialect
