#include "Cabecera.h"

#include "CellDelegate.h"
#include "TablaGlifos.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionHeaderV2>

namespace vb {

namespace {

qint64 gRotulos = 0;

constexpr Qt::Alignment kHorizontal = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify;

}  // namespace

qint64 Cabecera::RotulosDeTabla() {
    return gRotulos;
}

// Each cell's colours come as a palette made anew for it on every paint, and the style keeps what it
// drew for a cell by its palette's key: every paint drew every cell again and filled the style's
// cache with copies. A cell's palette of the same colours as one drawn before takes that one's key,
// so the style's drawing is reused.
void Cabecera::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    QPalette& p = option->palette;
    for (const QPalette& antes : paletas_)
        if (antes.currentColorGroup() == p.currentColorGroup() && antes == p) {
            p = antes;
            return;
        }
    if (paletas_.size() >= 16) paletas_.clear();
    paletas_.push_back(p);
}

// The labels are drawn as the application's own style draws them: no style set on a widget, no proxy
// over the style, and no style sheet but the view's own.
bool Cabecera::sinHojas() const {
    if (!qApp->styleSheet().isEmpty() || qobject_cast<const QProxyStyle*>(QApplication::style()))
        return false;
    if (!viewport()->styleSheet().isEmpty() || viewport()->testAttribute(Qt::WA_SetStyle)) return false;
    for (const QWidget* w = this; w; w = w->parentWidget()) {
        if (w->testAttribute(Qt::WA_SetStyle)) return false;
        const QString hoja = w->styleSheet();
        if (!hoja.isEmpty() && (w != parentWidget() || hoja != hojaVista_)) return false;
    }
    return true;
}

void Cabecera::paintEvent(QPaintEvent* event) {
    deTabla_ = CellDelegate::GlyphTable() && layoutDirection() == Qt::LeftToRight &&
               viewport()->font() == font() && sinHojas();
    QHeaderView::paintEvent(event);
    deTabla_ = false;
}

// The section as the style draws it (its CE_Header: the section, the label over it, the sort
// indicator over both, clipped to the section), with the label's one line put down from the table
// where the style would place it: as the painter's text formatting places a line that fits its rect.
void Cabecera::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    if (!deTabla_ || !TablaGlifos::Sirve(p) || p->layoutDirection() == Qt::RightToLeft) {
        QHeaderView::paintSection(p, rect, logicalIndex);
        return;
    }
    QStyleOptionHeaderV2 opt;
    initStyleOption(&opt);
    const QBrush boton = opt.palette.brush(QPalette::Button);
    const QBrush ventana = opt.palette.brush(QPalette::Window);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    QStyle* s = style();

    // Where the label goes and whether the table can put it down, before anything is drawn.
    const QRect caja = s->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
    const bool rotulo = caja.isValid() && !opt.text.isEmpty();
    const Qt::Alignment alineado = Qt::Alignment(int(opt.textAlignment));
    const Qt::Alignment horizontal = alineado & kHorizontal;
    const Qt::Alignment vertical = alineado & Qt::AlignVertical_Mask;
    const QBrush tinta = opt.palette.brush(QPalette::ButtonText);
    TablaGlifos& tabla = TablaGlifos::Comun();
    const QFont fuente = p->font();
    // A disabled label may be dithered or etched, each style its own way.
    bool puede = opt.icon.isNull() && opt.direction == Qt::LeftToRight &&
                 (opt.state & QStyle::State_Enabled) &&
                 // The current section's label is bold.
                 !(opt.state & QStyle::State_On) &&
                 // Its font is the one its width is measured in (no font of its own).
                 !model()->headerData(logicalIndex, orientation(), Qt::FontRole).isValid();
    if (puede && rotulo) {
        puede = (alineado & ~(kHorizontal | Qt::AlignVertical_Mask | Qt::AlignAbsolute)) == 0 &&
                (horizontal == 0 || horizontal == Qt::AlignLeft || horizontal == Qt::AlignRight ||
                 horizontal == Qt::AlignHCenter) &&
                (vertical == 0 || vertical == Qt::AlignTop || vertical == Qt::AlignVCenter ||
                 vertical == Qt::AlignBottom) &&
                tinta.style() == Qt::SolidPattern &&
                // Trailing blanks count in a line's advance, not in its width.
                ((horizontal & (Qt::AlignRight | Qt::AlignHCenter)) == 0 || !opt.text.endsWith(u' ')) &&
                tabla.Medir(opt.text, fuente) &&
                // A label that reaches its rect's edges is cut short or clipped by the style.
                tabla.Ancho() < caja.width() && tabla.AltoLinea() <= caja.height();
    }
    if (!puede) {
        QHeaderView::paintSection(p, rect, logicalIndex);
        return;
    }

    const QPointF origenPincel = p->brushOrigin();
    if (boton != opt.palette.brush(QPalette::Button) || ventana != opt.palette.brush(QPalette::Window))
        p->setBrushOrigin(opt.rect.topLeft());
    const QRegion recorte = p->clipRegion();
    p->setClipRect(opt.rect);
    s->drawControl(QStyle::CE_HeaderSection, &opt, p, this);
    if (rotulo) {
        const QRectF r(caja);
        qreal x = 0;
        qreal y = 0;
        if (horizontal == Qt::AlignRight)
            x = r.width() - tabla.Ancho();
        else if (horizontal == Qt::AlignHCenter)
            x = (r.width() - tabla.Ancho()) / 2;
        if (vertical == Qt::AlignBottom)
            y = r.height() - tabla.AltoLinea();
        else if (vertical == Qt::AlignVCenter)
            y = (r.height() - tabla.AltoLinea()) / 2;
        const QPointF origen(r.x() + x, r.y() + y + tabla.Base());
        const QPen pluma = p->pen();
        p->setPen(QPen(tinta, pluma.widthF()));
        tabla.Dibujar(p, origen);
        p->setPen(pluma);
        ++gRotulos;
    }
    if (opt.sortIndicator != QStyleOptionHeader::None) {
        QStyleOptionHeaderV2 flecha = opt;
        flecha.rect = s->subElementRect(QStyle::SE_HeaderArrow, &opt, this);
        s->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &flecha, p, this);
    }
    if (!recorte.isEmpty())
        p->setClipRegion(recorte);
    else
        p->setClipping(false);
    p->setBrushOrigin(origenPincel);
}

}  // namespace vb
