#pragma once

#include <QImage>
#include <string>

class QWidget;

namespace vqtest {

// What the shown window `ventana` holds where `w` lies, as the screen would show it.
QImage EnLaVentana(QWidget& ventana, const QWidget& w);
// `w` rendered alone over magenta, where nothing painted shows.
QImage Renderizada(QWidget& w);
// The pixels of `a` that differ from `b`'s (-1 when the sizes do), the first of them reported as a
// failure under `paso`.
int PixelesDistintos(const QImage& a, const QImage& b, const std::string& paso);

}  // namespace vqtest
