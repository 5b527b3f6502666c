// Dates shown as text and amounts cut to their decimals in the outer select list: the values, the
// types the fields report, the texts and raw values a reader takes and the errors are those of the
// same CONVERT where only the engine can make it (the order names its result). Backend-neutral.
#include "Connection.h"
#include "EngineFixture.h"
#include "ErrorOf.h"
#include "Recordset.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace vb::ado;
using adotest::BackendTest;
using adotest::Show;

namespace {

void CreateConversiones(Connection& cn) {
    cn.Execute(
        QStringLiteral("CREATE TABLE CONVERSIONES (id int PRIMARY KEY, dt datetime NULL, sd smalldatetime "
                       "NULL, d date NULL, m money NULL, dc decimal(14,4) NULL)"));
    const char* rows[] = {
        "1, NULL, NULL, NULL, NULL, NULL",
        "2, '01/01/1753', '01/01/1900', '01/01/1753', 0, 0",
        "3, '31/12/9999 23:59:59.997', '06/06/2079 23:59', '31/12/9999', 99999999999.9949, 9999999999.9999",
        "4, '29/02/2024 13:45:30.123', '29/02/2024 13:45', '29/02/2024', -12.345, -0.005",
        "5, '01/01/2000', '01/01/2000', '01/01/2000', 12.3456, 2.675",
        "6, '31/12/1999 23:59:59', '31/12/1999 23:59', '31/12/1999', -0.0049, 1234567890.1234",
        "7, '29/02/2024 08:00', '29/02/2024 08:00', '29/02/2024', 0.005, -2.675",
    };
    for (const char* r : rows)
        cn.Execute(QStringLiteral("INSERT INTO CONVERSIONES (id, dt, sd, d, m, dc) VALUES (") +
                   QString::fromUtf8(r) + u')');
}

// Each row of `sql` (its first column the id) as the fields give it, keyed by the id.
QMap<int, QString> ValuesById(Connection& cn, const QString& sql) {
    QMap<int, QString> out;
    for (auto rs = cn.Execute(sql); !rs->Eof(); rs->MoveNext())
        out[int(rs->Fields(0).Value().toDouble())] = Show(rs->Fields(1).Value());
    return out;
}

// The same through the reader's text of each row ("id|value").
QMap<int, QString> TextsById(Connection& cn, const QString& sql) {
    Recordset rs;
    rs.Open(sql, cn, adOpenForwardOnly, adLockReadOnly);
    QString text;
    std::vector<qsizetype> ends;
    rs.ReadText(text, ends);
    QMap<int, QString> out;
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
        const qsizetype start = i == 0 ? 0 : ends[i - 1];
        out[text.mid(start, ends[i] - start).toInt()] = text.mid(ends[i], ends[i + 1] - ends[i]);
    }
    return out;
}

// The same through the raw values.
QMap<int, QString> RawById(Connection& cn, const QString& sql) {
    Recordset rs;
    rs.Open(sql, cn, adOpenForwardOnly, adLockReadOnly);
    QMap<int, QString> out;
    rs.ReadRaw([&](const std::vector<RawValue>& row) {
        QString v;
        switch (row[1].kind) {
            case RawValue::Kind::Null:
                v = QStringLiteral("Null");
                break;
            case RawValue::Kind::Text:
                v = QStringLiteral("T:") + QString::fromUtf8(row[1].text, row[1].size);
                break;
            case RawValue::Kind::Other:
                v = QStringLiteral("O:") + row[1].other.toString();
                break;
            default:
                v = QStringLiteral("N:") + QString::number(row[1].number, 'g', 17);
                break;
        }
        out[int(row[0].kind == RawValue::Kind::Number ? row[0].number : row[0].other.toDouble())] = v;
        return true;
    });
    return out;
}

struct FieldType {
    long type, definedSize;
    int precision, scale;
    bool operator==(const FieldType&) const = default;
};
void PrintTo(const FieldType& f, std::ostream* os) {
    *os << f.type << "/" << f.definedSize << "/" << f.precision << "/" << f.scale;
}

FieldType TypeOf(Connection& cn, const QString& sql) {
    auto rs = cn.Execute(sql);
    const Field& f = rs->Fields(1);
    return {f.Type(), f.DefinedSize(), f.Precision(), f.NumericScale()};
}

// Native error of reading every row of `sql` (0 when none).
long ReadingError(Connection& cn, const QString& sql) {
    cn.Errors().Clear();
    vqtest::ErrorOf([&] {
        auto rs = cn.Execute(sql);
        while (rs && !rs->Eof()) rs->MoveNext();
    });
    return cn.Errors().Count() ? cn.Errors().Item(0).NativeError : 0;
}

}  // namespace

TEST_P(BackendTest, DisplayConversionsOfTheSelectListGiveTheEnginesValues) {
    CreateConversiones(cn);
    const char* conversions[] = {
        // The lists' dates and amounts.
        "CONVERT(NVARCHAR, dt, 103)",
        "CONVERT(Decimal(14,2), m)",
        // Other styles, lengths and types.
        "CONVERT(varchar(10), dt, 103)",
        "CONVERT(char(12), dt, 103)",
        "CONVERT(varchar(5), dt, 103)",
        "CONVERT(nvarchar(30), dt, 120)",
        "CONVERT(nvarchar(30), dt, 121)",
        "CONVERT(varchar, dt, 108)",
        "CONVERT(nvarchar, dt, 113)",
        "CONVERT(nvarchar, dt)",
        "CONVERT(nvarchar, sd, 103)",
        "CONVERT(nvarchar, sd, 120)",
        "CONVERT(nvarchar, d, 103)",
        "CONVERT(nvarchar, d, 112)",
        "CONVERT(numeric(16,0), m)",
        "CONVERT(decimal(18,4), m)",
        "CONVERT(decimal(14,2), dc)",
        "CONVERT(decimal(14,1), dc)",
        "CONVERT(numeric(18,6), dc)",
    };
    for (const char* c : conversions) {
        SCOPED_TRACE(c);
        const QString expr = QString::fromUtf8(c);
        const QString read =
            QStringLiteral("SELECT id, ") + expr + QStringLiteral(" AS v FROM CONVERSIONES ORDER BY id");
        // Ordered by its result, the column can only be converted by the engine.
        const QString engine =
            QStringLiteral("SELECT id, ") + expr + QStringLiteral(" AS v FROM CONVERSIONES ORDER BY v, id");
        const QMap<int, QString> values = ValuesById(cn, read);
        ASSERT_EQ(values.size(), 7);
        EXPECT_EQ(values, ValuesById(cn, engine));
        EXPECT_EQ(TypeOf(cn, read), TypeOf(cn, engine));
        EXPECT_EQ(TextsById(cn, read), TextsById(cn, engine));
        EXPECT_EQ(RawById(cn, read), RawById(cn, engine));
    }
    // What a reader sees of the lists' columns.
    const QMap<int, QString> fechas = TextsById(
        cn, QStringLiteral("SELECT id, CONVERT(NVARCHAR, dt, 103) AS F FROM CONVERSIONES ORDER BY id"));
    EXPECT_EQ(fechas.value(1), QString());
    EXPECT_EQ(fechas.value(2), QStringLiteral("01/01/1753"));
    EXPECT_EQ(fechas.value(3), QStringLiteral("31/12/9999"));
    EXPECT_EQ(fechas.value(4), QStringLiteral("29/02/2024"));
    const QMap<int, QString> importes = ValuesById(
        cn, QStringLiteral("SELECT id, CONVERT(Decimal(14,2), m) AS I FROM CONVERSIONES ORDER BY id"));
    EXPECT_EQ(importes.value(1), QStringLiteral("NULL"));
    EXPECT_EQ(importes.value(3), QStringLiteral("99999999999,99"));
    EXPECT_EQ(importes.value(4), QStringLiteral("-12,35"));
    EXPECT_EQ(importes.value(5), QStringLiteral("12,35"));
    EXPECT_EQ(importes.value(6), QStringLiteral("0"));
    EXPECT_EQ(importes.value(7), QStringLiteral("0,01"));
}

TEST_P(BackendTest, DisplayConversionsFailOnTheRowTheEngineFailsOn) {
    CreateConversiones(cn);
    // Overflow of the target's digits: on the first row read, and on a later one.
    for (const char* where : {"id = 3", "id >= 2"}) {
        SCOPED_TRACE(where);
        const QString expr =
            QStringLiteral("SELECT id, CONVERT(decimal(5,2), m) AS v FROM CONVERSIONES WHERE ") +
            QString::fromUtf8(where);
        EXPECT_EQ(ReadingError(cn, expr + QStringLiteral(" ORDER BY id")), 8115);
        EXPECT_EQ(ReadingError(cn, expr + QStringLiteral(" ORDER BY v")), 8115);
    }
    // A style the server does not have for dates.
    EXPECT_EQ(ReadingError(cn, QStringLiteral("SELECT id, CONVERT(nvarchar, dt, 99) AS v FROM CONVERSIONES "
                                              "WHERE id = 4 ORDER BY id")),
              281);
    // Rows before the failing one are read; the connection goes on.
    EXPECT_EQ(column(QStringLiteral("SELECT CONVERT(decimal(14,2), m) AS v FROM CONVERSIONES WHERE id = 5")),
              QStringList{QStringLiteral("12,35")});
}

TEST_P(BackendTest, ConvertedTextIsWhatOrdersGroupsAndCompares) {
    CreateConversiones(cn);
    // The order names the converted text, by name or by position: the text's order, not the dates'.
    const QStringList porTexto{QStringLiteral("01/01/1753"), QStringLiteral("01/01/2000"),
                               QStringLiteral("29/02/2024"), QStringLiteral("29/02/2024"),
                               QStringLiteral("31/12/1999"), QStringLiteral("31/12/9999")};
    EXPECT_EQ(column(QStringLiteral("SELECT CONVERT(NVARCHAR, dt, 103) AS dt FROM CONVERSIONES WHERE id > 1 "
                                    "ORDER BY dt")),
              porTexto);
    EXPECT_EQ(column(QStringLiteral("SELECT CONVERT(NVARCHAR, dt, 103) AS F FROM CONVERSIONES WHERE id > 1 "
                                    "ORDER BY 1")),
              porTexto);
    EXPECT_EQ(column(QStringLiteral("SELECT CONVERT(NVARCHAR, dt, 103) AS F FROM CONVERSIONES WHERE id > 1 "
                                    "ORDER BY F DESC"))
                  .first(),
              QStringLiteral("31/12/9999"));
    // The table's column named in the order still orders by the dates.
    EXPECT_EQ(
        column(QStringLiteral("SELECT CONVERT(NVARCHAR, dt, 103) AS dt FROM CONVERSIONES AS c WHERE id > 1 "
                              "ORDER BY c.dt")),
        (QStringList{QStringLiteral("01/01/1753"), QStringLiteral("31/12/1999"), QStringLiteral("01/01/2000"),
                     QStringLiteral("29/02/2024"), QStringLiteral("29/02/2024"),
                     QStringLiteral("31/12/9999")}));
    // Rows told apart by the text: two times of one day are one day.
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT CONVERT(NVARCHAR, dt, 103) AS F FROM CONVERSIONES "
                                    "WHERE id IN (4, 7)")),
              QStringList{QStringLiteral("29/02/2024")});
    EXPECT_EQ(rows(QStringLiteral("SELECT CONVERT(NVARCHAR, dt, 103) AS F, COUNT(*) FROM CONVERSIONES "
                                  "WHERE id IN (4, 7) GROUP BY CONVERT(NVARCHAR, dt, 103)")),
              QStringList{QStringLiteral("29/02/2024|2")});
    EXPECT_EQ(
        column(QStringLiteral("SELECT CONVERT(NVARCHAR, dt, 103) AS F FROM CONVERSIONES WHERE id = 4 "
                              "UNION SELECT CONVERT(NVARCHAR, dt, 103) FROM CONVERSIONES WHERE id = 7")),
        QStringList{QStringLiteral("29/02/2024")});
    EXPECT_EQ(
        column(QStringLiteral("SELECT CONVERT(Decimal(14,2), m) AS I FROM CONVERSIONES WHERE id IN (5, 7) "
                              "EXCEPT SELECT CONVERT(Decimal(14,2), 12.35)")),
        QStringList{QStringLiteral("0,01")});
    // In a derived table or a subquery the text is what the outer query compares.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM (SELECT CONVERT(NVARCHAR, dt, 103) AS F FROM "
                                    "CONVERSIONES) AS s WHERE F = '29/02/2024'")),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(
        column(QStringLiteral("SELECT (SELECT CONVERT(NVARCHAR, dt, 103) FROM CONVERSIONES WHERE id = 4) "
                              "AS F")),
        QStringList{QStringLiteral("29/02/2024")});
    EXPECT_EQ(
        column(QStringLiteral("SELECT id FROM CONVERSIONES WHERE CONVERT(NVARCHAR, dt, 103) IN (SELECT "
                              "CONVERT(NVARCHAR, sd, 103) FROM CONVERSIONES WHERE id = 7) ORDER BY id")),
        (QStringList{QStringLiteral("4"), QStringLiteral("7")}));
}

// Saving a row keeps what its computed columns showed, converted by the reader or by the engine.
TEST_P(BackendTest, AnUpdatableRecordsetKeepsTheConvertedColumnApartFromTheTable) {
    CreateConversiones(cn);
    const QString select = QStringLiteral(
        "SELECT id, CONVERT(NVARCHAR, dt, 103) AS dt, CONVERT(Decimal(14,2), m) AS m2, m FROM CONVERSIONES "
        "WHERE id = 4");
    int saved = 0;
    for (const QString& sql : {select, select + QStringLiteral(" ORDER BY dt, m2")}) {
        SCOPED_TRACE(sql.toStdString());
        Recordset rs;
        rs.Open(sql, cn, adOpenDynamic, adLockOptimistic, -1);
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(Show(rs.Fields(QStringLiteral("dt")).Value()), QStringLiteral("29/02/2024"));
        rs.Fields(QStringLiteral("m")) = vb::Variant(QString::number(++saved));
        rs.Update();
        EXPECT_EQ(Show(rs.Fields(QStringLiteral("dt")).Value()), QStringLiteral("29/02/2024"));
        EXPECT_EQ(Show(rs.Fields(QStringLiteral("m2")).Value()),
                  saved == 1 ? QStringLiteral("-12,35") : QStringLiteral("1"));
        EXPECT_EQ(Show(rs.Fields(QStringLiteral("m")).Value()), QString::number(saved));
        rs.Close();
        EXPECT_EQ(
            rows(QStringLiteral("SELECT CONVERT(varchar(23), dt, 121), m FROM CONVERSIONES WHERE id = 4")),
            QStringList{QStringLiteral("2024-02-29 13:45:30.123|") + QString::number(saved)});
    }
}
