/*
 * Checks the text helpers of ClsFunciones: conversion to text, padding, replacing, word counting,
 * stored codes and folder paths. The tests share one const instance and depend on no order between
 * them. Where a helper has many cases, a table pairs each input with its expected result, and the
 * failing row's text is printed to identify it.
 */
#include "ClsFunciones.h"

#include <gtest/gtest.h>
#include <QDate>

namespace {

// Stands at namespace scope so that the lambdas given to ErrorOf can use it without a capture.
const ClsFunciones f;

// Turns a thrown vb::VbError into its number, so that a test can compare it like a value. 0 means
// that the call returned normally; exceptions of other types pass through.
long ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const vb::VbError& e) {
        return e.Number;
    }
    return 0;
}

TEST(ValorATexto, NullAndEmptyGiveEmptyTextOthersTheirCStr) {
    struct Case {
        vb::Variant value;
        const char* text;
    };
    // Numbers take a decimal comma, Booleans the Spanish word and dates the day first. Currency
    // holds ten-thousandths, so -15000 is -1.5 and gives "-1,5".
    const Case cases[] = {
        {vb::Variant::Null(), ""},        {vb::Variant(), ""},
        {vb::Variant(" ANA "), " ANA "},  // not trimmed
        {vb::Variant(1234.5), "1234,5"},  {vb::Variant(vb::Currency{-15000}), "-1,5"},
        {vb::Variant(true), "Verdadero"}, {vb::Variant(QDate(2024, 3, 1)), "01/03/2024"},
    };
    for (const Case& c : cases) EXPECT_EQ(f.ValorATexto(c.value), QString::fromUtf8(c.text)) << c.text;
}

TEST(RellenarTexto, CutsOrPadsToExactlyTheLength) {
    EXPECT_EQ(f.RellenarTexto("abc", 5), "abc  ");
    EXPECT_EQ(f.RellenarTexto("abcdef", 3), "abc");
    EXPECT_EQ(f.RellenarTexto("", 2), "  ");
    EXPECT_EQ(f.RellenarTexto("abc", 0), "");
    // Length 0 is valid and gives an empty text; only a negative length raises the error.
    EXPECT_EQ(ErrorOf([] { f.RellenarTexto("abc", -1); }), vb::err::InvalidCall);
}

TEST(AlinearDerecha, RightAlignsWithoutEverCuttingTheText) {
    // The text has 8 characters, so 7 blanks bring it to 15.
    EXPECT_EQ(f.AlinearDerecha("1.234,56", 15), "       1.234,56");
    // Blanks around the text are dropped before padding: " 12 " is already 4 wide, yet its right
    // blank must move to the left.
    EXPECT_EQ(f.AlinearDerecha(" 12 ", 4), "  12");
    // An amount wider than the column keeps every digit.
    EXPECT_EQ(f.AlinearDerecha("999.999.999.999,99", 15), "999.999.999.999,99");
    EXPECT_EQ(ErrorOf([] { f.AlinearDerecha("x", -2); }), vb::err::InvalidCall);
}

TEST(QuitarCaracteres, RemovesEveryOccurrenceOfEachArgument) {
    EXPECT_EQ(f.QuitarCaracteres("srv|01|", "|"), "srv01");
    EXPECT_EQ(f.QuitarCaracteres("1, 'dos', 3", ",", "'"), "1 dos 3");
    // The NULs are added as QChar because a QString can hold them as ordinary characters.
    // QString(QChar(0)) below is therefore a text of one character, not an empty argument.
    const QString record = QStringLiteral("MA_CUENTAS") + QChar(0) + QChar(0xFF) + QChar(0);
    EXPECT_EQ(f.QuitarCaracteres(record, QString(QChar(0)), QString(QChar(0xFF))), "MA_CUENTAS");
    // Empty arguments remove nothing and do not disturb the others.
    EXPECT_EQ(f.QuitarCaracteres("a=b=c", "=", "", ""), "abc");
}

TEST(Reemplazar, EveryOccurrenceAndEmptySearchChangesNothing) {
    EXPECT_EQ(f.Reemplazar("1234,5", ",", "."), "1234.5");
    EXPECT_EQ(f.Reemplazar("a|b|c|", "|", ","), "a,b,c,");
    // The search is case-sensitive, so "Abc" stays.
    EXPECT_EQ(f.Reemplazar("Abc abc", "abc", "x"), "Abc x");
    EXPECT_EQ(f.Reemplazar("abc", "", "x"), "abc");
}

TEST(ReemplazarPalabra, ReplacesTheNameAsAWholeWordOnly) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Here case is ignored and the new name is written exactly as given. A dot or bracket ends a
    // word, whereas a following "_STOCK" or a leading "X" or "#" makes it another name. The
    // "@Admin_" prefix is the exception: the name after it is replaced although an underscore
    // precedes it.
    const Case cases[] = {
        {"SELECT * FROM V_MA_ARTICULOS WHERE x=1", "SELECT * FROM VT_MA_ARTICULOS WHERE x=1"},
        {"select v_ma_articulos.id from v_ma_articulos", "select VT_MA_ARTICULOS.id from VT_MA_ARTICULOS"},
        {"FROM dbo.[V_MA_ARTICULOS]", "FROM dbo.[VT_MA_ARTICULOS]"},
        {"FROM V_MA_ARTICULOS_STOCK, XV_MA_ARTICULOS, #V_MA_ARTICULOS",
         "FROM V_MA_ARTICULOS_STOCK, XV_MA_ARTICULOS, #V_MA_ARTICULOS"},
        {"FROM @Admin_V_MA_ARTICULOS", "FROM @Admin_VT_MA_ARTICULOS"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.ReemplazarPalabra(c.text, "V_MA_ARTICULOS", "VT_MA_ARTICULOS"), c.expected) << c.text;
}

TEST(RecortarTexto, DropsTrailingPaddingOnly) {
    EXPECT_EQ(f.RecortarTexto("  CODIGO|DESCRIPCION|    "), "  CODIGO|DESCRIPCION|");
    // NULs count as padding just like blanks, so the cut has to pass through a mixed run: the last
    // blank, then both NULs, stopping at "|".
    EXPECT_EQ(f.RecortarTexto(QStringLiteral("ID|") + QChar(0) + QChar(0) + " "), "ID|");
    EXPECT_EQ(f.RecortarTexto("     "), "");
}

TEST(ContarPalabras, CountsRunsSeparatedByBlanks) {
    struct Case {
        const char* text;
        long words;
    };
    // A run of blanks is one separator, and CR, LF and tab count as blanks. The last row therefore
    // holds SELECT, *, FROM and T.
    const Case cases[] = {
        {"", 0},
        {"   ", 0},
        {"MA_CUENTAS", 1},
        {"  MA_CUENTAS  ", 1},
        {"SELECT *  FROM T", 4},
        {"SELECT\r\n*\tFROM T", 4},
    };
    for (const Case& c : cases) EXPECT_EQ(f.ContarPalabras(c.text), c.words) << c.text;
}

TEST(FormatearCodigo, StoredFormOfACodeForAColumnWidth) {
    struct Case {
        const char* code;
        int width;
        const char* stored;
    };
    // The alignment depends on whether the code is numeric; "1.01.001" is not, because of its
    // dots, and gets 2 blanks on its right. A width of 0 or less switches off trimming as well as
    // padding.
    const Case cases[] = {
        {"1", 4, "   1"},       // numeric codes right-aligned
        {"  12 ", 4, "  12"},   // blanks around do not count
        {"0012", 6, "  0012"},  // leading zeros are part of the code
        {"FA", 4, "FA  "},      // other codes left-aligned, as a char column stores them
        {"1.01.001", 10, "1.01.001  "},
        {"", 4, "    "},
        {"12345", 4, "12345"},  // too long: whole, for the database to refuse
        {" a b ", 0, " a b "},  // no width: unchanged
        {" 7 ", -1, " 7 "},
    };
    for (const Case& c : cases) EXPECT_EQ(f.FormatearCodigo(c.code, c.width), c.stored) << c.code;
    // Leaving out the width acts like width 0, so even the outer blanks stay.
    EXPECT_EQ(f.FormatearCodigo(" Descripción "), " Descripción ");
    // What the business-unit lookup relies on: the formatted code, trimmed, is the stored code.
    EXPECT_EQ(f.FormatearCodigo("1", 4).trimmed(), "1");
}

TEST(NormalizarRuta, AFileNameCanBeAppendedDirectly) {
    struct Case {
        const char* path;
        const char* normal;
    };
    // The separator added follows the path: "/" if the path already contains one, as in "C:\a/b",
    // otherwise "\". A blank path stays empty, so a file name appended to it remains a bare name
    // instead of pointing to the root.
    const Case cases[] = {
        {"/opt/vq", "/opt/vq/"},
        {"/opt/vq/", "/opt/vq/"},
        {"C:\\VQ", "C:\\VQ\\"},
        {"C:\\VQ\\", "C:\\VQ\\"},
        {" /opt/vq ", "/opt/vq/"},
        {"C:\\a/b", "C:\\a/b/"},
        {"datos", "datos\\"},
        {"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(f.NormalizarRuta(c.path), c.normal) << c.path;
    EXPECT_EQ(f.NormalizarRuta("/opt/vq") + "BASES.TXT", "/opt/vq/BASES.TXT");
}

}  // namespace
