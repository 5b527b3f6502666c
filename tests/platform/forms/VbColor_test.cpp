/*
 * Checks colours held as 32-bit numbers with red in the lowest byte, and their conversion to and
 * from QColor. A number with the top bit set is a system colour instead: its low part picks an
 * entry of the palette passed in. Values that fit neither form raise error 380, while bad
 * arguments to RGB and QBColor raise 5.
 */
#include "VbColor.h"
#include "VbError.h"

#include <gtest/gtest.h>
#include <QPalette>

namespace {

TEST(VbColor, LongsAreBgr) {
    EXPECT_EQ(vb::RGB(255, 0, 0), 0x0000FF);
    // 200 is C8, 220 is DC and 255 is FF; with red lowest they read FF DC C8.
    EXPECT_EQ(vb::RGB(200, 220, 255), 0xFFDCC8);
    EXPECT_EQ(vb::RGB(300, 256, 1000), 0xFFFFFF);               // components above 255 count as 255
    EXPECT_EQ(vb::ColorFromVb(0xFFFF00), QColor(0, 255, 255));  // &HFFFF00 is cyan
    // 16774118 is 0xFFF3E6, so red is E6, green F3 and blue FF.
    EXPECT_EQ(vb::ColorFromVb(16774118), QColor(0xE6, 0xF3, 0xFF));
    EXPECT_EQ(vb::ColorFromVb(vb::RGB(220, 220, 220)), QColor(220, 220, 220));
    EXPECT_EQ(vb::VbFromColor(QColor(0x12, 0x34, 0x56)), 0x563412);
    // Alpha has no place in the number and is dropped.
    EXPECT_EQ(vb::VbFromColor(QColor(0x12, 0x34, 0x56, 0x80)), 0x563412);
    for (qint32 v : {0, 0x0000FF, 0x123456, 0xFFFFFF}) EXPECT_EQ(vb::VbFromColor(vb::ColorFromVb(v)), v);
}

TEST(VbColor, QBColorTable) {
    const qint32 expected[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                 0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(vb::QBColor(i), expected[i]) << i;
}

TEST(VbColor, SystemColoursFollowThePalette) {
    // Every entry gets a different grey, so a wrong mapping shows which entry was read. Text is
    // set in two groups, 3 when active and 7 when disabled, to tell 0x80000008 from 0x80000011.
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Button, QColor(1, 1, 1));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(2, 2, 2));
    palette.setColor(QPalette::Active, QPalette::Text, QColor(3, 3, 3));
    palette.setColor(QPalette::Active, QPalette::ButtonText, QColor(4, 4, 4));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(5, 5, 5));
    palette.setColor(QPalette::Active, QPalette::HighlightedText, QColor(6, 6, 6));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(7, 7, 7));
    palette.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(8, 8, 8));
    struct Case {
        qint32 vb;
        QColor expected;
    };
    // The casts are needed: these literals are unsigned and too large for qint32, which brace
    // initialisation refuses to narrow.
    const Case cases[] = {
        {qint32(0x8000000F), QColor(1, 1, 1)},   {qint32(0x80000005), QColor(2, 2, 2)},
        {qint32(0x80000008), QColor(3, 3, 3)},   {qint32(0x80000012), QColor(4, 4, 4)},
        {qint32(0x8000000D), QColor(5, 5, 5)},   {qint32(0x8000000E), QColor(6, 6, 6)},
        {qint32(0x80000011), QColor(7, 7, 7)},   {qint32(0x80000018), QColor(8, 8, 8)},
        {qint32(0x80000019), QColor(Qt::black)},  // an index Windows does not define
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(vb::IsSystemColor(c.vb));
        EXPECT_EQ(vb::ColorFromVb(c.vb, palette), c.expected) << std::hex << c.vb;
    }
    EXPECT_EQ(vb::vbButtonFace, qint32(0x8000000F));
    EXPECT_FALSE(vb::IsSystemColor(0xFFFFFF));
}

TEST(VbColor, BadValuesRaise) {
    auto raises = [](auto call, long number) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.Number, number);
        }
    };
    raises([] { vb::QBColor(16); }, 5);
    raises([] { vb::QBColor(-1); }, 5);
    raises([] { vb::RGB(-1, 0, 0); }, 5);
    // One above the largest 24-bit colour, 0xFFFFFF. The next two have the top bit set, but what
    // remains is not a small index: 0x80000100 asks for entry 256.
    raises([] { vb::ColorFromVb(0x1000000); }, 380);
    raises([] { vb::ColorFromVb(-1); }, 380);
    raises([] { vb::ColorFromVb(qint32(0x80000100)); }, 380);
}

}  // namespace
