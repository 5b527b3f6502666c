/*
 * Checks that Desencriptar gives back what Encriptar was given, and that the stored form uses only
 * characters that fit its storage places. Random texts cover the Windows-1252 range, and fixed
 * ones cover other characters, repeated letters and malformed input.
 */
#include "ClsFunciones.h"
#include "Cp1252.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <random>

namespace {

const ClsFunciones f;

// Gives 0 to 40 characters, so the empty text is among the cases, as are control characters and
// quotes.
QString RandomCp1252Text(std::mt19937& rng) {
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> byte(0, 255);
    QString text;
    for (int n = length(rng); n > 0; --n)
        text += QChar(vb::Cp1252ToUnicode(static_cast<unsigned char>(byte(rng))));
    return text;
}

TEST(Encriptar, RoundTripsRandomWindows1252Texts) {
    // The fixed seed repeats the same texts on each run, so the index printed on a failure leads
    // back to the text.
    std::mt19937 rng(20240601);
    const QRegularExpression storable(QStringLiteral("^[0-9A-F]*$"));
    for (int i = 0; i < 2000; ++i) {
        const QString plain = RandomCp1252Text(rng);
        const QString stored = f.Encriptar(plain);
        ASSERT_EQ(f.Desencriptar(stored), plain) << i;
        // Safe as a trimmed CSV field of BASES.TXT, a varchar value and an INI value.
        ASSERT_TRUE(storable.match(stored).hasMatch()) << stored.toStdString();
        ASSERT_EQ(stored.size(), plain.size() * 2);
    }
}

TEST(Encriptar, CharactersOutsideWindows1252SurviveToo) {
    // These characters have no Windows-1252 byte, and the stored form may then contain Z besides
    // the hex digits.
    const QString plain = QStringLiteral("clave-\u4e2d\u6587-\u0080-\U0001F600-ñ");
    const QString stored = f.Encriptar(plain);
    EXPECT_EQ(f.Desencriptar(stored), plain);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-FZ]*$")).match(stored).hasMatch());
}

TEST(Encriptar, DeterministicAndNotTheTextItself) {
    EXPECT_EQ(f.Encriptar(""), "");
    EXPECT_EQ(f.Encriptar("ventas"), f.Encriptar("ventas"));
    EXPECT_NE(f.Encriptar("ventas"), f.Encriptar("VENTAS"));
    // Repeated letters do not repeat in the stored form.
    const QString stored = f.Encriptar("aaaa");
    EXPECT_NE(stored.mid(0, 2), stored.mid(2, 2));
    EXPECT_NE(stored.mid(2, 2), stored.mid(4, 2));
    // Lower-case hex (a hand-edited file) still decodes.
    EXPECT_EQ(f.Desencriptar(f.Encriptar("Tervani").toLower()), "Tervani");
}

TEST(Desencriptar, RefusesTextsEncriptarCannotProduce) {
    // The valid text is spoiled by cutting off one digit, adding a non-hex letter or putting a
    // blank in front; each must raise InvalidCall.
    const QString valid = f.Encriptar("brumoso");
    for (const QString& text :
         {QStringLiteral("brumoso"), valid.left(valid.size() - 1), valid + "G", QStringLiteral(" ") + valid,
          QStringLiteral("Z12"), QStringLiteral("12,34")}) {
        try {
            f.Desencriptar(text);
            ADD_FAILURE() << text.toStdString() << " decoded";
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.Number, vb::err::InvalidCall) << text.toStdString();
            EXPECT_FALSE(e.Description.isEmpty());
        }
    }
}

}  // namespace
