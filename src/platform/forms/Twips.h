#pragma once

#include <QRectF>

class QWidget;

namespace vb {

// Screen.TwipsPerPixelX, used for both axes. 15 (96 dpi) unless set; tests inject other ratios.
float TwipsPerPixel();
void SetTwipsPerPixel(float twipsPerPixel);

// Twips to whole pixels, halves to even as VB's Integer conversion does; 0 when the ratio is not
// positive or the value is not a number.
int TwipsToPixels(float twips);
float PixelsToTwips(int pixels);

// Left, Top, Width and Height in twips. A window's Left/Top place its frame, as in VB; its Width and
// Height size the client area (frames differ between desktops).
// A negative width or height raises error 380.
void SetGeometryTwips(QWidget* widget, float left, float top, float width, float height);
QRectF GeometryTwips(const QWidget* widget);

}  // namespace vb
