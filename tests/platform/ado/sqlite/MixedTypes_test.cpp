// Where a text meets a number by data type precedence the translator adds a conversion; where the
// types already agree (the program's own statements) the statement is left as it was, call-free.
#include "TSqlDb.h"

#include <gtest/gtest.h>

TEST(MixedTypes, OnlyATextMeetingANumberIsConverted) {
    TSqlDb db;
    db.run(
        QStringLiteral("CREATE TABLE M (ID int NOT NULL, Cuenta varchar(15) NULL, [DEBE-HABER] char(1) NULL, "
                       "IMPORTE money NULL, VALOR text NULL)"));
    const struct {
        const char* sql;
        bool converted;
    } cases[] = {
        {"SELECT CASE WHEN ID = 1 THEN Cuenta ELSE 0 END FROM M", true},
        {"SELECT COALESCE(Cuenta, ID) FROM M", true},
        {"SELECT Cuenta FROM M UNION SELECT ID FROM M", true},
        {"SELECT ID FROM M WHERE LTRIM(Cuenta) = ID", true},
        {"SELECT ID FROM M WHERE ID IN ('1', Cuenta)", true},
        {"SELECT CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE 0 END AS DEBE FROM M WHERE Cuenta = '4'",
         false},
        {"SELECT CASE WHEN DATALENGTH(VALOR) > 8000 THEN NULL ELSE VALOR END AS VALOR FROM M", false},
        {"SELECT Cuenta FROM M WHERE Cuenta IN ('4', '11') UNION SELECT Cuenta FROM M WHERE ID BETWEEN 1 AND "
         "9",
         false},
        {"SELECT ISNULL(IMPORTE, 0), COALESCE(Cuenta, '') FROM M WHERE ID > 10 AND IMPORTE <> 0", false},
    };
    for (const auto& c : cases) {
        const QString sql = db.sqliteText(QString::fromUtf8(c.sql));
        EXPECT_EQ(sql.contains(QLatin1String("vq_convert")), c.converted) << c.sql << "\n"
                                                                          << sql.toStdString();
    }
}
