#include "GlifosDirectos.h"

#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define VQ_FILAS_AVX2 1
#endif

namespace vb {

namespace {

bool gActivo = true;
qint64 gDibujados = 0;

// The raster engine's product of a pixel's four channels by an alpha, rounded its way.
inline quint32 ByteMul(quint32 x, quint32 a) {
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return quint32(t) | quint32(t >> 24);
}

// Positions as the painter takes them: 64ths of a pixel, the fraction cut off.
inline int Fijo(qreal v) {
    return int(v * 64.0);
}

int Formato(const QImage& img) {
    switch (img.format()) {
        case QImage::Format_RGB32:
            return 0;
        case QImage::Format_ARGB32_Premultiplied:
            return 1;
        default:
            return -1;
    }
}

}  // namespace

GlifosDirectos::GlifosDirectos(const QRawFont& raw) : raw_(raw) {}

void GlifosDirectos::Activar(bool on) {
    gActivo = on;
}

qint64 GlifosDirectos::Dibujados() {
    return gDibujados;
}

const GlifosDirectos::Mascara& GlifosDirectos::mascara(quint32 glifo, int k) {
    const size_t i = size_t(glifo) * 5 + size_t(k);
    if (i >= indice_.size()) indice_.resize(i + 64, 0);
    if (indice_[i]) return mascaras_[size_t(indice_[i] - 1)];
    // The painter's own coverage of the glyph at this sub-pixel position: drawn in opaque white on
    // nothing, each pixel's alpha is the coverage the engine blends with.
    const int em = qMax(8, int(std::ceil(raw_.pixelSize())));
    const int x0 = 2 * em + 4;
    const int y0 = 2 * em + 4;
    QImage img(2 * x0, 2 * y0, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter q(&img);
        q.setPen(Qt::white);
        QGlyphRun run;
        run.setRawFont(raw_);
        const QPointF origen(0, 0);
        run.setRawData(&glifo, &origen, 1);
        // k quarters, the last a pixel: where the engine rounds a fraction of 63/64 up.
        q.drawGlyphRun(QPointF(x0 + (k < 4 ? k * 16 : 63) / 64.0, y0), run);
    }
    Mascara m;
    const int ancho = img.width();
    const int alto = img.height();
    int izq = ancho, der = -1, arr = alto, aba = -1;
    for (int y = 0; y < alto; ++y) {
        const QRgb* fila = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < ancho; ++x) {
            if (!qAlpha(fila[x])) continue;
            izq = qMin(izq, x);
            der = qMax(der, x);
            arr = qMin(arr, y);
            aba = qMax(aba, y);
        }
    }
    if (der >= 0) {
        m.ox = izq - x0;
        m.oy = arr - y0;
        m.w = der - izq + 1;
        m.h = aba - arr + 1;
        // Rows padded with no coverage to whole groups of four pixels, which blend as they were.
        m.paso = (m.w + 3) & ~3;
        m.cobertura.assign(size_t(m.paso) * size_t(m.h), 0);
        for (int y = 0; y < m.h; ++y) {
            const QRgb* fila = reinterpret_cast<const QRgb*>(img.constScanLine(arr + y));
            for (int x = 0; x < m.w; ++x) m.cobertura[size_t(y * m.paso + x)] = uchar(qAlpha(fila[izq + x]));
        }
    }
    mascaras_.push_back(std::move(m));
    indice_[i] = int(mascaras_.size());
    return mascaras_.back();
}

namespace {

// One row of a glyph: each pixel is its colour by the coverage plus what was there by the rest,
// which leaves an uncovered pixel as it was and makes a covered one the colour.
void MezclarFila(quint32* d, const uchar* c, int n, const quint32* tinta) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i cero = _mm_setzero_si128();
    const __m128i redondeo = _mm_set1_epi16(0x80);
    const __m128i lleno = _mm_set1_epi16(255);
    for (; i + 4 <= n; i += 4) {
        quint32 cuatro;
        std::memcpy(&cuatro, c + i, 4);
        if (!cuatro) continue;
        const __m128i s =
            _mm_set_epi32(int(tinta[c[i + 3]]), int(tinta[c[i + 2]]), int(tinta[c[i + 1]]), int(tinta[c[i]]));
        __m128i a = _mm_cvtsi32_si128(int(cuatro));
        a = _mm_unpacklo_epi8(a, a);
        a = _mm_unpacklo_epi16(a, a);  // each coverage over its pixel's four channels
        const __m128i restoBajo = _mm_sub_epi16(lleno, _mm_unpacklo_epi8(a, cero));
        const __m128i restoAlto = _mm_sub_epi16(lleno, _mm_unpackhi_epi8(a, cero));
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i bajo = _mm_mullo_epi16(_mm_unpacklo_epi8(dst, cero), restoBajo);
        __m128i alto = _mm_mullo_epi16(_mm_unpackhi_epi8(dst, cero), restoAlto);
        bajo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(bajo, _mm_srli_epi16(bajo, 8)), redondeo), 8);
        alto = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(alto, _mm_srli_epi16(alto, 8)), redondeo), 8);
        // Added as whole pixels, as the engine adds them.
        const __m128i r = _mm_add_epi32(_mm_packus_epi16(bajo, alto), s);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), r);
    }
#endif
    for (; i < n; ++i) {
        const quint32 a = c[i];
        if (a) d[i] = tinta[a] + ByteMul(d[i], 255 - a);
    }
}

// A glyph's rows, `n` pixels each, into an image whose rows are `linea` bytes apart.
using Filas = void (*)(uchar* d, qsizetype linea, const uchar* c, int paso, int filas, int n, quint32 color,
                       const quint32* tinta);

void FilasDeCuatro(uchar* d, qsizetype linea, const uchar* c, int paso, int filas, int n, quint32 /*color*/,
                   const quint32* tinta) {
    for (int y = 0; y < filas; ++y)
        MezclarFila(reinterpret_cast<quint32*>(d + qsizetype(y) * linea), c + qsizetype(y) * paso, n, tinta);
}

#if defined(VQ_FILAS_AVX2)
__attribute__((target("avx2"))) inline __m256i Redondear(__m256i t) {
    const __m256i redondeo = _mm256_set1_epi16(0x80);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), redondeo), 8);
}

// Eight pixels at a time, the same sums: the colour's part is ByteMul(color, a) worked out in place
// rather than looked up, and the two parts never carry (each channel's sum is at most 255).
__attribute__((target("avx2"))) void FilasDeOcho(uchar* d0, qsizetype linea, const uchar* c0, int paso,
                                                 int filas, int n, quint32 color, const quint32* tinta) {
    const __m256i cero = _mm256_setzero_si256();
    const __m256i lleno = _mm256_set1_epi16(255);
    const __m256i tinte = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(color)), cero);
    // Each coverage over its pixel's four channels: the first four in the low half, the rest high.
    const __m256i repartir = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5,
                                              5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
    for (int y = 0; y < filas; ++y) {
        quint32* d = reinterpret_cast<quint32*>(d0 + qsizetype(y) * linea);
        const uchar* c = c0 + qsizetype(y) * paso;
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            quint64 ocho;
            std::memcpy(&ocho, c + i, 8);
            if (!ocho) continue;
            const __m256i a = _mm256_shuffle_epi8(_mm256_set1_epi64x(qint64(ocho)), repartir);
            const __m256i aBajo = _mm256_unpacklo_epi8(a, cero);
            const __m256i aAlto = _mm256_unpackhi_epi8(a, cero);
            const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
            const __m256i bajo =
                _mm256_add_epi16(Redondear(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dst, cero),
                                                              _mm256_sub_epi16(lleno, aBajo))),
                                 Redondear(_mm256_mullo_epi16(tinte, aBajo)));
            const __m256i alto =
                _mm256_add_epi16(Redondear(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dst, cero),
                                                              _mm256_sub_epi16(lleno, aAlto))),
                                 Redondear(_mm256_mullo_epi16(tinte, aAlto)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(bajo, alto));
        }
        if (i < n) MezclarFila(d + i, c + i, n - i, tinta);
    }
}
#endif

Filas FilasDelProcesador() {
#if defined(VQ_FILAS_AVX2)
    if (__builtin_cpu_supports("avx2")) return FilasDeOcho;
#endif
    return FilasDeCuatro;
}

bool gOcho = true;

}  // namespace

void GlifosDirectos::DeOcho(bool on) {
    gOcho = on;
}

void GlifosDirectos::mezclar(QImage& img, const quint32* glifos, const int* x64, const int* y64, int n,
                             QRgb color, const QRect& recorte) {
    const QRect zona = recorte & img.rect();
    if (zona.isEmpty()) return;
    // The colour by each coverage; opaque, so what is left of the pixel is the coverage's rest.
    if (color != color_ || !tintaLista_) {
        for (quint32 a = 0; a < 256; ++a) tinta_[a] = ByteMul(color, a);
        color_ = color;
        tintaLista_ = true;
    }
    static const Filas delProcesador = FilasDelProcesador();
    const Filas filas = gOcho ? delProcesador : FilasDeCuatro;
    uchar* bits = const_cast<uchar*>(img.constBits());  // no detach while a painter holds the image
    const qsizetype linea = img.bytesPerLine();
    for (int g = 0; g < n; ++g) {
        // The engine's sub-pixel position: the fraction and one 64th, in quarters (4: a whole pixel).
        const Mascara& m = mascara(glifos[g], ((x64[g] & 63) + 1) >> 4);
        if (m.cobertura.empty()) continue;
        const int gx = (x64[g] >> 6) + m.ox;
        const int gy = ((y64[g] + 32) >> 6) + m.oy;
        const int x1 = qMax(gx, zona.left()), x2 = qMin(gx + m.w - 1, zona.right());
        const int y1 = qMax(gy, zona.top()), y2 = qMin(gy + m.h - 1, zona.bottom());
        if (x1 > x2) continue;
        // A row's last group of four goes whole where the glyph is not cut on the right and its
        // padding and the image's row allow: the pixels past the glyph are blended with no
        // coverage, and so written as they were.
        int ancho = x2 - x1 + 1;
        const int entero = (ancho + 3) & ~3;
        if (x2 == gx + m.w - 1 && (x1 - gx) + entero <= m.paso && x1 + entero <= img.width()) ancho = entero;
        filas(bits + qsizetype(y1) * linea + qsizetype(x1) * 4, linea,
              m.cobertura.data() + size_t((y1 - gy) * m.paso + (x1 - gx)), m.paso, y2 - y1 + 1, ancho, color,
              tinta_);
    }
}

// Once per image format: a line of glyphs at every sub-pixel position over backgrounds of every
// shade, both ways; any pixel apart and this font is left to the painter.
bool GlifosDirectos::verificado(int formato) {
    if (estado_[formato]) return estado_[formato] > 0;
    estado_[formato] = -1;
    const QList<quint32> glifos = raw_.glyphIndexesForString(QStringLiteral("Hg0,9\u00e1\u00d1|Wjf%&@Qy"));
    if (glifos.isEmpty() || glifos.contains(0)) return false;
    const QImage::Format f = formato ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const int alto = qMax(24, int(std::ceil(raw_.ascent() + raw_.descent())) + 8);
    const QList<QPointF> avances = raw_.advancesForGlyphIndexes(glifos);
    qreal ancho = 8;
    for (const QPointF& a : avances) ancho += a.x() + 1;
    QImage fondo(int(ancho) + 16, 2 * alto, f);
    const QRgb tonos[] = {0xffffffff, 0xff000000, 0xff808080, 0xff3070c0, 0xffe8e8c0, 0xff20a040, 0xffc03030};
    for (int x = 0; x < fondo.width(); ++x)
        for (int y = 0; y < fondo.height(); ++y)
            reinterpret_cast<QRgb*>(fondo.scanLine(y))[x] = tonos[(x / 3 + y / 5) % 7];
    const qreal fracciones[] = {0, 0.249, 0.25, 0.4999, 0.5, 0.74, 0.751, 0.999, 0.13, 0.62};
    std::vector<QPointF> pos;
    qreal x = 4;
    for (int i = 0; i < glifos.size(); ++i) {
        pos.emplace_back(std::floor(x) + fracciones[i % 10], 0);
        x += avances[i].x() + 1;
    }
    QImage suyo = fondo;
    QImage mio = fondo;
    mio.detach();
    const QColor colores[] = {QColor(0, 0, 0), QColor(200, 30, 90)};
    std::vector<int> x64(pos.size()), y64(pos.size());
    for (int c = 0; c < 2; ++c) {
        const qreal base = alto * c + raw_.ascent() + 2;
        {
            QPainter q(&suyo);
            q.setPen(colores[c]);
            QGlyphRun run;
            run.setRawFont(raw_);
            run.setRawData(glifos.constData(), pos.data(), int(glifos.size()));
            q.drawGlyphRun(QPointF(0, base), run);
        }
        for (size_t i = 0; i < pos.size(); ++i) {
            x64[i] = Fijo(pos[i].x());
            y64[i] = Fijo(base);
        }
        mezclar(mio, glifos.constData(), x64.data(), y64.data(), int(glifos.size()), colores[c].rgba(),
                mio.rect());
    }
    if (suyo != mio) return false;
    estado_[formato] = 1;
    return true;
}

bool GlifosDirectos::Dibujar(QPainter* p, const quint32* glifos, const QPointF* pos, int n,
                             const QPointF& origen, const QColor& color, const QRect& recorte) {
    if (!gActivo || n <= 0 || color.alpha() != 255) return false;
    QPaintEngine* motor = p->paintEngine();
    if (!motor || motor->type() != QPaintEngine::Raster || p->hasClipping() || p->opacity() != 1.0 ||
        p->compositionMode() != QPainter::CompositionMode_SourceOver ||
        p->transform().type() != QTransform::TxNone ||
        (p->renderHints() & QPainter::VerticalSubpixelPositioning))
        return false;
    QPaintDevice* dispositivo = motor->paintDevice();
    if (!dispositivo || dispositivo->devType() != QInternal::Image) return false;
    QImage& img = *static_cast<QImage*>(dispositivo);
    const int formato = Formato(img);
    // Written in place, as the painter writes it: never into pixels another image shares.
    if (!img.isDetached()) return false;
    if (formato < 0 || img.devicePixelRatio() != 1.0) return false;
    const QTransform dt = p->deviceTransform();
    if (dt.type() > QTransform::TxTranslate || dt.dx() != std::floor(dt.dx()) ||
        dt.dy() != std::floor(dt.dy()))
        return false;
    if (!verificado(formato)) return false;
    const int dx = int(dt.dx());
    const int dy = int(dt.dy());
    // The painter cuts the fraction toward zero: a glyph left of or above the origin is left to it.
    constexpr int kMax = 256;
    if (n > kMax) return false;
    int x64[kMax];
    int y64[kMax];
    for (int i = 0; i < n; ++i) {
        const qreal x = origen.x() + pos[i].x();
        const qreal y = origen.y() + pos[i].y();
        if (x < 0 || y < 0) return false;
        x64[i] = Fijo(x) + dx * 64;
        y64[i] = Fijo(y) + dy * 64;
    }
    const QRect enDispositivo = recorte.translated(dx, dy);
    const QRegion sistema = motor->systemClip();
    if (sistema.isEmpty()) {
        mezclar(img, glifos, x64, y64, n, color.rgba(), enDispositivo);
    } else {
        for (const QRect& r : sistema) mezclar(img, glifos, x64, y64, n, color.rgba(), r & enDispositivo);
    }
    ++gDibujados;
    return true;
}

}  // namespace vb
