#pragma once

#include "KeptCache.h"

#include <QHash>
#include <QImage>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <vector>

namespace vb {

// Cells drawn as the style draws an item view's cell, but each text put down from a prepared layout
// kept by text: the style lays a cell's text out twice on every paint, which was most of the cost of
// painting a page or an entry's new lines.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(QObject* parent = nullptr);
    ~CellDelegate() override;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Plain texts are put down glyph by glyph from what each character and each pair of them measured
    // once per font; off, every text goes through its shaped layout. Both draw the same pixels: the
    // switch lets that be compared.
    static void SetGlyphTable(bool on);
    static bool GlyphTable();
    // Texts drawn from the table so far.
    static qint64 DrawnFromTable();
    // Panels of selected or current cells drawn from the image kept of them so far.
    static qint64 PanelsKeptDrawn();

    // Fills `opt` for a cell of a flex grid as initStyleOption would, its text left in `text`
    // (valid until the grid's texts change): false, having changed nothing, for any other cell, and
    // for every cell while the glyph table is off.
    bool deLaGrilla(QStyleOptionViewItem* opt, const QModelIndex& index, QStringView& text) const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // Where a cell's text goes, for cells of one shape and state: where the whole cell is the text's,
    // the style places it by the cell's size alone, and asking it costs a look through its rules per
    // cell. Forgotten when the view's style or sheet changes.
    struct Forma {
        QSize tamano;
        int estado;
        int rasgos;
        int direccion;
        int posicion;
        int decoracion;
        int alineado;
        bool operator==(const Forma&) const = default;
    };
    struct Caja {
        Forma forma;
        QRect texto;  // relative to the cell's top left, margins taken off
    };
    QRect cajaTexto(const QStyleOptionViewItem& opt, const QStyle* style, const QWidget* w) const;
    mutable std::vector<Caja> cajas_;

    // A selected or current cell's panel (its selection and focus frame) as the style drew it, kept
    // by the cell's size, state, palette and font: the style lays the cell out three times and strokes
    // a rounded frame on every paint. A panel that lets what is under it show is not kept (null).
    // Forgotten when the view's style or sheet changes.
    struct Panel {
        QSize tamano;
        int estado;
        int rasgos;
        int direccion;
        int posicion;
        bool decoracion;
        qint64 paleta;
        quint64 fondo;
        int fondoForma;
        int pistas;
        QFont fuente;
        bool operator==(const Panel&) const = default;
    };
    struct Pintado {
        Panel panel;
        QImage imagen;
    };
    // True when drawn from what was kept.
    bool panelGuardado(QPainter* p, const QStyleOptionViewItem& opt, const QStyle* style,
                       const QWidget* w) const;
    mutable std::vector<Pintado> paneles_;

    // The option a cell is painted from, kept from one cell to the next: copying one builds a default
    // font and its metrics before taking the other's.
    void pintar(QPainter* p, QStyleOptionViewItem& opt, const QModelIndex& index) const;
    mutable QStyleOptionViewItem opcion_;
    mutable bool enUso_ = false;

    // Texts in the grid's own font are kept, a bounded number: a page turn brings thousands of new
    // texts, of which a screenful is drawn. A bold cell's is laid out when drawn.
    const QStaticText* preparado(const QString& text, const QFont& font, const QWidget* w,
                                 QStaticText& suelto) const;
    mutable KeptCache<QString, QStaticText> cache_{4096};
    mutable QFont fuente_;
};

}  // namespace vb
