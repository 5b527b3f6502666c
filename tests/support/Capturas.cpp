/*
 * Captures widgets as images, from the shown window or rendered off screen, and counts the pixels
 * in which two images differ.
 */
#include "Capturas.h"

#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace vqtest {

QImage EnLaVentana(QWidget& ventana, const QWidget& w) {
    const QRect r(w.mapTo(&ventana, QPoint()), w.size());
    // RGB32 has no alpha channel, so only colours count when two captures are compared.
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

int PixelesDistintos(const QImage& a, const QImage& b, const std::string& paso) {
    if (a.size() != b.size()) {
        ADD_FAILURE() << paso << ": sizes differ";
        return -1;
    }
    // Only the first difference is reported: three differing pixels give one failure and a result
    // of 3.
    int distintos = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && distintos++ == 0)
                ADD_FAILURE() << paso << ": pixel " << x << "," << y << " differs";
    return distintos;
}

}  // namespace vqtest
