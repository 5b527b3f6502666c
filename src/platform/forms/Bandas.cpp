#include "Bandas.h"

#include <QImage>
#include <QPainter>

namespace vb {

namespace {

constexpr int kBanda = kFilasPorBanda;
bool gBandas = true;

}  // namespace

void SetPintarEnBandas(bool on) {
    gBandas = on;
}

bool PintaEnBandas() {
    return gBandas;
}

void PintarEnBandas(QPainter& p, const QRegion& region, const std::function<void()>& dibujar) {
    if (!gBandas) {
        dibujar();
        return;
    }
    p.save();
    // Each band lies within one rect of the region: the engine keeps it a plain rect clip, which is
    // what lets it cut the drawing to the band's rows before it blends them.
    for (const QRect& r : region)
        for (int y = r.top(); y <= r.bottom(); y += kBanda) {
            p.setClipRect(QRect(r.left(), y, r.width(), qMin(kBanda, r.bottom() - y + 1)));
            dibujar();
        }
    p.restore();
}

void CopiarEnBandas(QPainter& p, const QRegion& region, const QImage& imagen) {
    for (const QRect& r : region)
        for (int y = r.top(); y <= r.bottom(); y += kFilasPorBanda) {
            const QRect banda(r.left(), y, r.width(), qMin(kFilasPorBanda, r.bottom() - y + 1));
            p.drawImage(banda, imagen, banda);
        }
}

}  // namespace vb
