#pragma once

#include <QHash>
#include <QPointF>
#include <QRawFont>
#include <QStringView>
#include <array>
#include <memory>
#include <vector>

class QColor;
class QPainter;
class QRect;

namespace vb {

class GlifosDirectos;

// Plain text put down glyph by glyph from what each character and each pair of them measured once
// per font, in 64ths of a pixel as the text engine places them: the same pixels as the text laid
// out, without shaping it on every paint.
class TablaGlifos {
public:
    TablaGlifos();
    ~TablaGlifos();

    // The process's table: the grids and labels of every form mostly share their fonts, and each
    // character and pair is measured once for all of them. Only painting uses it, on the GUI thread.
    static TablaGlifos& Comun();

    // Measures `text` as one line in `font`: true when each of its characters and pairs maps to one
    // glyph the way the text engine would place them; then Ancho() is its width, blanks included.
    bool Medir(QStringView text, const QFont& font);
    // The same for one more line of a text, its baseline `y` below the first's: what Medir and
    // Agregar measured since is drawn together.
    bool Agregar(QStringView text, const QFont& font, qreal y);
    qreal Ancho() const { return ancho_ / 64.0; }
    // Of the font last measured: the line's top to its baseline, and its height (ascent and descent).
    qreal Base() const;
    qreal AltoLinea() const;
    qreal Interlineado() const;  // the font's leading
    // Draws what Medir (and Agregar) measured last, its baseline's left end at `origen`.
    void Dibujar(QPainter* p, const QPointF& origen) const;
    // Measures `text` to be drawn by `p` aligned in `caja` (a line `alto` high): true when it can be
    // drawn from the table and fits, with its baseline's left end in `origen`.
    bool Colocar(const QPainter* p, QStringView text, const QFont& font, const QRect& caja,
                 Qt::Alignment alineado, int alto, QPointF& origen);
    // What Medir (and Agregar) measured last, its baseline's left end at `origen`, straight into the
    // image the painter paints on, in `color`, cut to `recorte`: true when drawn; false, having drawn
    // nothing, where only the painter can draw it exactly.
    bool DibujarDirecto(QPainter* p, const QPointF& origen, const QColor& color, const QRect& recorte);
    // The table is measured in the layout's own pixels: a scaled painter (a high-density screen) lays
    // text out at its size, so it keeps the layout.
    static bool Sirve(const QPainter* p);
    // Fonts measured so far, in the whole process (a font measured again counts again).
    static qint64 TablasMedidas();

private:
    struct Tabla {
        QFont font;
        QRawFont raw;
        int base = 0;  // baseline below the text's top
        int alto = 0;  // ascent and descent
        qreal interlineado = 0;
        struct Car {
            quint32 glyph = 0;
            int avance = 0;
            signed char estado = 0;  // 0 not measured yet, 1 usable, -1 never drawn this way
        };
        std::array<Car, 0x250> cars{};
        QHash<quint32, int> pasos;  // pair (first << 16 | second): distance between the two glyphs
        std::vector<int> pasosAscii;  // the same, of two ASCII characters, by (first, second)
        std::unique_ptr<GlifosDirectos> directos;
    };
    Tabla* tabla(const QFont& font);
    const Tabla::Car* caracter(Tabla& t, char16_t c);
    bool paso(Tabla& t, char16_t a, char16_t b, int& distancia);

    std::vector<std::unique_ptr<Tabla>> tablas_;
    Tabla* actual_ = nullptr;
    std::vector<quint32> glifos_;
    std::vector<QPointF> posiciones_;
    int ancho_ = 0;
};

}  // namespace vb
