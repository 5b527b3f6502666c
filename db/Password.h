#pragma once

#include <QString>

namespace vq::demo {

// The reversible encoding the suite stores passwords in (TA_USUARIOS.Password, the INI's
// encoded keys, BASES.TXT): the utility library's Encriptar, so the program reads the demo's
// users as it reads the suite's.
QString Encriptar(const QString& text);

// Inverse of Encriptar. A text that is not a valid encoding comes back unchanged.
QString Desencriptar(const QString& text);

}  // namespace vq::demo
