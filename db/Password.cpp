/*
 * Both directions go through a temporary ClsFunciones object, so the encoding itself lives in that
 * class alone.
 */
#include "Password.h"

#include "ClsFunciones.h"
#include "VbError.h"

namespace vq::demo {

QString Encriptar(const QString& text) {
    return ClsFunciones().Encriptar(text);
}

QString Desencriptar(const QString& text) {
    try {
        return ClsFunciones().Desencriptar(text);
    } catch (const vb::VbError&) {
        // Only a VbError counts as "not an encoding"; other exceptions still reach the caller.
        return text;
    }
}

}  // namespace vq::demo
