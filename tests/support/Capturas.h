#pragma once

#include <QImage>

class QWidget;

namespace vqtest {

// What the shown window `ventana` holds where `w` lies, as the screen would show it.
QImage EnLaVentana(QWidget& ventana, const QWidget& w);
// `w` rendered alone over magenta, where nothing painted shows.
QImage Renderizada(QWidget& w);

}  // namespace vqtest
