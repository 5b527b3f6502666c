#pragma once

#include <QByteArray>
#include <QString>

namespace vb {

// Windows-1252, the code page of the suite's shared files and of Chr/Asc.
// Characters with no 1252 byte become '?'; the five undefined bytes map to the same C1 code point.
QByteArray ToCp1252(const QString& text);
QString FromCp1252(const QByteArray& bytes);
char16_t Cp1252ToUnicode(unsigned char byte);
int UnicodeToCp1252(char16_t ch);  // -1 when the character has no byte

}  // namespace vb
