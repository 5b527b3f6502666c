/*
 * Checks how DB_Dll turns values and names into pieces of SQL text, on objects that open no
 * connection here. A value and a delimiter go in and a literal ready to be written into a
 * statement comes out. ADO type codes are sorted into families that settle which delimiter to use,
 * and table names are split, bracketed or cut. Some of the name helpers write into the caller's
 * string, so the tests look at the argument as well as at the result.
 */
#include "BusquedasFixture.h"

#include <gtest/gtest.h>

namespace {

// Converts on a new DB_Dll each time, so no row depends on what an earlier one left in the object.
// tipo is the delimiter asked for: an apostrophe, "@" for a number, or empty to let the value
// decide.
QString literal(const vb::Variant& valor, const char* tipo) {
    DB_Dll db;
    return db.SQLValue(valor, QString::fromUtf8(tipo)).toString();
}

// With "@" a text is read in the regional format: "1.234,56" loses its grouping point and the
// comma becomes the decimal point. Null gives 0 there, but NULL with the other two delimiters.
TEST(SQLValue, Literales) {
    const QDateTime fecha(QDate(2024, 3, 1), QTime(0, 0));
    const struct {
        vb::Variant valor;
        const char* tipo;
        const char* literal;
    } casos[] = {
        // Numbers: "." whatever the regional separator (the tests run with ",").
        {1234.5, "@", "1234.5"},
        {vb::Variant::Null(), "@", "0"},
        {"1.234,56", "@", "1234.56"},
        {"abc; DROP TABLE T", "@", "0"},
        {1234.5, "", "1234.5"},
        {vb::Variant::Decimal(-0.25L), "", "-0.25"},
        {5, "", "5"},
        {"12,5", "", "12.5"},
        // Quoted values: the apostrophe inside is doubled.
        {"abc", "'", "'abc'"},
        {"O'Brien", "'", "'O''Brien'"},
        {"x'; DELETE FROM T --", "'", "'x''; DELETE FROM T --'"},
        {vb::Variant::Null(), "'", "NULL"},
        {vb::Variant::Null(), "", "NULL"},
        // A text without delimiters that is no number is quoted rather than written as SQL words.
        {"1 OR 1=1", "", "'1 OR 1=1'"},
        // Dates are always quoted, in the user's date format.
        {fecha, "'", "'01/03/2024'"},
        {fecha, "", "'01/03/2024'"},
        {fecha, "@", "'01/03/2024'"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.literal);
        EXPECT_EQ(literal(c.valor, c.tipo), QString::fromUtf8(c.literal));
    }
    DB_Dll db;
    EXPECT_TRUE(db.SQLValue2(QStringLiteral("O'Brien"), QStringLiteral("'"))
                    .identical(db.SQLValue(QStringLiteral("O'Brien"), QStringLiteral("'"))));
}

TEST(SQLValue, TiposADO) {
    DB_Dll db;
    // Each code belongs to one family at most; 72 belongs to none and so gets no delimiter. Only
    // the date and text families are quoted.
    const struct {
        int codigo;
        bool fecha, texto, numero, moneda, logico;
        const char* comilla;
    } casos[] = {
        {7, true, false, false, false, false, "'"},   {135, true, false, false, false, false, "'"},
        {64, true, false, false, false, false, "'"},  {200, false, true, false, false, false, "'"},
        {202, false, true, false, false, false, "'"}, {129, false, true, false, false, false, "'"},
        {3, false, false, true, false, false, ""},    {131, false, false, true, false, false, ""},
        {17, false, false, true, false, false, ""},   {6, false, false, false, true, false, ""},
        {11, false, false, false, false, true, ""},   {72, false, false, false, false, false, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        const vb::Variant tipo(c.codigo);
        EXPECT_EQ(db.adodate(tipo), c.fecha);
        EXPECT_EQ(db.ADOText(tipo), c.texto);
        EXPECT_EQ(db.ADONumeric(tipo), c.numero);
        EXPECT_EQ(db.ADOCurrency(tipo), c.moneda);
        EXPECT_EQ(db.ADOBoolean(tipo), c.logico);
        EXPECT_EQ(db.ADOComilla(tipo), QString::fromUtf8(c.comilla));
    }
    // The code may also arrive as text. Empty, Null and text that is no number must answer false
    // rather than raise an error.
    EXPECT_TRUE(db.ADOText(vb::Variant("200")));
    EXPECT_FALSE(db.adodate(vb::Variant()));
    EXPECT_FALSE(db.adodate(vb::Variant::Null()));
    EXPECT_FALSE(db.ADOText(vb::Variant("abc")));
}

TEST(SQLValue, Nombres) {
    DB_Dll db;
    QString nombre = QStringLiteral("dbo.TABLA");
    EXPECT_EQ(db.stSTF(nombre, true), "TABLA");
    EXPECT_EQ(db.stSTF(nombre, false), "dbo");
    EXPECT_EQ(nombre, "dbo.TABLA");
    // With three parts stSTF cuts at the first dot and also drops "base." from the caller's
    // string, whereas the two-part name above stays as it was.
    QString tresPartes = QStringLiteral("base.dbo.TABLA");
    EXPECT_EQ(db.stSTF(tresPartes, true), "dbo.TABLA");
    EXPECT_EQ(tresPartes, "dbo.TABLA");
    QString simple = QStringLiteral("TABLA");
    // Without a dot there is no owner to return, so the whole name comes back even when the first
    // part is asked for.
    EXPECT_EQ(db.stSTF(simple, false), "TABLA");

    EXPECT_EQ(db.AddBrackets(QStringLiteral("MI TABLA")), "[MI TABLA]");
    EXPECT_EQ(db.AddBrackets(QStringLiteral("[MI TABLA]")), "[MI TABLA]");
    EXPECT_EQ(db.AddBrackets(QStringLiteral("TABLA")), "TABLA");
    EXPECT_EQ(db.StripBrackets(QStringLiteral("[MI TABLA]")), "MI TABLA");
    EXPECT_EQ(db.StripBrackets(QStringLiteral("TABLA")), "TABLA");
    EXPECT_EQ(db.StripConnect(QStringLiteral("CLIENTES ->DEMO")), "CLIENTES");
    EXPECT_EQ(db.StripConnect(QStringLiteral("CLIENTES")), "CLIENTES");
    QString duenio = QStringLiteral("dbo.TABLA");
    EXPECT_EQ(db.StripOwner(duenio), "TABLA");
    EXPECT_EQ(duenio, "TABLA");
    EXPECT_EQ(db.StripFileName(QStringLiteral("C:\\DATOS\\BASE.MDB")), "C:\\DATOS");
    EXPECT_EQ(db.StripFileName(QStringLiteral("BASE.MDB")), "");
}

}  // namespace
