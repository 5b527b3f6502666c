#pragma once

#include "VbError.h"

#include <QImage>
#include <QRect>
#include <QtGlobal>
#include <exception>

namespace vb {
class PictureBox;
}

// Helpers shared by the files of the command bar.
namespace utiltv {

// Runs one statement of a procedure that ignores its errors.
template <class F>
void intentar(F&& paso) {
    try {
        paso();
    } catch (const std::exception&) {
    }
}

constexpr qint32 rgb(int r, int g, int b) {
    return r + 256 * g + 65536 * b;
}

inline int rojo(qint32 c) {
    return c & 255;
}
inline int verde(qint32 c) {
    return (c / 256) & 255;
}
inline int azul(qint32 c) {
    return (c / 65536) & 255;
}

// The bar's own picture for built-in icon slot 0..18, px pixels square; a null image otherwise.
QImage IconoIntegrado(int slot, int px);

// Paints `imagen` at its own size, centred in `caja` (pixels) of `destino`.
void PintarCentrada(vb::PictureBox& destino, const QImage& imagen, const QRect& caja);

}  // namespace utiltv
