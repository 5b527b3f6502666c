#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vb::ado::sqltext {

// What a stretch of a statement is, read as the server's lexer reads it.
enum class Piece { Code, Literal, Name, Comment };

// Calls `piece(kind, begin, end)` for the stretches that make up `sql`, in order and end to end:
// '...' literals ('' inside), [bracketed] and "quoted" names (the closing character doubled
// inside), -- comments to the end of their line and /* */ comments, which nest; the rest is code.
// A quote, bracket or comment left open runs to the end of the text.
void Scan(const QString& sql, const std::function<void(Piece kind, int begin, int end)>& piece);

// Text operations on a statement that see only its code: literals, quoted names and comments are
// passed over, so text a user typed into a literal, or an apostrophe in a name or a comment, is
// never found, cut or replaced. Searches ignore case; positions are 0-based, -1 when absent.

// Where `what` starts in code at or after `from`; with `topLevel`, only outside parentheses.
int IndexOf(const QString& sql, const QString& what, int from = 0, bool topLevel = false);
inline bool Contains(const QString& sql, const QString& what) {
    return IndexOf(sql, what) >= 0;
}
// Where `word` (one or more words, e.g. "order by") starts in code at or after `from`, standing
// alone: no letter, digit, "_", "@", "#" or "$" touches it on either side. With `topLevel`, only
// outside parentheses.
int IndexOfWord(const QString& sql, const QString& word, int from = 0, bool topLevel = false);
inline bool ContainsWord(const QString& sql, const QString& word) {
    return IndexOfWord(sql, word) >= 0;
}
// Every occurrence of `what` in code replaced by `with`.
QString Replace(const QString& sql, const QString& what, const QString& with);
// The first occurrence of `what` in code removed.
QString RemoveFirst(const QString& sql, const QString& what);
// The ")" that closes the "(" at `open`; -1 when it is not closed.
int MatchingParenthesis(const QString& sql, int open);
// Pieces between the `separator` characters that stand in code outside parentheses.
QStringList SplitTopLevel(const QString& sql, QChar separator);

}  // namespace vb::ado::sqltext
