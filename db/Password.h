#pragma once

#include <QString>

namespace vq::demo {

// Passwords are stored as the program reads them back (TA_USUARIOS.Password): with the utility
// library's encoding, so the demo users log in through the program's own road.
QString Encriptar(const QString& text);

// Inverse of Encriptar. A text that is not a valid encoding comes back unchanged.
QString Desencriptar(const QString& text);

}  // namespace vq::demo
