/*
 * Checks how the font name a form asks for becomes a family installed on the machine, and that a
 * font built from it keeps the asked name while drawing with the substitute. Which fonts exist
 * varies between machines, so expectations come from Qt's font database, and the checks on the
 * kind of substitute apply only when the named font is absent.
 */
#include "VbFont.h"
#include "Application.h"

#include <gtest/gtest.h>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

namespace {

// Qt's font database needs an application object, so one is ensured before each test.
class VbFont : public ::testing::Test {
protected:
    void SetUp() override { vqtest::EnsureApplication(); }
    static bool Installed(const QString& family) {
        return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
    }
};

TEST_F(VbFont, KeepsInstalledFamiliesAndSubstitutesByKind) {
    // value(0) gives an empty string on an empty list, which the assertion below turns into a
    // clear failure.
    const QString installed = QFontDatabase::families().value(0);
    ASSERT_FALSE(installed.isEmpty());
    EXPECT_EQ(vb::MapFontName(installed.toUpper()), installed);  // the installed spelling

    for (const char* name : {"MS Sans Serif", "Tahoma", "Segoe UI", "Arial", "Verdana"}) {
        const QString family = vb::MapFontName(QString::fromUtf8(name));
        SCOPED_TRACE(name);
        EXPECT_TRUE(Installed(family)) << family.toStdString();
        if (!Installed(QString::fromUtf8(name))) {
            EXPECT_FALSE(QFontDatabase::isFixedPitch(family));
            // "Serif" alone marks the wrong kind, but "Sans Serif" is fine: "DejaVu Serif" fails
            // here and "DejaVu Sans" passes.
            EXPECT_FALSE(family.contains(QStringLiteral("Serif")) &&
                         !family.contains(QStringLiteral("Sans")));
        }
    }
    if (!Installed(QStringLiteral("Courier New"))) {
        const QString mono = vb::MapFontName(QStringLiteral("Courier New"));
        EXPECT_TRUE(Installed(mono));
        EXPECT_TRUE(QFontDatabase::isFixedPitch(mono)) << mono.toStdString();
    }
    if (!Installed(QStringLiteral("Times New Roman"))) {
        const QString serif = vb::MapFontName(QStringLiteral("Times New Roman"));
        EXPECT_TRUE(Installed(serif));
        EXPECT_FALSE(QFontDatabase::isFixedPitch(serif));
        // Guards against one catch-all substitute serving both serif and sans names.
        EXPECT_NE(serif, vb::MapFontName(QStringLiteral("Arial")));
    }
    EXPECT_TRUE(Installed(vb::MapFontName(QStringLiteral("Marlett"))));
}

TEST_F(VbFont, MakeFontKeepsTheVbNameAndRendersTheMappedFamily) {
    const QFont font = vb::MakeFont(QStringLiteral("Segoe UI"), 9, true, false, true);
    EXPECT_EQ(font.family(), QStringLiteral("Segoe UI"));
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 9.0);
    EXPECT_TRUE(font.bold());
    EXPECT_FALSE(font.italic());
    EXPECT_TRUE(font.underline());
    const QString mapped = vb::MapFontName(QStringLiteral("Segoe UI"));
    // The font lists both names, so Qt can fall back to the mapped one; QFontInfo then tells which
    // family is really used.
    EXPECT_TRUE(font.families().contains(mapped));
    EXPECT_EQ(QFontInfo(font).family(), mapped);

    const QFont small = vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25);
    EXPECT_DOUBLE_EQ(small.pointSizeF(), 8.25);
    EXPECT_EQ(QFontInfo(small).family(), vb::MapFontName(QStringLiteral("MS Sans Serif")));
}

// Forms are laid out for the Windows sans faces: a substitute must not set the designed texts wider
// than the boxes made for them (a label's gap before its field, a date inside its field's frame).
TEST_F(VbFont, TheSansSubstituteFitsTheDesignedBoxes) {
    const QFontMetricsF m(vb::MakeFont(QStringLiteral("Segoe UI"), 9));
    // At 15 twips per pixel the label has 600 / 15 = 40 pixels and the date 1035 / 15 - 4 = 65.
    const double pixelesPorTwip = 1.0 / 15;
    EXPECT_LE(m.horizontalAdvance(QStringLiteral("Cuenta")), 600 * pixelesPorTwip);
    EXPECT_LE(m.horizontalAdvance(QStringLiteral("01/03/2024")),
              1035 * pixelesPorTwip - 4);  // within its frame
}

}  // namespace
