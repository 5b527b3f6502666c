#include "Capturas.h"

#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace vqtest {

QImage EnLaVentana(QWidget& ventana, const QWidget& w) {
    const QRect r(w.mapTo(&ventana, QPoint()), w.size());
    return ventana.screen()
        ->grabWindow(ventana.winId())
        .toImage()
        .copy(r)
        .convertToFormat(QImage::Format_RGB32);
}

QImage Renderizada(QWidget& w) {
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::magenta);
    w.render(&img);
    return img;
}

}  // namespace vqtest
