// The paged grid's key-exclusion pages, run as ordered LIMIT/OFFSET reads: the same rows, page by
// page, and the statement left alone whenever that could change them.

#include "KeyPaging.h"
#include "TSqlDb.h"

#include <gtest/gtest.h>

namespace {

class KeyPagingTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.run(
            "CREATE TABLE P (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, G varchar(5) NOT NULL, V int NULL)");
        db.run("CREATE TABLE Q (K int NULL, G varchar(5) NOT NULL, V int NULL)");
        for (int i = 1; i <= 23; ++i) {
            const QString g = i % 3 ? QStringLiteral("a") : QStringLiteral("B");
            const QString v = i % 7 ? QString::number(i % 4) : QStringLiteral("NULL");
            db.run(QStringLiteral("INSERT INTO P (G, V) VALUES ('%1', %2)").arg(g, v));
            db.run(QStringLiteral("INSERT INTO Q (K, G, V) VALUES (%1, '%2', %3)").arg(i % 11).arg(g, v));
        }
    }
    // The page statement as the grid writes it: TOP n rows whose key is not among the first s.
    static QString pagina(const char* tabla, const char* clave, const char* condicionClaves,
                          const char* orden, const char* resto, const char* ordenPagina, int pagina) {
        return QStringLiteral(
                   "SELECT * FROM (SELECT TOP 5 *  FROM %1 WHERE %2 NOT IN (SELECT TOP %3 %2 FROM %1 %4 %5 ) "
                   "%6 %7 ) AS Paginacion")
            .arg(QString::fromLatin1(tabla), QString::fromLatin1(clave))
            .arg(5 * (pagina - 1))
            .arg(QString::fromLatin1(condicionClaves), QString::fromLatin1(orden), QString::fromLatin1(resto),
                 QString::fromLatin1(ordenPagina));
    }
    TSqlDb db;
};

TEST_F(KeyPagingTest, PagesAreTheSameRowsReadByOffset) {
    struct Caso {
        const char* nombre;
        const char* tabla;
        const char* clave;
        const char* condicionClaves;
        const char* orden;
        const char* resto;
        const char* ordenPagina;
        bool reescrita;
    };
    const Caso casos[] = {
        {"por la clave", "P", "ID", "WHERE G = 'a'", "Order by ID", "and G = 'a'", "Order by ID", true},
        {"por un valor y la clave", "P", "ID", "WHERE G = 'a'", "Order by V Desc , ID", "and G = 'a'",
         "Order by V Desc , ID", true},
        {"filtro en otro orden", "P", "ID", "WHERE G = 'a' AND V > 0", "Order by [ID]",
         "and V > 0 and G = 'a'", "Order by [ID]", true},
        {"sin condición", "P", "ID", "", "Order by ID", "", "Order by ID", true},
        {"orden sin la clave", "P", "ID", "WHERE G = 'a'", "Order by V", "and G = 'a'", "Order by V", false},
        {"otra condición", "P", "ID", "WHERE G = 'a'", "Order by ID", "and G = 'B'", "Order by ID", false},
        {"con OR", "P", "ID", "WHERE G = 'a' OR V = 1", "Order by ID", "and G = 'a' OR V = 1", "Order by ID",
         false},
        {"órdenes distintos", "P", "ID", "WHERE G = 'a'", "Order by ID", "and G = 'a'", "Order by V, ID",
         false},
        {"por posición", "P", "ID", "WHERE G = 'a'", "Order by 1", "and G = 'a'", "Order by 1", false},
        {"clave que se repite", "Q", "K", "WHERE G = 'a'", "Order by K", "and G = 'a'", "Order by K", false},
        {"columna de otra tabla", "P", "V", "WHERE G = 'a'", "Order by V", "and G = 'a'", "Order by V",
         false},
    };
    for (const Caso& c : casos) {
        for (int p = 1; p <= 4; ++p) {
            SCOPED_TRACE(std::string(c.nombre) + ", página " + std::to_string(p));
            const QString tsql =
                pagina(c.tabla, c.clave, c.condicionClaves, c.orden, c.resto, c.ordenPagina, p);
            const QString original = db.sqliteText(tsql);
            const QString nueva = vb::sqlite::RewriteKeyExclusionPaging(db.handle(), original);
            EXPECT_EQ(nueva != original, c.reescrita) << nueva.toStdString();
            if (c.reescrita) {
                EXPECT_FALSE(nueva.contains("NOT IN"));
                EXPECT_TRUE(nueva.contains(QStringLiteral("OFFSET %1").arg(5 * (p - 1))));
            }
            EXPECT_EQ(db.raw(nueva), db.raw(original));
        }
    }
}

TEST_F(KeyPagingTest, EveryRowOnceAcrossThePages) {
    QStringList todas;
    for (int p = 1; p <= 5; ++p)
        todas += db.raw(vb::sqlite::RewriteKeyExclusionPaging(
            db.handle(), db.sqliteText(pagina("P", "ID", "", "Order by V, ID", "", "Order by V, ID", p))));
    EXPECT_EQ(todas, db.raw("SELECT * FROM P ORDER BY V, ID"));
    // Quoted texts that look like the statement's words are left as they are.
    const QString texto = db.sqliteText(
        "SELECT 'x NOT IN (SELECT ID FROM P ORDER BY ID LIMIT 1) ORDER BY ID LIMIT 2' AS T FROM P WHERE ID = "
        "1");
    EXPECT_EQ(vb::sqlite::RewriteKeyExclusionPaging(db.handle(), texto), texto);
}

}  // namespace
