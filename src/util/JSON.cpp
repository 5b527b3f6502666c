/*
 * Turns JSON text into a tree of dictionaries and collections by recursive descent. JsonParse
 * resets the shared state and starts an object or array, which calls JsonParseValue for its
 * members, and that calls back for nested ones. They all advance one 1-based index passed by
 * reference. Errors are gathered as text while the tree built so far is still returned, so a
 * caller reads JsonErrorText after JsonParse and before the next parse. The state is a single
 * static object without a lock, so only one parse may run at a time.
 */
#include "JSON.h"

#include "VbError.h"
#include "cStringBuilder.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace JSON {

namespace {

struct ParserState {
    QString errors;
    int depth = 0;
    bool stop = false;           // set by a fatal error: every level returns what it has
    bool literalFailed = false;  // the last true/false/null did not match
    // Zero matches no real position, because positions start at 1.
    int lastFailedLiteral = 0;   // its position, so enclosing levels do not report it again
};

ParserState& state() {
    static ParserState s;
    return s;
}

constexpr qsizetype kMinErrorBudget = qsizetype(1) << 20;

// The character at a 1-based position, or -1 outside the text.
int at(const QString& str, int index) {
    // The -1 cannot be mistaken for a character, as code units run from 0 to 65535.
    if (index < 1 || index > str.size()) return -1;
    return str.at(index - 1).unicode();
}

// A count of -1 takes everything up to the end of the text.
QString from(const QString& str, int index, qsizetype count = -1) {
    return str.mid(std::max(index, 1) - 1, count);
}

QString pos(int index) {
    return QString::number(index);
}

// Error lines repeat the rest of the text, so their total is capped to keep memory linear in
// the input; past the cap the parse stops.
void addError(const QString& str, const QString& line) {
    ParserState& s = state();
    // A text of 10,000 characters gets the minimum, 1,048,576, since 8 times its size is only
    // 80,000; one of 200,000 gets 1,600,000.
    const qsizetype budget = std::max(kMinErrorBudget, 8 * str.size());
    if (s.errors.size() + line.size() + 2 > budget) {
        // Written only if the parse was not already stopping, so the notice appears once.
        if (!s.stop) s.errors += QStringLiteral("Too many errors\r\n");
        s.stop = true;
        return;
    }
    s.errors += line;
    s.errors += QStringLiteral("\r\n");
}

// Used for keys, and narrower than JsonSkipBlanks, which also passes over parentheses and
// comments.
bool isBlank(int c) {
    return c == '\t' || c == ' ' || c == '\r' || c == '\n';
}
// Tests characters, not their order: "1-2" is collected whole and then refused by toDecimal.
bool isNumberChar(int c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

int hexDigit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Counts the nesting of objects and arrays.
class Level {
public:
    // Tying the count to the object's lifetime restores it on each return and when an exception
    // passes through.
    Level() { ++state().depth; }
    ~Level() { --state().depth; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
};

// Decimal from the collected run, read with "." whatever the regional settings: JSON is not
// localised text.
vb::Variant toDecimal(const QString& run) {
    const std::string text = run.toStdString();
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes no leading plus, so it is removed here. The second test refuses "+-5",
    // which would otherwise be read as -5.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && (*first == '+' || *first == '-')) vb::Raise(vb::err::TypeMismatch);
    }
    long double value = 0;
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // Out of range counts as overflow only when the whole run was a number, as with "1e99999". An
    // empty run or leftover characters are a type mismatch.
    if (ec == std::errc::result_out_of_range && end == last) vb::Raise(vb::err::Overflow);
    if (ec != std::errc() || end != last || first == last) vb::Raise(vb::err::TypeMismatch);
    return vb::Variant::Decimal(value);
}

}  // namespace

QString JsonErrorText() {
    return state().errors;
}

// Moves the index to the first significant character, or one past the end. A lone slash or star is
// skipped like a blank.
void JsonSkipBlanks(const QString& str, int& index) {
    bool inComment = false;
    bool inBlockComment = false;
    bool mark = false;  // the previous significant character was "/" or "*"
    for (int c = at(str, index); c >= 0; c = at(str, ++index)) {
        if (inBlockComment) {
            // Ends only at "*" directly followed by "/".
            if (c == '/' && mark) {
                inComment = inBlockComment = mark = false;
            } else {
                mark = c == '*';
            }
        } else if (inComment) {
            // A line comment runs to the end of the line, whatever it holds.
            if (c == '\r' || c == '\n') inComment = mark = false;
        } else if (c == '\r' || c == '\n') {
            // Keeps a slash at the end of one line from pairing with one on the next.
            mark = false;
        } else if (c == '\t' || c == ' ' || c == '(' || c == ')') {
        } else if (c == '/') {
            if (mark) {
                inComment = true;
                mark = false;
            } else {
                mark = true;
            }
        } else if (c == '*') {
            if (mark) {
                inComment = inBlockComment = true;
                mark = false;
            } else {
                mark = true;
            }
        } else {
            return;
        }
    }
}

// Returns null when the text starts with neither bracket. A tree that is not null may still be
// partial, and text after its closing bracket is not read.
vb::ObjectRef JsonParse(const QString& str) {
    ParserState& s = state();
    s = ParserState();
    int index = 1;
    try {
        // The int index has to reach one past the last character without overflowing.
        if (str.size() >= std::numeric_limits<int>::max()) {
            addError(str, QStringLiteral("Invalid JSON"));
            return nullptr;
        }
        JsonSkipBlanks(str, index);
        const int c = at(str, index);
        if (c == '{') return JsonParseObject(str, index);
        if (c == '[') return JsonParseArray(str, index);
        addError(str, QStringLiteral("Invalid JSON"));
    } catch (const vb::VbError& e) {
        addError(str, e.Description);
    } catch (const std::exception&) {
        addError(str, QStringLiteral("Invalid JSON"));
    }
    return nullptr;
}

// Never returns null: on an error the dictionary holds the pairs read so far. A comma between
// pairs is optional, since whatever is not a brace, a comma or the end is read as a key.
std::shared_ptr<vb::Dictionary> JsonParseObject(const QString& str, int& index) {
    auto dict = std::make_shared<vb::Dictionary>();
    ParserState& s = state();
    JsonSkipBlanks(str, index);
    if (at(str, index) != '{') {
        addError(str, QStringLiteral("Invalid Object at position ") + pos(index) + QStringLiteral(" : ") +
                          from(str, index));
        return dict;
    }
    const Level level;
    ++index;
    while (!s.stop) {
        JsonSkipBlanks(str, index);
        const int c = at(str, index);
        if (c == '}') {
            ++index;
            return dict;
        }
        if (c == ',') {
            ++index;
            JsonSkipBlanks(str, index);
            // A comma before the closing brace closes the object too.
            if (at(str, index) == '}') {
                ++index;
                return dict;
            }
        } else if (c < 0) {
            addError(str, QStringLiteral("Missing '}': ") + str.right(20));
            return dict;
        }
        const QString key = JsonParseKey(str, index);
        try {
            // Cleared before each value, because only the literal parsers raise it and a string or
            // number leaves it as it was.
            s.literalFailed = false;
            const vb::Variant value = JsonParseValue(str, index);
            // A failed literal did not move; reading on would take it for the next key.
            if (s.literalFailed || (s.stop && !value.isObject())) return dict;
            dict->Add(key, value);
            // After a fatal stop, a nested object or array that was partly built is still added
            // before leaving, so the tree keeps what was read.
            if (s.stop) return dict;
        } catch (const vb::VbError& e) {
            // Ends this object but not the parse. In [{"a":x},2] the object returns empty with the
            // index on x; the array adds it, fails on the same x and returns with that one
            // element.
            addError(str, e.Description + QStringLiteral(": ") + key);
            return dict;
        }
    }
    return dict;
}

std::shared_ptr<vb::Collection> JsonParseArray(const QString& str, int& index) {
    auto list = std::make_shared<vb::Collection>();
    ParserState& s = state();
    JsonSkipBlanks(str, index);
    if (at(str, index) != '[') {
        addError(str, QStringLiteral("Invalid Array at position ") + pos(index) + QStringLiteral(" : ") +
                          from(str, index, 20));
        return list;
    }
    const Level level;
    ++index;
    while (!s.stop) {
        JsonSkipBlanks(str, index);
        const int c = at(str, index);
        if (c == ']') {
            ++index;
            return list;
        }
        // Unlike in an object, a comma before the closing bracket is not accepted: "[1,]" gives a
        // list holding 1 and an error line, because "]" is then read as a number.
        if (c == ',') {
            ++index;
            JsonSkipBlanks(str, index);
        } else if (c < 0) {
            addError(str, QStringLiteral("Missing ']': ") + str.right(20));
            return list;
        }
        try {
            s.literalFailed = false;
            const vb::Variant value = JsonParseValue(str, index);
            if (s.literalFailed || (s.stop && !value.isObject())) return list;
            list->Add(value);
            if (s.stop) return list;
        } catch (const vb::VbError& e) {
            addError(str, e.Description + QStringLiteral(": ") + from(str, index, 20));
            return list;
        }
    }
    return list;
}

// The first character selects the parser. Anything unrecognised goes to the number parser, which
// raises a type mismatch that the enclosing object or array reports.
vb::Variant JsonParseValue(const QString& str, int& index) {
    JsonSkipBlanks(str, index);
    switch (at(str, index)) {
        case '{':
        case '[': {
            // Each open level is a nested call, so this bound keeps deep input from exhausting the
            // stack.
            if (state().depth >= kMaxDepth) {
                addError(str, QStringLiteral("Nesting too deep at position ") + pos(index) +
                                  QStringLiteral(" : ") + from(str, index, 20));
                // The index is still on the bracket; without the stop, the enclosing levels would
                // try to read on from there.
                state().stop = true;
                return vb::Variant();
            }
            // The two pointer types differ, so both are converted to give the conditional one
            // type.
            const vb::ObjectRef node = at(str, index) == '{' ? vb::ObjectRef(JsonParseObject(str, index))
                                                             : vb::ObjectRef(JsonParseArray(str, index));
            state().literalFailed = false;  // a literal that failed inside belongs to the inner level
            return vb::Variant(node);
        }
        case '"':
        case '\'':
            return vb::Variant(JsonParseString(str, index));
        case 't':
        case 'f':
            return JsonParseBoolean(str, index);
        case 'n':
            return JsonParseNull(str, index);
        default:
            return JsonParseNumber(str, index);
    }
}

QString JsonParseString(const QString& str, int& index) {
    JsonSkipBlanks(str, index);
    // Either quote may open the string, and only the same one closes it.
    const int delimiter = at(str, index);
    ++index;
    cStringBuilder sb;
    for (;;) {
        // Plain characters are copied a run at a time.
        int runEnd = index;
        for (int c = at(str, runEnd); c >= 0 && c != delimiter && c != '\\'; c = at(str, ++runEnd)) {
        }
        if (runEnd > index) {
            sb.Append(QStringView(str).mid(index - 1, runEnd - index));
            index = runEnd;
        }
        const int c = at(str, index);
        // An unterminated string returns what was collected without an error of its own; the
        // enclosing level then reports its missing bracket.
        if (c < 0) return sb.toString();
        if (c == delimiter) {
            ++index;
            return sb.toString();
        }
        // A backslash.
        ++index;
        const int e = at(str, index);
        QChar out;
        switch (e) {
            case '"':
            case '\\':
            case '/':
            case '\'':
                out = QChar(e);
                break;
            case 'b':
                out = QChar(8);
                break;
            case 'f':
                out = QChar(12);
                break;
            case 'n':
                out = QChar('\n');
                break;
            case 'r':
                out = QChar('\r');
                break;
            case 't':
                out = QChar('\t');
                break;
            case 'u': {
                ++index;
                // Up to four hex digits; a short escape leaves what follows it alone.
                unsigned value = 0;
                for (int n = 0; n < 4; ++n) {
                    const int digit = hexDigit(at(str, index));
                    if (digit < 0) break;
                    value = value * 16 + unsigned(digit);
                    ++index;
                }
                // One escape gives one UTF-16 unit, so a character beyond the basic plane comes
                // from two escapes in a row.
                const QChar unit{char16_t(value)};
                sb.Append(QStringView(&unit, 1));
                // The index is already past the digits; the step at the foot of the loop would
                // lose a character.
                continue;
            }
            default:
                continue;  // "\x" reads on as "x"
        }
        sb.Append(QStringView(&out, 1));
        ++index;
    }
}

vb::Variant JsonParseNumber(const QString& str, int& index) {
    JsonSkipBlanks(str, index);
    const int start = index;
    for (int c = at(str, index); c >= 0; c = at(str, ++index)) {
        // For "12.5}" the run is "12.5" and the index stays on the brace. If no number character
        // was found the run is empty and toDecimal raises.
        if (!isNumberChar(c)) return toDecimal(str.mid(start - 1, index - start));
    }
    return vb::Variant();  // the text ended inside the number
}

vb::Variant JsonParseBoolean(const QString& str, int& index) {
    JsonSkipBlanks(str, index);
    const QStringView rest = QStringView(str).mid(std::max(index, 1) - 1);
    if (rest.startsWith(u"true")) {
        index += 4;
        return vb::Variant(true);
    }
    if (rest.startsWith(u"false")) {
        index += 5;
        return vb::Variant(false);
    }
    ParserState& s = state();
    s.literalFailed = true;
    // A failed literal leaves the index in place, so an outer level can meet it again: in
    // "[[tru]]" both arrays fail at position 3, and only the first failure is reported.
    if (s.lastFailedLiteral != index) {
        s.lastFailedLiteral = index;
        addError(str, QStringLiteral("Invalid Boolean at position ") + pos(index) + QStringLiteral(" : ") +
                          from(str, index));
    }
    // Only a filler: the caller sees literalFailed and discards it.
    return vb::Variant(false);
}

// A match gives the Null variant, a failure an empty one. Failed positions are shared with
// JsonParseBoolean.
vb::Variant JsonParseNull(const QString& str, int& index) {
    JsonSkipBlanks(str, index);
    if (QStringView(str).mid(std::max(index, 1) - 1).startsWith(u"null")) {
        index += 4;
        return vb::Variant::Null();
    }
    ParserState& s = state();
    s.literalFailed = true;
    if (s.lastFailedLiteral != index) {
        s.lastFailedLiteral = index;
        addError(str, QStringLiteral("Invalid null value at position ") + pos(index) + QStringLiteral(" : ") +
                          from(str, index));
    }
    return vb::Variant();
}

// Reads up to the colon and consumes it. Quotes are optional and are not kept in the key.
QString JsonParseKey(const QString& str, int& index) {
    JsonSkipBlanks(str, index);
    QString key;
    bool inDouble = false;
    bool inSingle = false;
    for (int c = at(str, index); c >= 0; c = at(str, index)) {
        const bool quoted = inDouble || inSingle;
        if ((c == '"' && !inSingle) || (c == '\'' && !inDouble)) {
            // Inside one kind of quote the other kind is an ordinary character.
            ++index;
            bool& flag = c == '"' ? inDouble : inSingle;
            flag = !flag;
            if (!flag) {
                JsonSkipBlanks(str, index);
                // A closing quote must be followed by a colon, blanks aside. The colon is not
                // consumed here; the next turn of the loop does that and returns.
                if (at(str, index) != ':') {
                    addError(str, QStringLiteral("Invalid Key at position ") + pos(index) +
                                      QStringLiteral(" : ") + key);
                    return key;
                }
            }
        } else if (c == ':') {
            ++index;
            // Inside quotes a colon belongs to the key, so "a:b" stays whole.
            if (!quoted) return key;
            key += QChar(c);
        } else if (isBlank(c) && !quoted) {
            // Unquoted blanks are dropped even between letters: my key: gives "mykey".
            ++index;
        } else {
            key += QChar(c);
            ++index;
        }
    }
    // The text ended before a colon; the object parser reports the missing brace.
    return key;
}

}  // namespace JSON
