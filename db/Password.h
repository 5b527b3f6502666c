#pragma once

#include <QString>

namespace vq::demo {

// The reversible encoding the suite stores passwords in (TA_USUARIOS.Password, the INI's
// encoded keys, BASES.TXT): each UTF-16 unit, mixed with a key that depends on its position,
// written as four upper-case hex digits. The output holds only [0-9A-F], so it survives INI
// files, comma-separated lines and SQL literals unchanged.
QString Encriptar(const QString& text);

// Inverse of Encriptar. A text that is not a valid encoding (length not a multiple of four,
// or a character outside [0-9A-Fa-f]) comes back unchanged.
QString Desencriptar(const QString& text);

}  // namespace vq::demo
