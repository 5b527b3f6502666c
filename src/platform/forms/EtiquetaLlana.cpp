#include "EtiquetaLlana.h"

#include "TablaGlifos.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <cmath>

namespace vb {

namespace {

qint64 gPintadas = 0;

}  // namespace

qint64 EtiquetaLlana::PintadasDeTabla() {
    return gPintadas;
}

void EtiquetaLlana::paintEvent(QPaintEvent* event) {
    if (!pintarDeTabla()) QLabel::paintEvent(event);
}

// The lines are placed as the painter's text formatting places a label's text that does not wrap:
// each line's top on a whole pixel, the font's leading between lines, all cut to the contents when
// any reaches out of them (then, here, the label paints as usual).
bool EtiquetaLlana::pintarDeTabla() {
    const QString texto = text();
    if (texto.isEmpty() || textFormat() != Qt::PlainText || wordWrap() || !isEnabled() ||
        layoutDirection() != Qt::LeftToRight ||
        (textInteractionFlags() &
         (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable)) ||
        (buddy() && texto.contains(u'&')) || style()->inherits("QStyleSheetStyle"))
        return false;
    const Qt::Alignment alineado = alignment();
    if ((alineado & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute) != Qt::AlignLeft) return false;
    const Qt::Alignment vertical = alineado & Qt::AlignVertical_Mask;
    if (vertical != Qt::AlignTop && vertical != Qt::AlignVCenter && vertical != Qt::AlignBottom) return false;

    QRect cr = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int sangria = indent();
    if (sangria < 0 && frameWidth()) sangria = fontMetrics().horizontalAdvance(u'x') / 2 - margin();
    // The indent moves the text off each side it is aligned to.
    if (sangria > 0) {
        cr.setLeft(cr.left() + sangria);
        if (vertical == Qt::AlignTop) cr.setTop(cr.top() + sangria);
        if (vertical == Qt::AlignBottom) cr.setBottom(cr.bottom() - sangria);
    }
    const QRectF r(cr);

    // Every line measured before anything is drawn, each at its top below the first's.
    TablaGlifos& tabla = TablaGlifos::Comun();
    const QFont fuente = font();
    const QList<QStringView> lineas = QStringView(texto).split(u'\n');
    qreal alto = 0;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        if (i > 0) alto = std::ceil(alto + tabla.Interlineado());
        const bool medida = i == 0 ? tabla.Medir(lineas[i], fuente) : tabla.Agregar(lineas[i], fuente, alto);
        if (!medida || tabla.Ancho() > r.width()) return false;
        alto += tabla.AltoLinea();
    }
    if (alto > r.height()) return false;

    QPainter painter(this);
    if (!TablaGlifos::Sirve(&painter)) {
        painter.end();
        return false;
    }
    drawFrame(&painter);
    QStyleOption opt;
    opt.initFrom(this);
    const QBrush tinta = opt.palette.brush(foregroundRole());
    qreal yoff = 0;
    if (vertical == Qt::AlignBottom)
        yoff = r.height() - alto;
    else if (vertical == Qt::AlignVCenter)
        yoff = (r.height() - alto) / 2;
    const QPointF origen(r.x(), r.y() + yoff + tabla.Base());
    // The label's text is not cut to its contents: only what the label may paint bounds it.
    if (tinta.style() != Qt::SolidPattern || !tabla.DibujarDirecto(&painter, origen, tinta.color(), rect())) {
        painter.setPen(QPen(tinta, painter.pen().widthF()));
        tabla.Dibujar(&painter, origen);
    }
    ++gPintadas;
    return true;
}

}  // namespace vb
