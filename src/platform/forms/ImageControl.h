#pragma once

#include <QLabel>
#include <QPixmap>

namespace vb {

// VB's Image control: a picture stretched over the control's area that reports clicks.
class ImageControl : public QLabel {
    Q_OBJECT

public:
    explicit ImageControl(QWidget* parent = nullptr);

    QPixmap Picture() const { return picture_; }
    void SetPicture(const QPixmap& picture);

signals:
    void Click();
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    bool pressed_ = false;
};

}  // namespace vb
