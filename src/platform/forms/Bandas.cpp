#include "Bandas.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <cstring>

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

namespace {

qint64 gDirectas = 0;

bool Destino32(const QImage& img) {
    return img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32_Premultiplied;
}

// The copy written straight into the raster image the painter paints on, where it comes out as the
// painter's: whole pixels moved, no blend, no scaling, no clip of the painter's own. Each band the
// painter copies costs more in setting up than the pixels of a frame's edge. An opaque image (RGB32)
// is copied row by row; a row of one with an alpha channel that holds a pixel neither opaque nor
// (copied over) transparent is left to the painter.
bool CopiarDirecto(QPainter& p, const QRegion& region, const QImage& imagen) {
    QPaintEngine* motor = p.paintEngine();
    if (!motor || motor->type() != QPaintEngine::Raster || p.hasClipping() || p.opacity() != 1.0)
        return false;
    const QPainter::CompositionMode modo = p.compositionMode();
    if (modo != QPainter::CompositionMode_Source && modo != QPainter::CompositionMode_SourceOver)
        return false;
    QPaintDevice* dispositivo = motor->paintDevice();
    if (!dispositivo || dispositivo->devType() != QInternal::Image) return false;
    QImage& destino = *static_cast<QImage*>(dispositivo);
    // Written in place, as the painter writes it: never into pixels another image shares.
    if (!Destino32(destino) || !destino.isDetached() || destino.devicePixelRatio() != 1.0) return false;
    if (!Destino32(imagen) || imagen.devicePixelRatio() != 1.0) return false;
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return false;
    const QPoint desplazado(int(t.dx()), int(t.dy()));
    QRegion enDestino = (region & imagen.rect()).translated(desplazado) & destino.rect();
    const QRegion sistema = motor->systemClip();
    if (!sistema.isEmpty()) enDestino &= sistema;
    const bool sobre = modo == QPainter::CompositionMode_SourceOver;
    // Every pixel as it is: an opaque image's, or any over an image of the same format.
    const bool entera =
        imagen.format() == QImage::Format_RGB32 || (!sobre && imagen.format() == destino.format());
    const bool rgb32 = destino.format() == QImage::Format_RGB32;
    for (const QRect& r : enDestino) {
        const int ancho = r.width();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QRgb* o = reinterpret_cast<const QRgb*>(imagen.constScanLine(y - desplazado.y())) +
                            (r.left() - desplazado.x());
            QRgb* d = reinterpret_cast<QRgb*>(destino.scanLine(y)) + r.left();
            if (entera) {
                std::memcpy(d, o, size_t(ancho) * sizeof(QRgb));
                continue;
            }
            bool propia = false;  // a pixel only the painter blends as it does
            for (int x = 0; x < ancho; ++x) {
                const uint a = qAlpha(o[x]);
                if (a == 255)
                    d[x] = o[x];
                else if (a != 0 || (!sobre && rgb32))
                    propia = true;
                else if (!sobre)
                    d[x] = o[x];
            }
            if (propia) {
                const QRect fila(r.left() - desplazado.x(), y - desplazado.y(), ancho, 1);
                p.drawImage(fila, imagen, fila);
            }
        }
    }
    ++gDirectas;
    return true;
}

}  // namespace

qint64 CopiasDirectas() {
    return gDirectas;
}

void CopiarEnBandas(QPainter& p, const QRegion& region, const QImage& imagen) {
    if (CopiarDirecto(p, region, imagen)) return;
    for (const QRect& r : region)
        for (int y = r.top(); y <= r.bottom(); y += kFilasPorBanda) {
            const QRect banda(r.left(), y, r.width(), qMin(kFilasPorBanda, r.bottom() - y + 1));
            p.drawImage(banda, imagen, banda);
        }
}

}  // namespace vb
