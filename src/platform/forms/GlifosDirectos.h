#pragma once

#include <QRawFont>
#include <QRgb>
#include <QtGlobal>
#include <vector>

class QColor;
class QImage;
class QPainter;
class QPointF;
class QRect;

namespace vb {

// Glyphs put straight into the raster image a widget paints on, each one's coverage kept once per
// sub-pixel position and blended as the raster engine blends it: the painter looks every glyph up
// and blends it through its generic path, which is most of what a cell's text costs.
class GlifosDirectos {
public:
    explicit GlifosDirectos(const QRawFont& raw);

    // Draws the glyphs at origen + pos[i] (logical coordinates) in `color`, clipped to `recorte`
    // and to what the painter may paint. False, having drawn nothing, wherever the result could
    // differ from the painter's own: then the caller draws them through the painter.
    bool Dibujar(QPainter* p, const quint32* glifos, const QPointF* pos, int n, const QPointF& origen,
                 const QColor& color, const QRect& recorte);

    // Off: every glyph goes through the painter (to compare both ways).
    static void Activar(bool on);
    // Off: a glyph's rows are blended four pixels at a time, also where the processor takes eight (to
    // compare both ways).
    static void DeOcho(bool on);
    // Runs drawn this way since the start (tests check the way was taken).
    static qint64 Dibujados();

private:
    struct Mascara {
        int ox = 0;  // where the coverage's top left lies from the glyph's pixel
        int oy = 0;
        int w = 0;
        int h = 0;
        int paso = 0;  // a row of coverage, w and then none up to a multiple of four
        std::vector<uchar> cobertura;
    };
    const Mascara& mascara(quint32 glifo, int k);
    bool verificado(int formato);
    // Blends the glyphs, their 26.6 device positions given, into `img` within `recorte` (device).
    void mezclar(QImage& img, const quint32* glifos, const int* x64, const int* y64, int n, QRgb color,
                 const QRect& recorte);

    QRawFont raw_;
    std::vector<int> indice_;  // glyph * 5 + sub-pixel position -> 1 + index in mascaras_
    std::vector<Mascara> mascaras_;
    signed char estado_[2] = {0, 0};  // per image format: 0 not checked, 1 exact, -1 not this way
    QRgb color_ = 0;
    bool tintaLista_ = false;
    quint32 tinta_[256] = {};  // the colour by each coverage
};

}  // namespace vb
