/*
 * Orders UTF-8 texts by giving each character a weight: a primary for the letter, sometimes a
 * second primary, and a secondary for the accent. Compare trims trailing blanks and walks ASCII
 * text by primaries alone; when it meets other bytes it hands both whole texts to CompareGeneral.
 * Primaries decide first, then the first accent difference, then the skipped characters. The
 * weights below U+0180 come from a table built on first use, and WeightOf computes the others with
 * the help of ToLower. The remaining functions convert between UTF-8 and code points and report
 * errors to SQLite.
 */
#include "DialectInternal.h"

#include <array>

namespace vb::sqlite::dialect {

namespace {

// Primary weight bands: controls < punctuation < other symbols < digits < letters < other scripts.
constexpr std::uint32_t kControl = 0x800;
constexpr std::uint32_t kPunct = 0x1000;
constexpr std::uint32_t kSymbol = 0x2000;
// The gap below the digits is needed: symbols add up to 0xFFFF to kSymbol, reaching 0x11FFF at
// most, and must stay under this band.
constexpr std::uint32_t kDigit = 0x20000;
constexpr std::uint32_t kLetter = 0x30000;
constexpr std::uint32_t kScript = 0x40000;

// Accents (secondary weights), in the order the server sorts them after the bare letter.
enum Accent : std::uint8_t {
    kNone = 0,
    kAcute = 1,
    kGrave = 2,
    kCircumflex = 3,
    kDiaeresis = 4,
    kTilde = 5,
    kRing = 6,
    kCedilla = 7,
    kStroke = 8,
    kCaron = 9,
    kMacron = 10,
    kBreve = 11,
    kOgonek = 12,
    kDot = 13,
    kDoubleAcute = 14,
    // The highest value one hex digit can hold, which is the limit for an accent in the tables
    // below. It also marks raised forms such as ª and ², so they sort after the plain character
    // and its other accents.
    kOther = 15
};

// ASCII punctuation in the server's order; hyphen and apostrophe are left out: the order skips them.
constexpr std::string_view kPunctOrder = " !\"#$%&()*,./:;?@[\\]^_`{|}~+<=>";

// Letters are two apart so that another letter fits between them: N is kLetter + 26, ñ is kLetter
// + 27 and O is kLetter + 28.
constexpr std::uint32_t Letter(char upper) { return kLetter + std::uint32_t(upper - 'A') * 2; }
constexpr std::uint32_t kEnye = kLetter + std::uint32_t('N' - 'A') * 2 + 1;  // ñ between n and o
constexpr std::uint32_t kThorn = kLetter + 26 * 2;                           // þ after z

// Latin-1 letters U+00C0..U+00DF (the lower-case row U+00E0..U+00FF mirrors it): base and accent.
// '?' marks the letters handled apart (Æ, Ñ, Þ, ß) and '*' the multiplication sign.
constexpr std::string_view kLatin1Base = "AAAAAA?CEEEEIIIID?OOOOO*OUUUUY??";
constexpr std::string_view kLatin1Accent = "21354607213421348021354082134100";

// Latin Extended-A U+0100..U+017F: base letter and accent as a hex digit; '?' marks ligatures.
constexpr std::string_view kExtABase =
    "AAAAAACCCCCCCCDD"
    "DDEEEEEEEEEEGGGG"
    "GGGGHHHHIIIIIIII"
    "II??JJKKKLLLLLLL"
    "LLLNNNNNNNNNOOOO"
    "OO??RRRRRRSSSSSS"
    "SSTTTTTTUUUUUUUU"
    "UUUUWWYYYZZZZZZS";
constexpr std::string_view kExtAAccent =
    "aabbcc1133dd9999"
    "88aabbddcc9933bb"
    "dd77338855aabbcc"
    "df003377f117799d"
    "d88117799fffaabb"
    "ee00117799113377"
    "9977998855aabb66"
    "eecc3333411dd99f";

// Takes 0-9 and lower-case a-f only: 'a' gives 10, which is kMacron.
constexpr std::uint8_t HexDigit(char c) { return std::uint8_t(c <= '9' ? c - '0' : c - 'a' + 10); }

// WeightOf must test the hyphens U+2010 and U+2011 before calling this, because they lie inside
// the first range.
bool IsSymbolBlock(char32_t c) {
    return (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFE10 && c <= 0xFE6F) ||
           (c >= 0xFF01 && c <= 0xFF0F);
}

std::array<Weight, 0x180> BuildTable() {
    // Every weight starts at zero, and a primary of 0 means that the order skips the character. An
    // entry left unfilled is therefore ignored in comparisons until the last tie-break.
    std::array<Weight, 0x180> t{};
    for (char32_t c = 0; c < 0x80; ++c) {
        Weight& w = t[c];
        if (c == '-' || c == '\'') continue;  // skipped by the order
        if (c < 0x20 || c == 0x7F) {
            // The band's offset keeps even the NUL character away from 0, so control characters
            // count in the order.
            w.primary = kControl + c;
        } else if (c >= '0' && c <= '9') {
            w.primary = kDigit + (c - '0');
        } else if (c >= 'A' && c <= 'Z') {
            w.primary = Letter(char(c));
        } else if (c >= 'a' && c <= 'z') {
            // Both cases get the same weight, which is what makes the order case-insensitive.
            w.primary = Letter(char(c - 32));
        } else {
            // kPunctOrder must hold every character that reaches this branch. For one it lacks,
            // find returns npos and the sum wraps to 0xFFF, below all punctuation.
            w.primary = kPunct + std::uint32_t(kPunctOrder.find(char(c)));
        }
    }
    // A default for the whole row; the lines after it replace the characters that are not plain
    // symbols, so they must come later.
    for (char32_t c = 0x80; c < 0xC0; ++c) t[c].primary = kSymbol + c;
    t[0xAD].primary = 0;  // soft hyphen
    t[0xAA] = {Letter('A'), 0, kOther};
    t[0xBA] = {Letter('O'), 0, kOther};
    t[0xB9] = {kDigit + 1, 0, kOther};
    t[0xB2] = {kDigit + 2, 0, kOther};
    t[0xB3] = {kDigit + 3, 0, kOther};
    // The micro sign gets the weight WeightOf computes for the Greek letter mu, U+03BC, so the two
    // compare equal.
    t[0xB5] = {kScript + 0x3BC, 0, 0};
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 32; ++i) {
            const char32_t c = 0xC0 + row * 0x20 + i;
            const char base = kLatin1Base[i];
            Weight& w = t[c];
            if (base == '*') {
                // Uses c and not the table position, so × in the first row and ÷ in the second
                // keep different weights.
                w.primary = kSymbol + c;
            } else if (base != '?') {
                w = {Letter(base), 0, HexDigit(kLatin1Accent[i])};
            }
        }
    }
    // Two primaries and no accent make a ligature equal to its two letters: "Æ" compares equal to
    // "ae", and "ß" below to "ss".
    t[0xC6] = t[0xE6] = {Letter('A'), Letter('E'), 0};
    t[0xD1] = t[0xF1] = {kEnye, 0, 0};
    t[0xDE] = t[0xFE] = {kThorn, 0, 0};
    t[0xDF] = {Letter('S'), Letter('S'), 0};
    // In the lower-case row ÿ stands where ß is in the upper one, so the mirrored loop leaves it
    // to this line.
    t[0xFF] = {Letter('Y'), 0, kDiaeresis};
    for (int i = 0; i < 0x80; ++i) {
        const char base = kExtABase[i];
        if (base != '?') t[0x100 + i] = {Letter(base), 0, HexDigit(kExtAAccent[i])};
    }
    t[0x132] = t[0x133] = {Letter('I'), Letter('J'), 0};
    t[0x152] = t[0x153] = {Letter('O'), Letter('E'), 0};
    return t;
}

const std::array<Weight, 0x180>& Table() {
    static const std::array<Weight, 0x180> table = BuildTable();
    return table;
}

// Primary weights of ASCII bytes for the fast path of Compare.
const std::array<std::uint32_t, 128>& AsciiPrimary() {
    static const std::array<std::uint32_t, 128> primary = [] {
        std::array<std::uint32_t, 128> p{};
        for (int c = 0; c < 128; ++c) p[c] = Table()[c].primary;
        return p;
    }();
    return primary;
}

// Walks a text as a stream of non-skipped collation elements.
struct Walker {
    const unsigned char* p;
    const unsigned char* end;
    std::uint32_t pending = 0;
    int skipped = 0;

    explicit Walker(std::string_view s)
        : p(reinterpret_cast<const unsigned char*>(s.data())), end(p + s.size()) {}

    bool next(std::uint32_t& primary, std::uint8_t& secondary) {
        // Gives the second half of a ligature before reading on. It has no accent of its own,
        // hence the secondary of 0.
        if (pending) {
            primary = pending;
            secondary = 0;
            pending = 0;
            return true;
        }
        while (p < end) {
            const Weight w = WeightOf(DecodeUtf8(p, end));
            if (!w.primary) {
                // The count only tells CompareGeneral whether a tie needs CompareSkipped.
                ++skipped;
                continue;
            }
            primary = w.primary;
            secondary = w.secondary;
            pending = w.primary2;
            return true;
        }
        return false;
    }
};

// Last resort between texts equal but for skipped characters: fewer, earlier, smaller first.
int CompareSkipped(std::string_view a, std::string_view b) {
    // Lists each skipped character with the number of weighted elements before it: "co-op" gives
    // one entry, '-' at 2, and "coop" gives none, so "coop" comes first.
    auto collect = [](std::string_view s) {
        std::vector<std::pair<int, char32_t>> out;
        auto p = reinterpret_cast<const unsigned char*>(s.data());
        const auto end = p + s.size();
        int index = 0;
        while (p < end) {
            const char32_t c = DecodeUtf8(p, end);
            const Weight w = WeightOf(c);
            if (!w.primary)
                out.emplace_back(index, c);
            else
                index += w.primary2 ? 2 : 1;
        }
        return out;
    };
    const auto x = collect(a), y = collect(b);
    // Position decides before number: "a-b-c", with hyphens at 1 and 2, comes before "ab-c", with
    // one at 2. The lengths matter only when one list begins with the whole of the other.
    for (size_t i = 0; i < x.size() && i < y.size(); ++i)
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return 0;
}

int CompareGeneral(std::string_view a, std::string_view b) {
    Walker wa(a), wb(b);
    int accent = 0;
    for (;;) {
        std::uint32_t pa = 0, pb = 0;
        std::uint8_t sa = 0, sb = 0;
        const bool ha = wa.next(pa, sa), hb = wb.next(pb, sb);
        if (!ha || !hb) {
            if (ha) return 1;
            if (hb) return -1;
            break;
        }
        if (pa != pb) return pa < pb ? -1 : 1;
        // Only the first accent difference is kept, and it waits until all primaries have tied.
        // "rés" comes before "ret" because s precedes t, while "resumé" comes before "résume"
        // because their second letters differ first.
        if (!accent && sa != sb) accent = sa < sb ? -1 : 1;
    }
    if (accent) return accent;
    if (wa.skipped || wb.skipped) return CompareSkipped(a, b);
    return 0;
}

}  // namespace

Weight WeightOf(char32_t c) {
    if (c < 0x180) return Table()[c];
    if (c == 0x2010 || c == 0x2011) return {};  // hyphens, skipped like '-'
    if (IsSymbolBlock(c)) return {kSymbol + (c & 0xFFFF), 0, 0};
    // Other scripts are ordered by code point with case folded. Their accents get no secondary
    // weight, so an accented Greek letter differs from the bare one as a letter of its own.
    return {kScript + ToLower(c), 0, 0};
}

char32_t ToLower(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c < 0x100) return c;
    if (c < 0x180) {
        // Must come before the pair rule below, which would turn U+0130 into U+0131, the dotless
        // i.
        if (c == 0x130) return 'i';
        if (c == 0x178) return 0xFF;
        // Capitals and small letters alternate here, but which of them is even changes along the
        // block: U+0100 is a capital, and so is U+0139. Each run needs its own parity test.
        if ((c <= 0x137 || (c >= 0x14A && c <= 0x177)) && c % 2 == 0) return c + 1;
        if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && c % 2 == 1) return c + 1;
        return c;
    }
    // U+03A2 is unassigned; adding 32 would make it the final sigma, U+03C2.
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

char32_t ToUpper(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c < 0x100) return c;
    if (c < 0x180) {
        // Has to precede the pair rule, which would give U+0130, the dotted capital.
        if (c == 0x131) return 'I';
        if (c == 0x17F) return 'S';
        if ((c <= 0x137 || (c >= 0x14B && c <= 0x177)) && c % 2 == 1) return c - 1;
        if (((c >= 0x13A && c <= 0x148) || (c >= 0x17A && c <= 0x17E)) && c % 2 == 0) return c - 1;
        return c;
    }
    // Both small sigmas share the capital U+03A3, so a final sigma does not come back when ToLower
    // is applied to the result.
    if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 32;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 37;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 63;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

int Compare(std::string_view a, std::string_view b) {
    // Only trailing blanks go: "a " equals "a", while leading and inner blanks still count.
    a = TrimTrailingBlanks(a);
    b = TrimTrailingBlanks(b);
    // Fast path while both texts are ASCII: no accents, so primaries decide, case folded by the table.
    const auto& primary = AsciiPrimary();
    const auto* x = reinterpret_cast<const unsigned char*>(a.data());
    const auto* y = reinterpret_cast<const unsigned char*>(b.data());
    const size_t n = a.size(), m = b.size();
    size_t i = 0, j = 0;
    bool skipped = false;
    for (;;) {
        // The test for ASCII comes first because it also keeps the index inside the 128 entries of
        // the array.
        while (i < n && x[i] < 0x80 && !primary[x[i]]) {
            ++i;
            skipped = true;
        }
        while (j < m && y[j] < 0x80 && !primary[y[j]]) {
            ++j;
            skipped = true;
        }
        if (i == n || j == m) break;
        // One test covers both bytes. The general walk starts again from the beginning, since it
        // also has to count the skipped characters already passed.
        if ((x[i] | y[j]) & 0x80) return CompareGeneral(a, b);
        const std::uint32_t pa = primary[x[i]], pb = primary[y[j]];
        if (pa != pb) return pa < pb ? -1 : 1;
        ++i;
        ++j;
    }
    // One side ended: the other may still hold non-ASCII text.
    for (size_t k = i; k < n; ++k)
        if (x[k] & 0x80) return CompareGeneral(a, b);
    for (size_t k = j; k < m; ++k)
        if (y[k] & 0x80) return CompareGeneral(a, b);
    // The loops above have passed the skipped characters, so what remains starts with one that
    // counts, and the longer text is greater: "ab" follows "a".
    if (i < n) return 1;
    if (j < m) return -1;
    // Texts that differ only in skipped characters are not equal, so "co-op" and "coop" remain
    // distinct values.
    return skipped ? CompareSkipped(a, b) : 0;
}

// ---- UTF-8 ----

void AppendUtf8(std::string& out, char32_t cp) {
    // Does not check cp, so callers must pass valid code points. As an example, ñ (U+00F1) takes
    // the second branch and becomes the bytes C3 B1.
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

std::u32string ToCodePoints(std::string_view text) {
    std::u32string out;
    // The byte count is enough room, as each code point takes at least one byte.
    out.reserve(text.size());
    auto p = reinterpret_cast<const unsigned char*>(text.data());
    const auto end = p + text.size();
    while (p < end) out.push_back(DecodeUtf8(p, end));
    return out;
}

std::string FromCodePoints(const char32_t* begin, const char32_t* end) {
    std::string out;
    // One byte for each code point is the least needed; the string grows when there is text beyond
    // ASCII.
    out.reserve(size_t(end - begin));
    for (; begin < end; ++begin) AppendUtf8(out, *begin);
    return out;
}

void ResultNative(sqlite3_context* ctx, int native, const std::string& text) {
    // An SQLite function error carries a text, so the server's number travels in front of it: 241
    // gives "VQ241: " and then the message. Code that reads the number back depends on this form.
    const std::string message = "VQ" + std::to_string(native) + ": " + text;
    // SQLite makes its own copy of the message, so the local string may end with this function.
    sqlite3_result_error(ctx, message.c_str(), int(message.size()));
}

}  // namespace vb::sqlite::dialect
