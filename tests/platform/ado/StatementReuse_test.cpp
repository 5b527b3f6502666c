// A statement read again reads the schema and the rows as they are now: after a change of schema from
// this connection or another, with two recordsets open on the same text, and where a column takes its
// type from the first row. Backend-neutral.
#include "Connection.h"
#include "EngineFixture.h"
#include "Recordset.h"

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::BackendTest;
using adotest::Show;

namespace {

// "name:type" of each field of `sql`.
QString FieldsOf(Connection& cn, const QString& sql) {
    auto rs = cn.Execute(sql);
    QStringList out;
    for (long i = 0; i < rs->Fields().Count(); ++i)
        out << rs->Fields(i).Name() + u':' + QString::number(rs->Fields(i).Type());
    return out.join(u'|');
}

}  // namespace

TEST_P(BackendTest, AStatementReadAgainSeesTheSchemaAsItIsNow) {
    Connection otro;
    otro.Open(text());
    cn.Execute(QStringLiteral("CREATE TABLE REUSO (id int PRIMARY KEY, d datetime NULL)"));
    cn.Execute(QStringLiteral("INSERT INTO REUSO (id, d) VALUES (1, '01/03/2024')"));
    const QString todo = QStringLiteral("SELECT * FROM REUSO ORDER BY id");
    const QString porFecha = QStringLiteral("SELECT COUNT(*) FROM REUSO WHERE d = '01/03/2024'");
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        EXPECT_EQ(FieldsOf(cn, todo), QStringLiteral("id:3|d:135"));
        EXPECT_EQ(column(porFecha), QStringList{QStringLiteral("1")});
    }
    // The table dropped and made again by another connection, the date now a text: the same
    // columns, of other types, and the same condition compares texts.
    otro.Execute(QStringLiteral("DROP TABLE REUSO"));
    otro.Execute(QStringLiteral("CREATE TABLE REUSO (id int PRIMARY KEY, d varchar(10) NULL)"));
    otro.Execute(QStringLiteral("INSERT INTO REUSO (id, d) VALUES (1, '01/03/2024')"));
    EXPECT_EQ(FieldsOf(cn, todo), QStringLiteral("id:3|d:200"));
    EXPECT_EQ(rows(todo), QStringList{QStringLiteral("1|01/03/2024")});
    EXPECT_EQ(column(porFecha), QStringList{QStringLiteral("1")});
    // A column added by this connection.
    cn.Execute(QStringLiteral("ALTER TABLE REUSO ADD n money NULL"));
    EXPECT_EQ(FieldsOf(cn, todo), QStringLiteral("id:3|d:200|n:6"));
    // A column added by another connection.
    otro.Execute(QStringLiteral("ALTER TABLE REUSO ADD c char(2) NULL"));
    EXPECT_EQ(FieldsOf(cn, todo), QStringLiteral("id:3|d:200|n:6|c:129"));
    // Dropped by another connection: the statement fails as one naming no table.
    otro.Execute(QStringLiteral("DROP TABLE REUSO"));
    EXPECT_EQ(native(todo), 208);
    EXPECT_EQ(native(porFecha), 208);
}

TEST_P(BackendTest, RecordsetsOpenOnTheSameStatementReadApart) {
    cn.Execute(QStringLiteral("CREATE TABLE REUSO (id int PRIMARY KEY)"));
    for (int i = 1; i <= 4; ++i) cn.Execute(QStringLiteral("INSERT INTO REUSO (id) VALUES (%1)").arg(i));
    const QString sql = QStringLiteral("SELECT id FROM REUSO ORDER BY id");
    const QStringList todos{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                            QStringLiteral("4")};
    // The second time round the statement has been read before.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        SCOPED_TRACE(vuelta);
        Recordset a, b;
        a.Open(sql, cn, adOpenForwardOnly, adLockReadOnly);
        a.MoveNext();
        b.Open(sql, cn, adOpenForwardOnly, adLockReadOnly);
        QStringList leidos;
        for (; !b.Eof(); b.MoveNext()) leidos << Show(b.Fields(0).Value());
        EXPECT_EQ(leidos, todos);
        EXPECT_EQ(Show(a.Fields(0).Value()), QStringLiteral("2"));
        a.MoveNext();
        EXPECT_EQ(Show(a.Fields(0).Value()), QStringLiteral("3"));
        // Closed halfway: read again, the statement starts from its first row.
        a.Close();
        EXPECT_EQ(column(sql), todos);
        b.Close();
    }
}

TEST_P(BackendTest, AColumnTypedByItsFirstRowIsTypedOnEachRead) {
    cn.Execute(QStringLiteral("CREATE TABLE REUSO (id int PRIMARY KEY)"));
    cn.Execute(QStringLiteral("INSERT INTO REUSO (id) VALUES (-1)"));
    const QString sql = QStringLiteral(
        "SELECT * FROM (SELECT id, CASE WHEN id > 0 THEN 1 END AS w FROM REUSO) AS s ORDER BY id DESC");
    FieldsOf(cn, sql);  // pooled, with what its first row said of the column
    cn.Execute(QStringLiteral("INSERT INTO REUSO (id) VALUES (5)"));
    Connection otro;
    otro.Open(text());
    EXPECT_EQ(FieldsOf(cn, sql), FieldsOf(otro, sql));
}

// A page read inside a transaction that is then rolled back: read again, it shows the rows as they
// are after the rollback, not as the transaction had them.
TEST_P(BackendTest, APageReadInATransactionRolledBackIsReadAgainAsItIsNow) {
    cn.Execute(QStringLiteral("CREATE TABLE PAG (ID int PRIMARY KEY, V int NULL)"));
    for (int i = 1; i <= 30; ++i) cn.Execute(QStringLiteral("INSERT INTO PAG (ID, V) VALUES (%1, %1)").arg(i));
    // The last page of three rows, past the first 27 (or 37 while the transaction's rows are there).
    const auto pagina = [&](int saltadas) {
        return rows(QStringLiteral("SELECT ID FROM (SELECT TOP 3 * FROM PAG WHERE ID NOT IN (SELECT TOP %1 ID "
                                   "FROM PAG Order by ID ) Order by ID ) AS Paginacion")
                        .arg(saltadas));
    };
    const QStringList antes = pagina(27);
    EXPECT_EQ(antes, (QStringList{QStringLiteral("28"), QStringLiteral("29"), QStringLiteral("30")}));
    cn.BeginTrans();
    for (int i = 31; i <= 40; ++i) cn.Execute(QStringLiteral("INSERT INTO PAG (ID, V) VALUES (%1, %1)").arg(i));
    EXPECT_EQ(pagina(37), (QStringList{QStringLiteral("38"), QStringLiteral("39"), QStringLiteral("40")}));
    EXPECT_EQ(pagina(27), (QStringList{QStringLiteral("28"), QStringLiteral("29"), QStringLiteral("30")}));
    cn.RollbackTrans();
    EXPECT_EQ(pagina(37), QStringList{});
    EXPECT_EQ(pagina(27), antes);
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM PAG")), QStringList{QStringLiteral("30")});
}

// Walking a list row by row sends the same statements with other literals: each reads its own rows,
// and after a change of schema each is read as the new schema has it.
TEST_P(BackendTest, StatementsThatDifferInTheirLiteralsReadTheirOwnRows) {
    Connection otro;
    otro.Open(text());
    cn.Execute(QStringLiteral(
        "CREATE TABLE PASEO (id int PRIMARY KEY, cuenta varchar(10) NOT NULL, letra char(1) NOT NULL)"));
    for (int i = 1000; i < 1012; ++i)
        cn.Execute(QStringLiteral("INSERT INTO PASEO (id, cuenta, letra) VALUES (%1, '0%1', '%2')")
                       .arg(i)
                       .arg(QChar(u'A' + i % 3)));
    for (int i = 1000; i < 1012; ++i) {
        const QString letra(QChar(u'A' + i % 3));
        EXPECT_EQ(rows(QStringLiteral("SELECT cuenta, letra FROM PASEO WHERE id = %1").arg(i)),
                  QStringList{QStringLiteral("0%1|").arg(i) + letra});
        EXPECT_EQ(column(QStringLiteral("SELECT id FROM PASEO WHERE cuenta = '0%1' AND letra = '%2'")
                             .arg(i)
                             .arg(letra)),
                  QStringList{QString::number(i)});
        EXPECT_EQ(column(QStringLiteral("SELECT id FROM PASEO WHERE cuenta = '0%1' AND letra = 'Z'").arg(i)),
                  QStringList{});
    }
    for (const char* beyond : {"99998", "99997"})
        EXPECT_EQ(column(QStringLiteral("SELECT id FROM PASEO WHERE cuenta = '%1' AND letra = 'A'")
                             .arg(QLatin1String(beyond))),
                  QStringList{});
    // The account now a small number: the same texts convert to it, and one beyond its range fails.
    otro.Execute(QStringLiteral("DROP TABLE PASEO"));
    otro.Execute(QStringLiteral(
        "CREATE TABLE PASEO (id int PRIMARY KEY, cuenta smallint NOT NULL, letra char(1) NOT NULL)"));
    otro.Execute(QStringLiteral("INSERT INTO PASEO (id, cuenta, letra) VALUES (1, 1005, 'A')"));
    EXPECT_EQ(column(QStringLiteral("SELECT id FROM PASEO WHERE cuenta = '01005' AND letra = 'A'")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(column(QStringLiteral("SELECT id FROM PASEO WHERE cuenta = '1005' AND letra = 'A'")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(native(QStringLiteral("SELECT id FROM PASEO WHERE cuenta = '99999' AND letra = 'A'")), 244);
}
