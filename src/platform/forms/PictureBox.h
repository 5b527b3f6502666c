#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace vb {

// VB's DrawMode values the program uses.
constexpr int vbNotXorPen = 10;
constexpr int vbCopyPen = 13;

// The picture box as drawing surface: a persistent image (AutoRedraw) that Cls clears, Print writes
// text on and Line fills boxes on, in a user scale. Horizontal and vertical units are twips until
// ScaleWidth or ScaleHeight gives the inside a number of units of its own.
class PictureBox : public QWidget {
public:
    explicit PictureBox(QWidget* parent = nullptr);

    bool AutoRedraw() const { return autoRedraw_; }
    void SetAutoRedraw(bool value) { autoRedraw_ = value; }
    double ScaleWidth() const;
    void SetScaleWidth(double units);
    double ScaleHeight() const;
    void SetScaleHeight(double units);
    int DrawMode() const { return drawMode_; }
    void SetDrawMode(int mode) { drawMode_ = mode; }
    qint32 ForeColor() const { return foreColor_; }
    void SetForeColor(qint32 color) { foreColor_ = color; }
    qint32 BackColor() const { return backColor_; }
    void SetBackColor(qint32 color);
    double CurrentX = 0;
    double CurrentY = 0;

    // The surface in the back colour, and the print position at the top left.
    void Cls();
    // The text at CurrentX/CurrentY in the fore colour (not affected by DrawMode); CurrentY moves to
    // the next line.
    void Print(const QString& text);
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;
    // Line (x1, y1)-(x2, y2), color, BF: a filled box, combined with what lies under it by DrawMode.
    void LineBF(double x1, double y1, double x2, double y2, qint32 color);
    void Refresh();

    // The persistent drawing.
    const QImage& Image() const { return image_; }

    // Shapes and pictures. FillStyle 0 fills circles with FillColor, 1 (the default) leaves them
    // hollow. BorderStyle 1 draws a single line around the box. Picture is the background that Cls
    // restores; a null image is no picture.
    int FillStyle() const { return fillStyle_; }
    void SetFillStyle(int style) { fillStyle_ = style; }
    qint32 FillColor() const { return fillColor_; }
    void SetFillColor(qint32 color) { fillColor_ = color; }
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);
    // Line (x1, y1)-(x2, y2), color: a segment one pixel wide.
    void Line(double x1, double y1, double x2, double y2, qint32 color);
    // Line (x1, y1)-(x2, y2), color, B: the outline of a box.
    void LineB(double x1, double y1, double x2, double y2, qint32 color);
    // Circle (x, y), radius, color; the radius is in horizontal units.
    void Circle(double x, double y, double radius, qint32 color);
    // PaintPicture: the picture scaled into the box at (x, y) of the given size, smoothly.
    void PaintPicture(const QImage& picture, double x, double y, double width, double height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double toPixelX(double x) const;
    double toPixelY(double y) const;
    void ensureImage();

    QImage image_;
    bool autoRedraw_ = false;
    int drawMode_ = vbCopyPen;
    qint32 foreColor_ = 0;
    qint32 backColor_ = 0xFFFFFF;
    double scaleWidth_ = 0;   // 0: twips
    double scaleHeight_ = 0;  // 0: twips
    int fillStyle_ = 1;
    qint32 fillColor_ = 0;
    int borderStyle_ = 0;
    QImage picture_;
};

}  // namespace vb
