// A text column compared with a number converts the text to the number's type, as SQL Server does
// by data type precedence: the lookups filter code columns stored as blank-padded text by number.

#include "TSqlDb.h"

#include <gtest/gtest.h>

namespace {

class TextAgainstNumber : public ::testing::Test {
protected:
    void SetUp() override {
        db.run(QStringLiteral(
            "CREATE TABLE STOCK (IDArticulo varchar(25) NOT NULL, IdDeposito char(4) NOT NULL, Cantidad int "
            "NOT NULL)\r\n"
            "INSERT INTO STOCK (IDArticulo, IdDeposito, Cantidad) VALUES ('10001', '   1', 5)\r\n"
            "INSERT INTO STOCK (IDArticulo, IdDeposito, Cantidad) VALUES ('10001', '   2', 7)\r\n"
            "INSERT INTO STOCK (IDArticulo, IdDeposito, Cantidad) VALUES ('10002', '  12', 9)"));
    }
    TSqlDb db;
};

TEST_F(TextAgainstNumber, ComparesAsNumbers) {
    const struct {
        const char* sql;
        QStringList rows;
    } cases[] = {
        {"SELECT Cantidad FROM STOCK WHERE IdDeposito = 1", {"5"}},
        {"SELECT Cantidad FROM STOCK S WHERE (S.IdDeposito = 1)", {"5"}},
        {"SELECT Cantidad FROM STOCK WHERE 2 = IdDeposito", {"7"}},
        {"SELECT Cantidad FROM STOCK WHERE IdDeposito > 1 ORDER BY Cantidad", {"7", "9"}},
        {"SELECT Cantidad FROM STOCK WHERE IdDeposito = 12.0", {"9"}},
        // Text against text keeps comparing as text.
        {"SELECT Cantidad FROM STOCK WHERE IdDeposito = '1'", {}},
        // The number types the whole expression, not the column alone.
        {"SELECT Cantidad FROM STOCK WHERE Cantidad + 1 = 6", {"5"}},
        {"SELECT A.Cantidad FROM STOCK A LEFT JOIN STOCK S ON S.IDArticulo = A.IDArticulo AND (S.IdDeposito "
         "= "
         "2) WHERE A.IDArticulo = 10001 ORDER BY A.Cantidad",
         {"5", "7"}},
    };
    for (const auto& c : cases) EXPECT_EQ(db.rows(QString::fromUtf8(c.sql)), c.rows) << c.sql;
}

TEST_F(TextAgainstNumber, TextThatIsNoNumberFailsLikeSqlServer) {
    db.run(
        QStringLiteral("INSERT INTO STOCK (IDArticulo, IdDeposito, Cantidad) VALUES ('10003', 'CENT', 1)"));
    EXPECT_TRUE(db.error(QStringLiteral("SELECT Cantidad FROM STOCK WHERE IdDeposito = 1"))
                    .contains(QStringLiteral("Conversion failed when converting the varchar value 'CENT'")))
        << db.error(QStringLiteral("SELECT Cantidad FROM STOCK WHERE IdDeposito = 1")).toStdString();
}

}  // namespace
