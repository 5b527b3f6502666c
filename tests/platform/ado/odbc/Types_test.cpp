/*
 * Checks the conversions between ODBC's view of a column and ADO's, without any connection. Column
 * descriptions as a driver reports them become declared types and then ADO codes and sizes; value
 * texts become Variants of the declared type; and Variants assigned to a field are converted to
 * the column's type. Reading is lenient and keeps a text it cannot convert, whereas assigning such
 * a text throws.
 */
#include "OdbcTypes.h"

#include "AdoConstants.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <sqlext.h>

using namespace vb::odbc;
using namespace vb::ado;

// What SQL Server's drivers report, as ADO's codes: the road the embedded tests cannot take.
TEST(OdbcTypes, SqlServerColumnsReportAdosCodesAndSizes) {
    // The first four members are what the driver reports, the last four what ADO must answer. In
    // precision and scale, 255 marks a value that does not apply to the type.
    struct Case {
        SQLSMALLINT sqlType;
        const char* typeName;
        SQLULEN size;
        SQLSMALLINT digits;
        long adoType;
        long definedSize;
        int precision;
        int scale;
    };
    // The SQL type alone is not enough: SQL_DECIMAL is currency for "money" and "smallmoney" but
    // numeric for "decimal", so the type name decides. A varchar or nvarchar of size 0 is one
    // without a limit and becomes the long type with the largest size, 2147483647 or 1073741823
    // characters. An added word, as in "int identity", must not change the result.
    const Case cases[] = {
        {SQL_INTEGER, "int", 10, 0, adInteger, 4, 10, 255},
        {SQL_INTEGER, "int identity", 10, 0, adInteger, 4, 10, 255},
        {SQL_SMALLINT, "smallint", 5, 0, adSmallInt, 2, 5, 255},
        {SQL_TINYINT, "tinyint", 3, 0, adUnsignedTinyInt, 1, 3, 255},
        {SQL_BIGINT, "bigint", 19, 0, adBigInt, 8, 19, 255},
        {SQL_BIT, "bit", 1, 0, adBoolean, 2, 255, 255},
        {SQL_DECIMAL, "money", 19, 4, adCurrency, 8, 19, 4},
        {SQL_DECIMAL, "smallmoney", 10, 4, adCurrency, 4, 10, 4},
        {SQL_DECIMAL, "decimal", 14, 2, adNumeric, 19, 14, 2},
        {SQL_NUMERIC, "numeric", 18, 0, adNumeric, 19, 18, 0},
        {SQL_FLOAT, "float", 15, 0, adDouble, 8, 15, 255},
        {SQL_REAL, "real", 7, 0, adSingle, 4, 7, 255},
        {SQL_TYPE_TIMESTAMP, "datetime", 23, 3, adDBTimeStamp, 16, 23, 3},
        {SQL_TYPE_TIMESTAMP, "smalldatetime", 16, 0, adDBTimeStamp, 16, 16, 0},
        {SQL_CHAR, "char", 4, 0, adChar, 4, 255, 255},
        {SQL_VARCHAR, "varchar", 60, 0, adVarChar, 60, 255, 255},
        {SQL_VARCHAR, "varchar", 0, 0, adLongVarChar, 2147483647, 255, 255},
        {SQL_WCHAR, "nchar", 5, 0, adWChar, 5, 255, 255},
        {SQL_WVARCHAR, "nvarchar", 40, 0, adVarWChar, 40, 255, 255},
        {SQL_WVARCHAR, "nvarchar", 0, 0, adLongVarWChar, 1073741823, 255, 255},
        {SQL_LONGVARCHAR, "text", 2147483647, 0, adLongVarChar, 2147483647, 255, 255},
        {SQL_WLONGVARCHAR, "ntext", 1073741823, 0, adLongVarWChar, 1073741823, 255, 255},
        {SQL_GUID, "uniqueidentifier", 36, 0, adGUID, 16, 255, 255},
        {SQL_VARBINARY, "varbinary", 50, 0, adVarBinary, 50, 255, 255},
        {SQL_LONGVARBINARY, "image", 2147483647, 0, adLongVarBinary, 2147483647, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typeName) + " " + std::to_string(c.size));
        // Two steps are checked together: the driver's report is first written as a declared type,
        // which is then read by the same parser the SQLite side uses. A mismatch below can come
        // from either one.
        const auto d = vb::sqlite::ParseDeclaredType(
            DeclaredFromSql(c.sqlType, QString::fromLatin1(c.typeName), c.size, c.digits));
        EXPECT_EQ(d.adoType, c.adoType);
        EXPECT_EQ(d.definedSize, c.definedSize);
        EXPECT_EQ(d.precision, c.precision);
        EXPECT_EQ(d.scale, c.scale);
    }
}

TEST(OdbcTypes, CanonicalTextsBecomeTheVariantsAdoGives) {
    struct Case {
        const char* declared;
        const char* text;
        vb::Variant expected;
    };
    // The declared type decides the Variant's type: "1" is True for a bit but would be a number
    // for an int. A char column is padded to its width, so "01" in char(4) gains two blanks, while
    // varchar is left as it is.
    const Case cases[] = {
        {"int", "42", vb::Variant(42)},
        {"int", "-7", vb::Variant(-7)},
        {"smallint", "3", vb::Variant::Integer(3)},
        {"bit", "1", vb::Variant(true)},
        {"bit", "0", vb::Variant(false)},
        {"money", "1210.5000", vb::Variant(vb::Currency::fromDouble(1210.5))},
        {"decimal(14,2)", "1234.56", vb::Variant::Decimal(1234.56L)},
        {"float", "2.5", vb::Variant(2.5)},
        {"datetime", "2024-03-01 18:30:00.000", vb::Variant(QDateTime(QDate(2024, 3, 1), QTime(18, 30)))},
        {"char(4)", "01", vb::Variant("01  ")},
        {"varchar(30)", "Ñandú", vb::Variant("Ñandú")},
        // A value that does not read as its type is kept as it came.
        {"int", "n/a", vb::Variant("n/a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.declared) + " " + c.text);
        const vb::Variant v =
            ReadValue(QString::fromUtf8(c.text), vb::sqlite::ParseDeclaredType(c.declared), Storage::Text);
        // Values are compared with identical and the type name is printed on failure, since two
        // Variants can show the same text and still differ in type.
        EXPECT_TRUE(v.identical(c.expected))
            << v.TypeName().toStdString() << " " << v.toString().toStdString();
    }
}

TEST(OdbcTypes, FieldValuesAreConvertedForTheirColumnAsVbConverts) {
    // Regional settings of the tests: decimal ",", dates day first.
    EXPECT_TRUE(ToColumnType(vb::Variant("01/03/2024"), adDBTimeStamp)
                    .identical(vb::Variant::Date(QDateTime(QDate(2024, 3, 1), QTime(0, 0)))));
    // The comma is read as the decimal sign under the regional settings of the tests, so the
    // result is twelve and a half.
    EXPECT_EQ(ToColumnType(vb::Variant("12,5"), adCurrency).toDouble(), 12.5);
    // Null has no type to convert to and stays Null, even for a numeric column.
    EXPECT_TRUE(ToColumnType(vb::Variant::Null(), adInteger).isNull());
    EXPECT_EQ(ToColumnType(vb::Variant(2627), adVarChar).toString(), QStringLiteral("2627"));
    // An assigned text that is no date is an error for the caller, unlike "n/a" above, which is
    // kept when it is read from an int column.
    EXPECT_THROW(ToColumnType(vb::Variant("no es fecha"), adDBTimeStamp), vb::VbError);
    // Currency is written with four decimals, zeros included, and with a point even though the
    // regional settings use a comma.
    EXPECT_EQ(CurrencyText(vb::Currency::fromDouble(-12.34)), QStringLiteral("-12.3400"));
    EXPECT_EQ(CurrencyText(vb::Currency::fromDouble(0.5)), QStringLiteral("0.5000"));
}
