#include "PictureBox.h"

#include "Twips.h"
#include "VbColor.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vb {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    ensureImage();
}

void PictureBox::ensureImage() {
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (image_.size() == size) return;
    QImage image(size, QImage::Format_RGB32);
    image.fill(ColorFromVb(backColor_));
    QPainter(&image).drawImage(0, 0, image_);
    image_ = image;
}

double PictureBox::ScaleWidth() const {
    return scaleWidth_ > 0 ? scaleWidth_ : PixelsToTwips(width());
}

void PictureBox::SetScaleWidth(double units) {
    scaleWidth_ = units;
}

double PictureBox::ScaleHeight() const {
    return scaleHeight_ > 0 ? scaleHeight_ : PixelsToTwips(height());
}

void PictureBox::SetScaleHeight(double units) {
    scaleHeight_ = units;
}

void PictureBox::SetBackColor(qint32 color) {
    backColor_ = color;
}

double PictureBox::toPixelX(double x) const {
    return x * width() / ScaleWidth();
}

double PictureBox::toPixelY(double y) const {
    return y * height() / ScaleHeight();
}

void PictureBox::Cls() {
    ensureImage();
    image_.fill(ColorFromVb(backColor_));
    CurrentX = 0;
    CurrentY = 0;
    if (!autoRedraw_) update();
}

void PictureBox::Print(const QString& text) {
    ensureImage();
    QPainter painter(&image_);
    painter.setFont(font());
    painter.setPen(ColorFromVb(foreColor_));
    const QFontMetricsF metrics(font());
    painter.drawText(QPointF(toPixelX(CurrentX), toPixelY(CurrentY) + metrics.ascent()), text);
    CurrentX = 0;
    CurrentY += TextHeight(text);
    if (!autoRedraw_) update();
}

double PictureBox::TextWidth(const QString& text) const {
    return QFontMetricsF(font()).horizontalAdvance(text) * ScaleWidth() / width();
}

double PictureBox::TextHeight(const QString&) const {
    return QFontMetricsF(font()).height() * ScaleHeight() / height();
}

void PictureBox::LineBF(double x1, double y1, double x2, double y2, qint32 color) {
    ensureImage();
    const QRectF box =
        QRectF(QPointF(toPixelX(x1), toPixelY(y1)), QPointF(toPixelX(x2), toPixelY(y2))).normalized();
    const QRect pixels(qRound(box.left()), qRound(box.top()), qRound(box.right()) - qRound(box.left()),
                       qRound(box.bottom()) - qRound(box.top()));
    if (pixels.isEmpty()) return;
    QPainter painter(&image_);
    if (drawMode_ == vbNotXorPen) painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.fillRect(pixels, ColorFromVb(color));
    CurrentX = x2;
    CurrentY = y2;
    if (!autoRedraw_) update();
}

void PictureBox::Refresh() {
    repaint();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter(this).drawImage(0, 0, image_);
}

void PictureBox::resizeEvent(QResizeEvent*) {
    ensureImage();
}

}  // namespace vb
