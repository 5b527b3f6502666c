/*
 * Keeps a drawing in an off-screen image: the drawing methods paint into it in user units, and
 * paintEvent() copies it to the widget and adds the border. Positions are converted by toPixelX()
 * and toPixelY(), and ensureImage() matches the image to the widget's size before painting. With
 * AutoRedraw off a drawing method asks for a repaint itself; with it on, the drawing waits for
 * Refresh() or another repaint.
 */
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
    // At least one pixel each way, since a QPainter cannot open on an empty image.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (image_.size() == size) return;
    QImage image(size, QImage::Format_RGB32);
    image.fill(ColorFromVb(backColor_));
    // The old drawing is copied unscaled to the top left. Going from 200 to 150 pixels wide loses
    // the right 50 columns for good; growing shows the back colour there.
    QPainter(&image).drawImage(0, 0, image_);
    image_ = image;
}

double PictureBox::ScaleWidth() const {
    // Zero or less counts as unset; the scale then follows the widget's current width.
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
    // Nothing is redrawn here: the colour shows after the next Cls(), or in the area a resize
    // adds.
    backColor_ = color;
}

double PictureBox::toPixelX(double x) const {
    // With a width of 300 pixels and a ScaleWidth of 100, x = 25 gives pixel 75.
    return x * width() / ScaleWidth();
}

double PictureBox::toPixelY(double y) const {
    return y * height() / ScaleHeight();
}

void PictureBox::Cls() {
    ensureImage();
    image_.fill(ColorFromVb(backColor_));
    if (!picture_.isNull()) QPainter(&image_).drawImage(0, 0, picture_);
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
    // drawText() takes the baseline, while CurrentY is the top of the line, so the ascent, already
    // in pixels, is added after the conversion.
    painter.drawText(QPointF(toPixelX(CurrentX), toPixelY(CurrentY) + metrics.ascent()), text);
    CurrentX = 0;
    CurrentY += TextHeight(text);
    if (!autoRedraw_) update();
}

double PictureBox::TextWidth(const QString& text) const {
    // The inverse of toPixelX(): 60 pixels of text in a box 300 wide with a ScaleWidth of 100
    // measure 20 units.
    return QFontMetricsF(font()).horizontalAdvance(text) * ScaleWidth() / width();
}

double PictureBox::TextHeight(const QString&) const {
    return QFontMetricsF(font()).height() * ScaleHeight() / height();
}

void PictureBox::LineBF(double x1, double y1, double x2, double y2, qint32 color) {
    ensureImage();
    const QRectF box =
        QRectF(QPointF(toPixelX(x1), toPixelY(y1)), QPointF(toPixelX(x2), toPixelY(y2))).normalized();
    // Each edge is rounded by itself, so boxes sharing an edge neither overlap nor leave a gap:
    // pixel spans 0 to 10.4 and 10.4 to 20.6 fill columns 0-9 and 10-20.
    const QRect pixels(qRound(box.left()), qRound(box.top()), qRound(box.right()) - qRound(box.left()),
                       qRound(box.bottom()) - qRound(box.top()));
    if (pixels.isEmpty()) return;
    QPainter painter(&image_);
    // In this mode, filling the same box again with the same colour brings back the earlier
    // pixels.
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
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
    if (borderStyle_ == 1) {
        painter.setPen(Qt::black);
        // One pixel less each way, as a one-pixel outline reaches past the rectangle's width and
        // height and would lose its right and bottom sides.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PictureBox::SetBorderStyle(int style) {
    borderStyle_ = style;
    update();
}

void PictureBox::SetPicture(const QImage& picture) {
    picture_ = picture;
    // Setting a picture also wipes the drawing and resets the print position. The update() after
    // it covers AutoRedraw on, when Cls() asks for no repaint.
    Cls();
    update();
}

void PictureBox::Line(double x1, double y1, double x2, double y2, qint32 color) {
    ensureImage();
    QPainter painter(&image_);
    painter.setPen(QPen(ColorFromVb(color), 1));
    painter.drawLine(QPointF(toPixelX(x1), toPixelY(y1)), QPointF(toPixelX(x2), toPixelY(y2)));
    CurrentX = x2;
    CurrentY = y2;
    if (!autoRedraw_) update();
}

void PictureBox::LineB(double x1, double y1, double x2, double y2, qint32 color) {
    ensureImage();
    QPainter painter(&image_);
    painter.setPen(QPen(ColorFromVb(color), 1));
    const QRectF box =
        QRectF(QPointF(toPixelX(x1), toPixelY(y1)), QPointF(toPixelX(x2), toPixelY(y2))).normalized();
    painter.drawRect(QRect(qRound(box.left()), qRound(box.top()), qRound(box.width()), qRound(box.height())));
    CurrentX = x2;
    CurrentY = y2;
    if (!autoRedraw_) update();
}

void PictureBox::Circle(double x, double y, double radius, qint32 color) {
    ensureImage();
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ColorFromVb(color), 1));
    painter.setBrush(fillStyle_ == 0 ? QBrush(ColorFromVb(fillColor_)) : QBrush(Qt::NoBrush));
    const double rx = radius * width() / ScaleWidth();
    const double ry = radius * height() / ScaleHeight();
    painter.drawEllipse(QPointF(toPixelX(x), toPixelY(y)), rx, ry);
    CurrentX = x;
    CurrentY = y;
    if (!autoRedraw_) update();
}

void PictureBox::PaintPicture(const QImage& picture, double x, double y, double width, double height) {
    if (picture.isNull()) return;
    ensureImage();
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(QPointF(toPixelX(x), toPixelY(y)),
                        QPointF(toPixelX(x + width), toPixelY(y + height)));
    painter.drawImage(target, picture);
    if (!autoRedraw_) update();
}

void PictureBox::resizeEvent(QResizeEvent*) {
    ensureImage();
}

}  // namespace vb
