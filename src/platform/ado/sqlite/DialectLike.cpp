#include "DialectInternal.h"

#include <array>
#include <memory>
#include <optional>
#include <span>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vb::sqlite::dialect {

namespace {

// A character of the matched value as LIKE compares it.
struct Unit {
    std::uint64_t key;
    char32_t cp;
};

inline bool SameChar(std::uint64_t ka, char32_t ca, std::uint64_t kb, char32_t cb) {
    return ka == kb && (ka != 0 || ca == cb);  // skipped characters (key 0) match only themselves
}

struct ClassItem {
    std::uint64_t lo, hi;
    char32_t cp;
    bool single;
};

struct Element {
    enum Kind : std::uint8_t { Literal, One, Any, Class } kind;
    bool negate = false;
    std::uint64_t key = 0;
    char32_t cp = 0;
    std::uint32_t first = 0, count = 0;  // Class: items
};

struct Pattern {
    char32_t escape = 0;
    std::vector<Element> elements;
    std::vector<ClassItem> items;
    // "%word%" or "word%" of plain ASCII characters (a search's pattern): the word as FoldAscii
    // folds it, matched on the value's bytes; None sends every value to Match.
    enum Quick : std::uint8_t { None, Contains, Prefix } quick = None;
    std::string word;

    bool matches(const Element& e, const Unit& u) const {
        switch (e.kind) {
            case Element::One:
                return true;
            case Element::Literal:
                return SameChar(e.key, e.cp, u.key, u.cp);
            case Element::Class: {
                bool in = false;
                for (std::uint32_t i = e.first; i < e.first + e.count && !in; ++i) {
                    const ClassItem& c = items[i];
                    in = c.single ? SameChar(c.lo, c.cp, u.key, u.cp) : (u.key >= c.lo && u.key <= c.hi);
                }
                return in != e.negate;
            }
            case Element::Any:
                break;
        }
        return false;
    }
};

inline std::uint64_t KeyOfChar(char32_t c) {
    return KeyOf(WeightOf(c));
}

// ASCII letters in lower case, every other byte as it is.
constexpr std::array<unsigned char, 256> kFoldAscii = [] {
    std::array<unsigned char, 256> f{};
    for (int b = 0; b < 256; ++b) f[b] = (b >= 'A' && b <= 'Z') ? (unsigned char)(b + 32) : (unsigned char)b;
    return f;
}();

// Under the collation an ASCII character equals only itself and, for a letter, its other case: no
// other code point shares its key (a test walks them all). UTF-8 never puts an ASCII byte inside
// another character, so a word of ASCII characters is found in the bytes exactly where Match finds
// it in the units. A single-character class ("[%]", as the search box writes a wildcard it finds as
// it stands) is that character.
void PlanQuick(Pattern& p) {
    const auto& el = p.elements;
    if (el.size() < 2 || el.back().kind != Element::Any) return;
    const bool contains = el.front().kind == Element::Any;
    std::string word;
    for (size_t i = contains ? 1 : 0; i + 1 < el.size(); ++i) {
        const Element& e = el[i];
        char32_t cp = 0;
        if (e.kind == Element::Literal)
            cp = e.cp;
        else if (e.kind == Element::Class && !e.negate && e.count == 1 && p.items[e.first].single)
            cp = p.items[e.first].cp;
        else
            return;
        if (cp >= 0x80) return;
        word.push_back(char(kFoldAscii[cp]));
    }
    if (word.empty()) return;
    p.word = std::move(word);
    p.quick = contains ? Pattern::Contains : Pattern::Prefix;
}

// A lead byte that may start an overlong sequence: DecodeUtf8 reads one as the code point it
// spells, an ASCII character among them, which the bytes alone do not see.
inline bool OverlongLead(unsigned char b) {
    return b == 0xC0 || b == 0xC1 || b == 0xE0 || b == 0xF0;
}

bool MayHoldOverlong(const unsigned char* v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (OverlongLead(v[i])) return true;
    return false;
}

// The quick pattern's answer on the value's bytes; nullopt when only Match can tell.
std::optional<bool> MatchQuick(const Pattern& pat, std::string_view value) {
    const auto* v = reinterpret_cast<const unsigned char*>(value.data());
    const auto* w = reinterpret_cast<const unsigned char*>(pat.word.data());
    const size_t n = value.size(), m = pat.word.size();
    auto at = [&](size_t i) {
        size_t k = 0;
        while (k < m && kFoldAscii[v[i + k]] == w[k]) ++k;
        return k == m;
    };
    if (pat.quick == Pattern::Prefix) {
        if (n >= m && at(0)) return true;
        if (MayHoldOverlong(v, n)) return std::nullopt;
        return false;
    }
    // One pass: where the word's first character stands, and whether a lead byte of an overlong
    // sequence does.
    const unsigned char first = w[0];
    const unsigned char other = (first >= 'a' && first <= 'z') ? (unsigned char)(first - 32) : first;
    bool overlong = false;
    size_t i = 0;
#ifdef __SSE2__
    const __m128i lower = _mm_set1_epi8(char(first)), upper = _mm_set1_epi8(char(other));
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
        unsigned starts =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, lower), _mm_cmpeq_epi8(x, upper))));
        if (_mm_movemask_epi8(x) && !overlong) overlong = MayHoldOverlong(v + i, 16);
        for (; starts; starts &= starts - 1) {
            const size_t s = i + size_t(__builtin_ctz(starts));
            if (s + m <= n && at(s)) return true;
        }
    }
#endif
    for (; i < n; ++i) {
        if (v[i] == first || v[i] == other) {
            if (i + m <= n && at(i)) return true;
        } else if (OverlongLead(v[i])) {
            overlong = true;
        }
    }
    if (overlong) return std::nullopt;
    return false;
}

Pattern Compile(std::string_view source, char32_t escape) {
    Pattern p;
    p.escape = escape;
    const std::u32string cps = ToCodePoints(source);
    const size_t n = cps.size();
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = cps[i];
        if (escape && c == escape && i + 1 < n) {
            ++i;
            p.elements.push_back({Element::Literal, false, KeyOfChar(cps[i]), cps[i]});
            continue;
        }
        if (c == '%') {
            if (p.elements.empty() || p.elements.back().kind != Element::Any)
                p.elements.push_back({Element::Any});
            continue;
        }
        if (c == '_') {
            p.elements.push_back({Element::One});
            continue;
        }
        if (c == '[') {
            size_t j = i + 1;
            const bool negate = j < n && cps[j] == '^';
            if (negate) ++j;
            size_t close = j;
            while (close < n && cps[close] != ']') ++close;
            if (close < n && close > j) {
                Element e{Element::Class, negate};
                e.first = std::uint32_t(p.items.size());
                for (size_t k = j; k < close; ++k) {
                    if (k + 2 < close && cps[k + 1] == '-') {
                        p.items.push_back({KeyOfChar(cps[k]), KeyOfChar(cps[k + 2]), 0, false});
                        k += 2;
                    } else {
                        const std::uint64_t key = KeyOfChar(cps[k]);
                        p.items.push_back({key, key, cps[k], true});
                    }
                }
                e.count = std::uint32_t(p.items.size() - e.first);
                p.elements.push_back(e);
                i = close;
                continue;
            }
        }
        p.elements.push_back({Element::Literal, false, KeyOfChar(c), c});
    }
    PlanQuick(p);
    return p;
}

const std::array<std::uint64_t, 128>& AsciiKeys() {
    static const std::array<std::uint64_t, 128> keys = [] {
        std::array<std::uint64_t, 128> k{};
        for (char32_t c = 0; c < 128; ++c) k[c] = KeyOfChar(c);
        return k;
    }();
    return keys;
}

void ToUnits(std::string_view value, std::vector<Unit>& out) {
    out.clear();
    const auto& ascii = AsciiKeys();
    auto p = reinterpret_cast<const unsigned char*>(value.data());
    const auto end = p + value.size();
    while (p < end) {
        if (*p < 0x80) {
            out.push_back({ascii[*p], *p});
            ++p;
        } else {
            const char32_t c = DecodeUtf8(p, end);
            out.push_back({KeyOfChar(c), c});
        }
    }
}

// Iterative matching with one backtrack point per '%': linear in practice, never exponential.
// `unicode`: the value's trailing blanks must be matched too, as in the server's Unicode LIKE.
bool Match(const Pattern& pat, std::span<const Unit> value, bool unicode) {
    const auto& el = pat.elements;
    const size_t np = el.size(), nv = value.size();
    size_t p = 0, v = 0;
    size_t starP = SIZE_MAX, starV = 0;
    for (;;) {
        if (p < np && el[p].kind == Element::Any) {
            starP = ++p;
            starV = v;
            continue;
        }
        if (v == nv) {
            while (p < np && el[p].kind == Element::Any) ++p;
            return p == np;
        }
        if (p == np) {
            // The value's trailing blanks do not count.
            size_t k = v;
            while (!unicode && k < nv && value[k].cp == ' ') ++k;
            if (k == nv) return true;
        } else if (pat.matches(el[p], value[v])) {
            ++p;
            ++v;
            continue;
        }
        if (starP == SIZE_MAX) return false;
        p = starP;
        v = ++starV;
    }
}

bool Matches(const Pattern& pat, std::string_view value, bool unicode) {
    if (pat.quick != Pattern::None)
        if (const std::optional<bool> quick = MatchQuick(pat, value)) return *quick;
    thread_local std::vector<Unit> units;
    ToUnits(value, units);
    return Match(pat, units, unicode);
}

// The first position (1-based) from which the pattern matches the rest of the value; a pattern
// that does not start with '%' matches from the first character only. 0 when it matches nowhere.
void PatIndex(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv)) return;
    Pattern pat = Compile(TextArg(argv[0]), 0);
    std::vector<Unit> units;
    ToUnits(TextArg(argv[1]), units);
    auto leading = pat.elements.begin();
    while (leading != pat.elements.end() && leading->kind == Element::Any) ++leading;
    if (leading == pat.elements.begin()) return sqlite3_result_int(ctx, Match(pat, units, false) ? 1 : 0);
    pat.elements.erase(pat.elements.begin(), leading);
    const std::span<const Unit> all(units);
    for (size_t at = 0; at < units.size(); ++at)
        if (Match(pat, all.subspan(at), false)) return sqlite3_result_int64(ctx, std::int64_t(at) + 1);
    sqlite3_result_int(ctx, 0);
}

void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The translator's mark of a Unicode LIKE: kUnicodeLike plus the escape character, if any.
    const bool marked = argc == 3 && sqlite3_value_type(argv[2]) == SQLITE_INTEGER;
    if (AnyNull(marked ? 2 : argc, argv)) return;  // NULL
    char32_t escape = 0;
    bool unicode = false;
    if (marked) {
        const std::int64_t mark = sqlite3_value_int64(argv[2]);
        unicode = mark >= kUnicodeLike;
        escape = char32_t(mark & 0xFFFFFFFF);
    } else if (argc == 3) {
        const std::u32string e = ToCodePoints(TextArg(argv[2]));
        if (e.size() != 1) {
            ResultNative(ctx, 506,
                         "The invalid escape character \"" + std::string(TextArg(argv[2])) +
                             "\" was specified in a LIKE predicate.");
            return;
        }
        escape = e[0];
    }
    // The compiled pattern is kept on the argument while it stays the same (a constant pattern):
    // SQLite drops it as soon as the argument may change, so the pattern's text is read only to
    // compile it.
    const auto* pat = static_cast<const Pattern*>(sqlite3_get_auxdata(ctx, 0));
    std::unique_ptr<Pattern> fresh;
    if (!pat || pat->escape != escape) {
        fresh = std::make_unique<Pattern>(Compile(TextArg(argv[0]), escape));
        pat = fresh.get();
    }
    sqlite3_result_int(ctx, Matches(*pat, TextArg(argv[1]), unicode) ? 1 : 0);
    // SQLite may free it at once: nothing uses it after this call.
    if (fresh) sqlite3_set_auxdata(ctx, 0, fresh.release(), [](void* p) { delete static_cast<Pattern*>(p); });
}

// The escape of a Unicode LIKE given by an expression: its mark, or 506 for a text that is not
// one character.
void LikeEscape(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(1, argv)) return;
    const std::u32string e = ToCodePoints(TextArg(argv[0]));
    if (e.size() != 1)
        return ResultNative(ctx, 506,
                            "The invalid escape character \"" + std::string(TextArg(argv[0])) +
                                "\" was specified in a LIKE predicate.");
    sqlite3_result_int64(ctx, kUnicodeLike + std::int64_t(e[0]));
}

}  // namespace

bool Like(std::string_view value, std::string_view pattern, char32_t escape, bool unicode) {
    return Matches(Compile(pattern, escape), value, unicode);
}

bool LikeUnitByUnit(std::string_view value, std::string_view pattern, char32_t escape, bool unicode) {
    const Pattern p = Compile(pattern, escape);
    std::vector<Unit> units;
    ToUnits(value, units);
    return Match(p, units, unicode);
}

int RegisterLike(sqlite3* db) {
    int rc =
        sqlite3_create_function_v2(db, "like", 2, kPure, nullptr, LikeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 3, kPure, nullptr, LikeFunction, nullptr, nullptr,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "vq_like_escape", 1, kPure, nullptr, LikeEscape, nullptr, nullptr,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "patindex", 2, kPure, nullptr, PatIndex, nullptr, nullptr,
                                        nullptr);
    return rc;
}

}  // namespace vb::sqlite::dialect
