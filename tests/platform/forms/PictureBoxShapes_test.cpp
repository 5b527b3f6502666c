#include "Application.h"
#include "PictureBox.h"
#include "VbColor.h"

#include <gtest/gtest.h>

// Shapes in twips on a 20 x 20 pixel box (15 twips a pixel).
TEST(PictureBoxShapes, LinesCirclesAndPictures) {
    vqtest::EnsureApplication();
    vb::PictureBox box;
    box.resize(20, 20);
    box.SetAutoRedraw(true);
    box.SetBackColor(vb::vbBlack);
    box.Cls();
    const auto pixel = [&](int x, int y) { return box.Image().pixelColor(x, y); };
    box.Line(0, 150, 299, 150, vb::vbRed);
    EXPECT_EQ(pixel(5, 10), QColor(Qt::red));
    box.LineB(30, 30, 270, 270, vb::vbGreen);
    EXPECT_EQ(pixel(10, 2), QColor(Qt::green));
    EXPECT_EQ(pixel(10, 6), QColor(Qt::black));
    // A hollow circle, then a filled one.
    box.Cls();
    box.Circle(150, 150, 90, vb::vbBlue);
    EXPECT_EQ(pixel(10, 10), QColor(Qt::black));
    box.SetFillStyle(0);
    box.SetFillColor(vb::vbYellow);
    box.Circle(150, 150, 90, vb::vbYellow);
    EXPECT_EQ(pixel(10, 10), QColor(Qt::yellow));
    // A picture scaled into a box; Cls brings back the background picture.
    QImage rojo(4, 4, QImage::Format_RGB32);
    rojo.fill(Qt::red);
    box.Cls();
    box.PaintPicture(rojo, 0, 0, 150, 150);
    EXPECT_EQ(pixel(9, 9), QColor(Qt::red));
    EXPECT_EQ(pixel(10, 10), QColor(Qt::black));
    QImage verde(2, 2, QImage::Format_RGB32);
    verde.fill(Qt::green);
    box.SetPicture(verde);
    box.LineBF(0, 0, 299, 299, vb::vbBlue);
    box.Cls();
    EXPECT_EQ(pixel(1, 1), QColor(Qt::green));
    EXPECT_EQ(pixel(5, 5), QColor(Qt::black));
}
