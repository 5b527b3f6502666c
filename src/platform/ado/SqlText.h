#pragma once

#include <QString>
#include <QStringList>

namespace vb::ado::sqltext {

// Text operations on a statement that see only its code: quoted literals ('...' with '' inside),
// bracketed names ([...]) and "quoted" names are passed over, so text a user typed into a literal
// is never found, cut or replaced. An unterminated quote or bracket runs to the end of the text.
// Searches ignore case; positions are 0-based, -1 when absent.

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
