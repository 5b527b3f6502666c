#pragma once

#include <QString>

class QLineEdit;

namespace vb {

// `text` without the characters no statement can carry: a NUL ends the statement where the database
// client reads it, so a literal holding one is cut open and the server answers "Unclosed quotation
// mark". A NUL shows as nothing, so the text the person sees is the text kept.
QString StorableText(const QString& text);

// Keeps such characters out of `box` however they come: typed, pasted, dropped or set by the
// program. The box's maximum length still cuts what comes in first, as for any text too long for
// it. The box must have no validator of its own.
void KeepTextStorable(QLineEdit* box);

}  // namespace vb
