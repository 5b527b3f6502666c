/*
 * Checks the conversion between twips and pixels, and the placing of widgets given in twips, under
 * a ratio that is shared by the whole process. The fixture puts 15 back after each test, so a test
 * that changes the ratio cannot disturb the next one. Placement is verified twice, through Qt's
 * own geometry in pixels and through the values read back in twips.
 */
#include "Twips.h"
#include "Application.h"
#include "VbError.h"

#include <gtest/gtest.h>
#include <QWidget>
#include <cmath>

namespace {

// Puts the default ratio back whatever a test sets.
class Twips : public ::testing::Test {
protected:
    void TearDown() override { vb::SetTwipsPerPixel(15); }
};

TEST_F(Twips, ConvertsWithHalvesToEven) {
    struct Case {
        float ratio;
        float twips;
        int pixels;
    };
    // Exact halves tell the rounding rule apart: 37.5 / 15 = 2.5 must give 2, where rounding
    // halves up would give 3. A ratio of zero or below, or a NaN length, gives 0.
    const Case cases[] = {
        {15, 0, 0},     {15, 15, 1},    {15, 22.5f, 2},  // 1.5 -> 2
        {15, 37.5f, 2},                                  // 2.5 -> 2
        {15, 52.5f, 4},                                  // 3.5 -> 4
        {15, 22.4f, 1}, {15, 22.6f, 2}, {15, -22.5f, -2}, {15, -37.5f, -2},
        {15, 540, 36},  {15, 975, 65},  {12, 18, 2},  // 1.5 at 120 dpi
        {12, 30, 2},                                  // 2.5
        {0, 540, 0},    {-15, 540, 0},  {15, NAN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.twips << " twips at " << c.ratio);
        vb::SetTwipsPerPixel(c.ratio);
        EXPECT_EQ(vb::TwipsToPixels(c.twips), c.pixels);
    }
    vb::SetTwipsPerPixel(15);
    EXPECT_FLOAT_EQ(vb::PixelsToTwips(42), 630.0f);
    vb::SetTwipsPerPixel(12);
    EXPECT_FLOAT_EQ(vb::PixelsToTwips(42), 504.0f);
}

TEST_F(Twips, PlacesWidgetsInTwips) {
    vqtest::EnsureApplication();
    QWidget window;
    auto* child = new QWidget(&window);
    vb::SetGeometryTwips(child, 120, 960, 360, 367.5f);
    EXPECT_EQ(child->geometry(), QRect(8, 64, 24, 24));  // 24.5 rounds to 24
    // The height set was 367.5, but what comes back is 24 pixels * 15 = 360: reading returns the
    // pixel grid, not the value asked for.
    EXPECT_EQ(vb::GeometryTwips(child), QRectF(120, 960, 360, 360));

    vb::SetGeometryTwips(&window, 1500, 750, 6000, 4500);
    EXPECT_EQ(window.pos(), QPoint(100, 50));
    EXPECT_EQ(window.size(), QSize(400, 300));

    try {
        vb::SetGeometryTwips(child, 0, 0, -15, 10);
        ADD_FAILURE() << "negative width accepted";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.Number, 380);
    }
    // The refused call also carried a new position, so this shows that none of it was applied.
    EXPECT_EQ(child->geometry(), QRect(8, 64, 24, 24));
}

}  // namespace
