/*
 * Shows a picture stretched over the control and turns left-button mouse input into Click and
 * DblClick, neither of them raised while the control is disabled.
 */
#include "ImageControl.h"

#include <QMouseEvent>

namespace vb {

ImageControl::ImageControl(QWidget* parent) : QLabel(parent) {
    setScaledContents(true);
}

void ImageControl::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    setPixmap(picture);
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
    pressed_ = false;
    event->accept();
    if (click && isEnabled()) emit Click();
}

// Qt sends this in place of the second press, so pressed_ stays false and the release that follows
// raises no second Click.
void ImageControl::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton && isEnabled()) emit DblClick();
}

}  // namespace vb
