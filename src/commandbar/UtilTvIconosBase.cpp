// The bar's own pictures for the 19 built-in icon slots: line drawings in white on a transparent
// ground, so they read on every colour style and never depend on an icon theme being installed.
#include "UtilTvInterno.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Drawn on a 24-unit grid.
constexpr qreal kRejilla = 24;

// Base shape for NUEVO and REPORTE. The folded corner is a separate open line, since its other two
// ends already lie on the outline; the area below y 7.5 is left free for the caller's marks.
void documento(QPainter& p) {
    QPainterPath hoja;
    hoja.moveTo(5, 2.5);
    hoja.lineTo(14, 2.5);
    hoja.lineTo(19, 7.5);
    hoja.lineTo(19, 21.5);
    hoja.lineTo(5, 21.5);
    hoja.closeSubpath();
    p.drawPath(hoja);
    p.drawPolyline(QPolygonF({{14, 2.5}, {14, 7.5}, {19, 7.5}}));
}

void circulo(QPainter& p, qreal x, qreal y, qreal r) {
    p.drawEllipse(QPointF(x, y), r, r);
}

// Draws a filled dot in the pen's colour. With no outline, the radius is the real one, not widened
// by half a stroke.
void punto(QPainter& p, qreal x, qreal y, qreal r) {
    p.save();
    // The colour must be taken before the pen is replaced, because the new pen no longer carries
    // it.
    p.setBrush(p.pen().color());
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(x, y), r, r);
    p.restore();
}

// Clears what lies under a shape drawn on top of another.
void vaciar(QPainter& p, const QPainterPath& forma) {
    p.save();
    // Clear mode makes pixels transparent whatever the colour, so black here is never seen. It
    // needs an image with an alpha channel.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // The doubled pen leaves a gap around the shape. With a stroke of 1.7 the erased zone reaches
    // 1.7 beyond the path, while the outline drawn later reaches 0.85, so 0.85 stays empty.
    p.setPen(QPen(Qt::black, p.pen().widthF() * 2));
    p.setBrush(Qt::black);
    p.drawPath(forma);
    p.restore();
}

// Four curves join the tips, all with the centre as control point, which pulls the sides inwards:
// halfway along, a curve is only s/4 from the centre on each axis. The star is added to the path,
// so one fill can paint several.
void estrella(QPainterPath& camino, qreal cx, qreal cy, qreal s) {
    camino.moveTo(cx, cy - s);
    camino.quadTo(cx, cy, cx + s, cy);
    camino.quadTo(cx, cy, cx, cy + s);
    camino.quadTo(cx, cy, cx - s, cy);
    camino.quadTo(cx, cy, cx, cy - s);
    camino.closeSubpath();
}

// Expects the painter as IconoIntegrado sets it up: grid scale, white pen, no brush. Cases that
// change pen or brush restore them. A new slot needs a case here and a higher limit in
// IconoIntegrado; an unknown one draws nothing.
void dibujar(QPainter& p, int slot) {
    switch (slot) {
        case 0:  // NUEVO: a new sheet
            documento(p);
            p.drawLine(QPointF(12, 11.5), QPointF(12, 18.5));
            p.drawLine(QPointF(8.5, 15), QPointF(15.5, 15));
            break;
        case 1:  // BORRAR: a waste bin
            p.drawLine(QPointF(3.5, 6), QPointF(20.5, 6));
            p.drawPolyline(QPolygonF({{9, 6}, {9, 3}, {15, 3}, {15, 6}}));
            p.drawPolyline(QPolygonF({{5.5, 6}, {7, 21}, {17, 21}, {18.5, 6}}));
            p.drawLine(QPointF(10, 10), QPointF(10, 17));
            p.drawLine(QPointF(14, 10), QPointF(14, 17));
            break;
        case 2:  // REPORTE: a sheet with a chart
            documento(p);
            p.drawLine(QPointF(8.5, 18), QPointF(8.5, 14.5));
            p.drawLine(QPointF(12, 18), QPointF(12, 11));
            p.drawLine(QPointF(15.5, 18), QPointF(15.5, 13));
            break;
        case 3:  // CONSULTAR: a magnifying glass
            circulo(p, 10, 10, 6.5);
            p.save();
            // The handle is 1.4 times the normal stroke, 2.38 units instead of 1.7; save and
            // restore keep that width to this line.
            p.setPen(QPen(p.pen().color(), p.pen().widthF() * 1.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
            p.restore();
            break;
        case 4:  // PLANILLA: a spreadsheet
            p.drawRoundedRect(QRectF(3, 4, 18, 16), 1.5, 1.5);
            p.drawLine(QPointF(3, 9), QPointF(21, 9));
            p.drawLine(QPointF(3, 14.5), QPointF(21, 14.5));
            p.drawLine(QPointF(9, 4), QPointF(9, 20));
            // Starts at 9, not 4, so it divides the rows but leaves the right part of the header
            // undivided.
            p.drawLine(QPointF(15, 9), QPointF(15, 20));
            break;
        case 5:  // CANCELAR: a barred circle
            circulo(p, 12, 12, 8.5);
            // The ends lie about 8.49 from the centre, practically on the ring of radius 8.5, so
            // the bar touches it without sticking out.
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            break;
        case 6: {  // GRABAR: a diskette
            QPainterPath disco;
            disco.moveTo(3.5, 3.5);
            disco.lineTo(17, 3.5);
            disco.lineTo(20.5, 7);
            disco.lineTo(20.5, 20.5);
            disco.lineTo(3.5, 20.5);
            disco.closeSubpath();
            p.drawPath(disco);
            p.drawRect(QRectF(7.5, 3.5, 8, 5));
            p.drawRect(QRectF(7, 13, 10, 7.5));
            break;
        }
        case 7:  // CERRAR: leaving through a door
            p.drawPolyline(QPolygonF({{12.5, 3.5}, {4, 3.5}, {4, 20.5}, {12.5, 20.5}}));
            p.drawLine(QPointF(9.5, 12), QPointF(20.5, 12));
            p.drawPolyline(QPolygonF({{16.5, 8}, {20.5, 12}, {16.5, 16}}));
            break;
        case 8: {  // CLIENTE: a person
            circulo(p, 12, 7.5, 4);
            QPainterPath hombros;
            hombros.moveTo(4, 21);
            // Both curves meet at (12, 13.5) with their control points at that same height, so the
            // shoulders join without a corner.
            hombros.cubicTo(4, 15.5, 8, 13.5, 12, 13.5);
            hombros.cubicTo(16, 13.5, 20, 15.5, 20, 21);
            p.drawPath(hombros);
            break;
        }
        case 9:  // PEDIDO: an order on a clipboard
            p.drawRoundedRect(QRectF(5, 4, 14, 17.5), 1.5, 1.5);
            p.drawRoundedRect(QRectF(9, 2.5, 6, 3), 1, 1);
            p.drawPolyline(QPolygonF({{8, 10.5}, {9.5, 12}, {12, 9.5}}));
            p.drawLine(QPointF(13.5, 11), QPointF(16, 11));
            p.drawPolyline(QPolygonF({{8, 16}, {9.5, 17.5}, {12, 15}}));
            p.drawLine(QPointF(13.5, 16.5), QPointF(16, 16.5));
            break;
        case 10: {  // REMITO: a delivery truck
            p.drawRect(QRectF(2, 6, 12, 10));
            QPainterPath cabina;
            cabina.moveTo(14, 9);
            cabina.lineTo(18, 9);
            cabina.lineTo(21.5, 12.5);
            cabina.lineTo(21.5, 16);
            cabina.lineTo(14, 16);
            // The cab is left open on purpose of geometry: its missing left side is the edge of
            // the cargo box at x 14.
            p.drawPath(cabina);
            QPainterPath ruedas;
            ruedas.addEllipse(QPointF(6.5, 17.5), 2.2, 2.2);
            ruedas.addEllipse(QPointF(17.5, 17.5), 2.2, 2.2);
            // The wheels overlap the bottom edge at y 16, so the body must be drawn first, then
            // erased under them, and only then the wheels outlined.
            vaciar(p, ruedas);
            p.drawPath(ruedas);
            break;
        }
        case 11:  // CAJERO: a banknote
            p.drawRoundedRect(QRectF(2.5, 6, 19, 12), 1.5, 1.5);
            circulo(p, 12, 12, 3);
            punto(p, 6, 12, 1.1);
            punto(p, 18, 12, 1.1);
            break;
        case 12:  // UNIDADNEGOCIO: an office building
            p.drawRect(QRectF(4.5, 3, 10, 18));
            p.drawPolyline(QPolygonF({{14.5, 9}, {19.5, 9}, {19.5, 21}}));
            p.drawLine(QPointF(2.5, 21), QPointF(21.5, 21));
            // Three rows of two windows, centred at y 7, 11 and 15, between the walls at x 4.5 and
            // 14.5.
            for (qreal y : {6.5, 10.5, 14.5}) {
                punto(p, 8, y + 0.5, 1);
                punto(p, 11, y + 0.5, 1);
            }
            break;
        case 13:  // IMPORTAR: into the tray
            p.drawPolyline(QPolygonF({{3.5, 14}, {3.5, 20.5}, {20.5, 20.5}, {20.5, 14}}));
            p.drawLine(QPointF(12, 3), QPointF(12, 15));
            p.drawPolyline(QPolygonF({{7.5, 10.5}, {12, 15}, {16.5, 10.5}}));
            break;
        case 14: {  // PROCESARIA: sparks
            QPainterPath chispas;
            estrella(chispas, 10, 13.5, 7.5);
            estrella(chispas, 18.5, 5.5, 3.5);
            estrella(chispas, 19, 18.5, 2.5);
            p.save();
            // As in punto, the brush takes the pen's colour before the pen is removed.
            p.setBrush(p.pen().color());
            p.setPen(Qt::NoPen);
            p.drawPath(chispas);
            p.restore();
            break;
        }
        case 15:  // PANTALLA: a monitor
            p.drawRoundedRect(QRectF(2.5, 4, 19, 12.5), 1.5, 1.5);
            p.drawLine(QPointF(12, 16.5), QPointF(12, 20));
            p.drawLine(QPointF(8, 20.5), QPointF(16, 20.5));
            break;
        case 16: {  // IMPRESORA: a printer
            p.drawRect(QRectF(7, 3, 10, 5));
            p.drawRoundedRect(QRectF(3, 8, 18, 9), 1.5, 1.5);
            QPainterPath papel;
            papel.addRect(QRectF(7, 13, 10, 8));
            // The sheet runs from y 13 to 21 across the printer's lower edge at 17; erasing first
            // keeps that edge from showing through the paper.
            vaciar(p, papel);
            p.drawPath(papel);
            punto(p, 17.5, 10.8, 0.9);
            break;
        }
        case 17: {  // COMPARTIR: connected nodes
            p.drawLine(QPointF(6.5, 12), QPointF(17.5, 5.5));
            p.drawLine(QPointF(6.5, 12), QPointF(17.5, 18.5));
            punto(p, 17.5, 5.5, 2.8);
            punto(p, 6.5, 12, 2.8);
            punto(p, 17.5, 18.5, 2.8);
            break;
        }
        case 18: {  // AJUSTES: a gear
            QPolygonF rueda;
            for (int k = 0; k < 8; ++k) {
                const qreal a = k * 45.0;
                // Each tooth has four corners: base at radius 7, top at 9.8 from 8 degrees before
                // its axis to 8 after, and base again. The first one spans -14 to 14 degrees and
                // the next starts at 31, leaving a 17-degree gap. Eight teeth give a 32-point
                // outline.
                const std::pair<qreal, qreal> puntos[] = {
                    {a - 14, 7}, {a - 8, 9.8}, {a + 8, 9.8}, {a + 14, 7}};
                for (const auto& [grados, radio] : puntos) {
                    const qreal r = qDegreesToRadians(grados);
                    rueda << QPointF(12 + radio * qCos(r), 12 + radio * qSin(r));
                }
            }
            p.drawPolygon(rueda);
            circulo(p, 12, 12, 3);
            break;
        }
        default:
            break;
    }
}

}  // namespace

namespace utiltv {

QImage IconoIntegrado(int slot, int px) {
    // A slot outside 0 to 18 or a size below one pixel gives a null image.
    if (slot < 0 || slot > 18 || px < 1) return {};
    QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be filled before drawing.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // kRejilla is a floating-point value, so the scale keeps its fraction: 42 pixels give 1.75.
    // The pen is scaled too, so its 1.7 units become about 3 pixels at that size.
    p.scale(px / kRejilla, px / kRejilla);
    p.setPen(QPen(QColor(255, 255, 255), 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    dibujar(p, slot);
    return img;
}

}  // namespace utiltv
