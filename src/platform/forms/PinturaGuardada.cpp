/*
 * Finds out whether a widget's paint can be done by moving pixels directly in its raster target,
 * and compares or copies such pixels row by row. LienzoDe() opens a painter to inspect the target
 * and returns a null image when a condition fails. The two pixel functions need both images in the
 * same format and the region inside both.
 */
#include "PinturaGuardada.h"

#include "Bandas.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <QWidget>
#include <cmath>
#include <cstring>

namespace vb {

Lienzo LienzoDe(QWidget& w, const QRegion& pedida, bool admite) {
    Lienzo l;
    if (!admite || !PintaEnBandas() || w.graphicsEffect()) return l;
    QPainter p(&w);
    QPaintEngine* motor = p.paintEngine();
    if (!motor || motor->type() != QPaintEngine::Raster || !motor->paintDevice() ||
        motor->paintDevice()->devType() != QInternal::Image || p.hasClipping() || p.opacity() != 1.0 ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver || w.devicePixelRatio() != 1)
        return l;
    const QTransform t = p.deviceTransform();
    auto* imagen = static_cast<QImage*>(motor->paintDevice());
    // scanLine() on a shared image would first copy its data, and whole-byte pixels are what the
    // byte-wise comparison and copy can address.
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()) ||
        !imagen->isDetached() || imagen->devicePixelRatio() != 1.0 || imagen->depth() < 8 ||
        imagen->depth() % 8 != 0)
        return l;
    l.origen = QPoint(int(t.dx()), int(t.dy()));
    l.tam = w.size();
    l.region = pedida.translated(l.origen) & imagen->rect() & QRect(l.origen, l.tam);
    // An empty system clip is taken as no limit, not as nothing to paint.
    const QRegion sistema = motor->systemClip();
    if (!sistema.isEmpty()) l.region &= sistema;
    l.pedida = l.region.translated(-l.origen);
    l.imagen = imagen;
    return l;
}

bool MismosPixeles(const QImage& img, const QImage& kept, const QPoint& origen, const QRegion& region) {
    // At 32 bits a pixel takes 4 bytes, so a rectangle 10 wide compares 40 bytes per row. With
    // origen (10, 20), pixel (15, 25) of img is matched with (5, 5) of kept.
    const int px = img.depth() / 8;
    for (const QRect& r : region) {
        const size_t bytes = size_t(r.width() * px);
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (std::memcmp(img.constScanLine(y) + r.left() * px,
                            kept.constScanLine(y - origen.y()) + (r.left() - origen.x()) * px, bytes) != 0)
                return false;
    }
    return true;
}

void CopiarPixeles(QImage& img, const QImage& kept, const QPoint& origen, const QRegion& region) {
    const int px = img.depth() / 8;
    for (const QRect& r : region) {
        const size_t bytes = size_t(r.width() * px);
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(img.scanLine(y) + r.left() * px,
                        kept.constScanLine(y - origen.y()) + (r.left() - origen.x()) * px, bytes);
    }
}

}  // namespace vb
