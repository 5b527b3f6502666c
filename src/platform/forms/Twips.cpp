/*
 * Converts between twips and whole pixels with one shared ratio, and places or measures widgets in
 * twips. A new ratio affects later conversions; widgets already placed keep their pixels.
 */
#include "Twips.h"

#include "VbError.h"

#include <QWidget>
#include <climits>
#include <cmath>

namespace vb {

namespace {
float& ratio() {
    static float value = 15.0f;
    return value;
}
}  // namespace

float TwipsPerPixel() {
    return ratio();
}

void SetTwipsPerPixel(float twipsPerPixel) {
    ratio() = twipsPerPixel;
}

// At 15 twips per pixel, 37.5 gives 2.5 and so 2, while 52.5 gives 3.5 and so 4.
int TwipsToPixels(float twips) {
    const float r = ratio();
    // Written as a negation so that a NaN ratio is caught too.
    if (!(r > 0.0f)) return 0;
    // Single division, like the original's Single arithmetic; nearbyint rounds halves to even.
    const float pixels = std::nearbyint(twips / r);
    if (!std::isfinite(pixels)) return 0;
    // float(INT_MAX) rounds up to 2147483648, so >= stops the values whose cast to int would be
    // undefined.
    if (pixels >= float(INT_MAX)) return INT_MAX;
    if (pixels <= float(INT_MIN)) return INT_MIN;
    return int(pixels);
}

float PixelsToTwips(int pixels) {
    return float(pixels) * ratio();
}

void SetGeometryTwips(QWidget* widget, float left, float top, float width, float height) {
    if (!widget) Raise(err::ObjectNotSet);
    if (width < 0 || height < 0)
        Raise(380, widget->objectName(), QStringLiteral("El valor de la propiedad no es válido"));
    const int w = TwipsToPixels(width);
    const int h = TwipsToPixels(height);
    const QPoint topLeft(TwipsToPixels(left), TwipsToPixels(top));
    // For a window, setGeometry would place the client area instead of the frame.
    if (widget->isWindow()) {
        widget->move(topLeft);
        widget->resize(w, h);
    } else {
        widget->setGeometry(QRect(topLeft, QSize(w, h)));
    }
}

QRectF GeometryTwips(const QWidget* widget) {
    if (!widget) Raise(err::ObjectNotSet);
    const QPoint topLeft = widget->isWindow() ? widget->pos() : widget->geometry().topLeft();
    return QRectF(PixelsToTwips(topLeft.x()), PixelsToTwips(topLeft.y()), PixelsToTwips(widget->width()),
                  PixelsToTwips(widget->height()));
}

}  // namespace vb
