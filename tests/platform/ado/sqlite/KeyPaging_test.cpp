// The paged grid's key-exclusion pages, run as ordered LIMIT/OFFSET reads: the same rows, page by
// page, and the statement left alone whenever that could change them.

#include "KeyPaging.h"
#include "TSqlDb.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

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
        {"con alias", "P m", "ID", "WHERE m.G = 'a'", "Order by m.V, m.ID", "and m.G = 'a'",
         "Order by m.V, m.ID", true},
        {"con alias y AS", "P AS m", "ID", "WHERE m.G = 'a'", "Order by ID", "and m.G = 'a'", "Order by ID",
         true},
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

// The grid's whole page statement: the page read in order from the table where nothing needs
// sorting (the whole statement one plain read when the outer query adds nothing), only the keys
// sorted where something does, and the outer query's repeat of the page's own condition and order
// dropped; the rows stay those of the statement as written.
TEST_F(KeyPagingTest, TheWholePageStatementReadOnce) {
    struct Caso {
        const char* nombre;
        const char* lista;
        const char* orden;
        const char* exterior;  // after the derived table
        bool clavesPrimero;
        const char* esperadoExterior;  // null: no derived table is left
    };
    const Caso casos[] = {
        {"orden de la clave, repetido fuera", "ID, G", "Order by ID", "WHERE G = 'a' Order by Paginacion.ID",
         false, nullptr},
        {"columnas calificadas", "Paginacion.ID AS [ID], Paginacion.G", "Order by ID",
         "WHERE G = 'a' Order by Paginacion.ID", false, nullptr},
        // The order names the table's columns, not the list's: read directly, they are qualified.
        {"otra columna con el nombre de la clave", "V AS ID, ID AS N", "Order by ID", "WHERE G = 'a'", false,
         nullptr},
        {"otra columna con el nombre de la clave, orden descendente", "V AS ID, ID AS N", "Order by ID Desc",
         "WHERE G = 'a'", false, nullptr},
        {"cuenta de la página", "COUNT(*)", "Order by ID", "WHERE G = 'a'", false, ""},
        {"valores distintos de la página", "DISTINCT V", "Order by ID", "", false, ""},
        {"orden que se ordena", "ID, G", "Order by V Desc, ID",
         "WHERE G = 'a' Order by Paginacion.V Desc, Paginacion.ID", true, nullptr},
        {"otra condición fuera", "ID, G", "Order by ID", "WHERE V > 1 Order by Paginacion.ID", false,
         " WHERE V > 1"},
        {"otro orden fuera", "ID, G", "Order by ID", "WHERE G = 'a' Order by Paginacion.V", false,
         " ORDER BY Paginacion.V"},
    };
    for (const Caso& c : casos) {
        for (int p = 1; p <= 3; ++p) {
            SCOPED_TRACE(std::string(c.nombre) + ", página " + std::to_string(p));
            const QString tsql = QStringLiteral(
                                     "SELECT %4 FROM (SELECT TOP 5 *  FROM P WHERE ID NOT IN (SELECT TOP "
                                     "%1 ID FROM P WHERE G = "
                                     "'a' %2 ) and G = 'a' %2 ) AS Paginacion %3")
                                     .arg(5 * (p - 1))
                                     .arg(QString::fromLatin1(c.orden), QString::fromLatin1(c.exterior),
                                          QString::fromLatin1(c.lista));
            const QString original = db.sqliteText(tsql);
            const QString nueva = vb::sqlite::RewriteKeyExclusionPaging(db.handle(), original);
            EXPECT_FALSE(nueva.contains("NOT IN")) << nueva.toStdString();
            EXPECT_EQ(nueva.contains(" IN ("), c.clavesPrimero) << nueva.toStdString();
            const qsizetype alias = nueva.lastIndexOf(QStringLiteral("AS Paginacion"));
            if (!c.esperadoExterior) {
                EXPECT_FALSE(nueva.contains(QStringLiteral("Paginacion"))) << nueva.toStdString();
                EXPECT_TRUE(nueva.contains(QStringLiteral("OFFSET %1").arg(5 * (p - 1))));
                EXPECT_EQ(db.raw(nueva), db.raw(original));
                continue;
            }
            ASSERT_GT(alias, 0) << nueva.toStdString();
            EXPECT_EQ(nueva.mid(alias + 13).simplified(),
                      QString::fromLatin1(c.esperadoExterior).simplified());
            EXPECT_EQ(db.raw(nueva), db.raw(original));
        }
    }
}

// Pages near the end are read from the end: the same rows as the statement as written, and a
// change to the table is seen at once.
TEST_F(KeyPagingTest, PagesNearTheEndReadFromTheEnd) {
    vb::sqlite::KeyPagingCache cache;
    auto pagina = [](int n, int p, const char* condicion, const char* orden) {
        return QStringLiteral(
                   "SELECT ID, V FROM (SELECT TOP %5 *  FROM P WHERE ID NOT IN (SELECT TOP %1 ID FROM P "
                   "%2 %3 ) %4 %3 ) AS Paginacion")
            .arg(n * (p - 1))
            .arg(QString::fromLatin1(condicion), QString::fromLatin1(orden),
                 QString::fromLatin1(*condicion ? "and G = 'a'" : ""))
            .arg(n);
    };
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        for (const char* condicion : {"", "WHERE G = 'a'"}) {
            for (const char* orden : {"Order by ID", "Order by V Desc, ID"}) {
                const int filas = int(db.raw(QStringLiteral("SELECT ID FROM P %1").arg(condicion)).size());
                // One row a page, and two: the last page of two may hold one.
                for (int n : {1, 2})
                    for (int p = 1; n * (p - 1) <= filas; ++p) {
                        SCOPED_TRACE(std::string(condicion) + " " + orden + ", " + std::to_string(n) +
                                     " por página, página " + std::to_string(p));
                        const int saltar = n * (p - 1);
                        const QString original = db.sqliteText(pagina(n, p, condicion, orden));
                        const QString nueva =
                            vb::sqlite::RewriteKeyExclusionPaging(db.handle(), original, &cache);
                        // Its first key counted from the end, or found so once before.
                        static const QRegularExpression primeraClave(QStringLiteral(R"(\bID >= \d+)"));
                        EXPECT_EQ(nueva.contains(QStringLiteral(" DESC LIMIT ")) ||
                                      nueva.contains(QStringLiteral(" ASC LIMIT ")) ||
                                      nueva.contains(primeraClave),
                                  saltar >= 8 * n && filas - saltar < saltar && saltar < filas)
                            << nueva.toStdString();
                        EXPECT_EQ(db.raw(nueva), db.raw(original));
                    }
            }
        }
        // New rows at both ends of every order: the counts kept must not serve any more.
        db.run("INSERT INTO P (G, V) VALUES ('a', 9)");
        db.run("INSERT INTO P (G, V) VALUES ('a', NULL)");
        db.run("DELETE FROM P WHERE ID = 3");
    }
}

// A page read from the end is read again by the first key found for it, until the table changes.
TEST_F(KeyPagingTest, APageReadAgainFromTheEndSeesEveryChange) {
    vb::sqlite::KeyPagingCache cache;
    const QString ultima = db.sqliteText(QStringLiteral(
        "SELECT ID, V FROM (SELECT TOP 2 *  FROM P WHERE ID NOT IN (SELECT TOP 20 ID FROM P Order by ID ) "
        "Order by ID ) AS Paginacion"));
    // As many rows and other keys, more rows, fewer.
    for (const char* cambio :
         {"", "UPDATE P SET ID = 50 WHERE ID = 5", "INSERT INTO P (G, V) VALUES ('a', 1)",
          "DELETE FROM P WHERE ID = 22", "DELETE FROM P WHERE ID < 3"}) {
        SCOPED_TRACE(cambio);
        if (*cambio) db.run(QString::fromLatin1(cambio));
        for (int vez = 0; vez < 2; ++vez)
            EXPECT_EQ(db.raw(vb::sqlite::RewriteKeyExclusionPaging(db.handle(), ultima, &cache)),
                      db.raw(ultima));
    }
}

// A list paged while rows are written between its pages, by the reading connection and by another
// program: every page, the last one shorter, shows exactly the rows a plain OFFSET read shows now,
// whatever the count, the keys and the first keys kept from before.
TEST(KeyPagingWrites, EveryPageIsThePlainOffsetReadAfterWritesFromEitherConnection) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QByteArray archivo = carpeta.filePath(QStringLiteral("paginas.db")).toUtf8();
    using Handle = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
    auto abrir = [&] {
        sqlite3* d = nullptr;
        EXPECT_EQ(sqlite3_open(archivo.constData(), &d), SQLITE_OK);
        sqlite3_busy_timeout(d, 5000);
        return Handle(d, &sqlite3_close);
    };
    const Handle lector = abrir(), otro = abrir();
    auto ejecutar = [](sqlite3* d, const QString& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(d, sql.toUtf8().constData(), nullptr, nullptr, &error);
        ASSERT_EQ(rc, SQLITE_OK) << sql.toStdString() << ": " << (error ? error : "");
    };
    auto filas = [](sqlite3* d, const QString& sql) {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        const QByteArray texto = sql.toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(d, texto.constData(), -1, &st, nullptr), SQLITE_OK) << texto.constData();
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList fila;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                fila << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            out << fila.join(u'|');
        }
        sqlite3_finalize(st);
        return out;
    };
    ejecutar(otro.get(),
             "PRAGMA journal_mode = WAL; CREATE TABLE P (ID INTEGER PRIMARY KEY, G TEXT NOT NULL, V INT);"
             "CREATE INDEX IX_P_G ON P (G)");
    // Keys with room between them, so a row can be written before any boundary.
    for (int i = 1; i <= 64; ++i)
        ejecutar(otro.get(), QStringLiteral("INSERT INTO P VALUES (%1, '%2', %3)")
                                 .arg(i * 10)
                                 .arg(i % 3 ? QStringLiteral("a") : QStringLiteral("B"))
                                 .arg(i % 4));
    vb::sqlite::KeyPagingCache cache;
    // An index answers the first condition's count; the second's reads the rows and keeps their keys.
    const char* condiciones[] = {"", "G = 'a'", "V <> 3"};
    for (const char* c : condiciones)
        if (*c) cache.CountStatement(lector.get(), QStringLiteral("SELECT ID, V FROM P WHERE ") + c);
    // The page as the engine gets it from the grid, and the same rows read plainly.
    auto pagina = [](const QString& condicion, const QString& orden, int n, int saltar) {
        const QString donde = condicion.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicion;
        const QString y = condicion.isEmpty() ? QString() : QStringLiteral(" AND ") + condicion;
        return QStringLiteral(
                   "SELECT ID, V FROM (SELECT * FROM P WHERE ID NOT IN (SELECT ID FROM P%1 ORDER BY "
                   "%2 LIMIT %3)%4 ORDER BY %2 LIMIT %5) AS Paginacion")
            .arg(donde, orden)
            .arg(saltar)
            .arg(y)
            .arg(n);
    };
    auto plana = [](const QString& condicion, const QString& orden, int n, int saltar) {
        return QStringLiteral("SELECT ID, V FROM P%1 ORDER BY %2 LIMIT %3 OFFSET %4")
            .arg(condicion.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicion, orden)
            .arg(n)
            .arg(saltar);
    };
    struct Cambio {
        bool propio;  // written by the reading connection
        const char* sql;
    };
    const Cambio cambios[] = {
        {false, ""},
        {true, "INSERT INTO P VALUES (1000, 'a', 1)"},               // after the last boundary
        {false, "INSERT INTO P VALUES (2000, 'a', 2)"},              //
        {true, "INSERT INTO P VALUES (15, 'a', 1)"},                 // before every boundary
        {false, "INSERT INTO P VALUES (25, 'a', 2)"},                //
        {true, "DELETE FROM P WHERE ID = (SELECT MIN(ID) FROM P)"},  //
        {false, "DELETE FROM P WHERE ID IN (SELECT ID FROM P ORDER BY ID LIMIT 2)"},
        {true, "DELETE FROM P WHERE ID = (SELECT MAX(ID) FROM P)"},     //
        {false, "DELETE FROM P WHERE ID = (SELECT MAX(ID) FROM P)"},    //
        {false, "UPDATE P SET G = 'B', V = 3 WHERE ID IN (200, 610)"},  // rows leave the list
        {true, "UPDATE P SET G = 'a', V = 0 WHERE ID IN (30, 600)"},    // and join it
        {false, "BEGIN; DELETE FROM P WHERE ID = 40; INSERT INTO P VALUES (3000, 'a', 1); COMMIT"},
    };
    // Read from the end (by its first key, or its keys counted from there), or by the count's keys.
    static const QRegularExpression primeraClave(QStringLiteral(R"(\bID >= \d+|\bID IN \(\d)"));
    for (const Cambio& cambio : cambios) {
        SCOPED_TRACE(std::string(cambio.propio ? "propio: " : "otro: ") + cambio.sql);
        if (*cambio.sql) ejecutar(cambio.propio ? lector.get() : otro.get(), QString::fromLatin1(cambio.sql));
        for (const char* c : condiciones)
            for (const char* o : {"ID", "V DESC, ID"})
                for (int n : {2, 5}) {
                    const QString condicion = QString::fromLatin1(c), orden = QString::fromLatin1(o);
                    const int total =
                        int(filas(lector.get(), QStringLiteral("SELECT ID FROM P") +
                                                    (*c ? QStringLiteral(" WHERE ") + condicion : QString()))
                                .size());
                    ASSERT_GT(total, 30);
                    bool desdeElFinal = false;
                    for (int saltar = 0; saltar < total; saltar += n) {
                        SCOPED_TRACE(std::string(c) + " ORDER BY " + o + ", " + std::to_string(n) +
                                     " por página, saltando " + std::to_string(saltar));
                        const QString original = pagina(condicion, orden, n, saltar);
                        const QStringList esperadas = filas(lector.get(), plana(condicion, orden, n, saltar));
                        ASSERT_EQ(esperadas.size(), std::min(n, total - saltar));
                        // Read twice: the second time by what the first kept.
                        for (int vez = 0; vez < 2; ++vez) {
                            const QString nueva =
                                vb::sqlite::RewriteKeyExclusionPaging(lector.get(), original, &cache);
                            desdeElFinal = desdeElFinal || nueva.contains(primeraClave) ||
                                           nueva.contains(QStringLiteral(" DESC LIMIT ")) ||
                                           nueva.contains(QStringLiteral(" ASC LIMIT "));
                            EXPECT_EQ(filas(lector.get(), nueva), esperadas) << nueva.toStdString();
                        }
                    }
                    // A last page far enough from the start was not read by the statement as written.
                    if ((total - 1) / n >= 8) {
                        EXPECT_TRUE(desdeElFinal);
                    }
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

// An amount compared as text with a pattern no number's text can hold is not written out; the rows
// found are those of the comparison as written, for stored numbers and for whatever else the column
// holds.
TEST(NumberTextLike, TheSameRowsWithOrWithoutTheAmountsWritten) {
    TSqlDb db;
    // Made as plain SQLite, so the money column can also hold what another program may have
    // written there: a text, an infinite number.
    db.raw(
        "CREATE TABLE M (ID INTEGER PRIMARY KEY, DH char(1) COLLATE VQ_CI_AS NOT NULL, Importe money, "
        "Tasa decimal(10,3), Detalle varchar(40) COLLATE VQ_CI_AS)");
    db.raw(
        "INSERT INTO M (DH, Importe, Tasa, Detalle) VALUES ('D', 1234.5, 1.25, 'Paloma 1234,50'), "
        "('H', -1234.5, -0.5, 'cuota 50%'), ('D', 0, 0, NULL), ('H', NULL, NULL, 'inf'), "
        "('D', 922337203685477.5, 12345.678, 'x_y'), ('H', 7, 3, 'camión'), "
        "('D', 'paloma 12', NULL, 'texto'), ('H', 9e999, NULL, 'infinito')");
    struct Caso {
        const char* patron;
        bool sinConvertir;  // the pattern needs a character no number has
    };
    const Caso casos[] = {
        {"%paloma%", true}, {"%PALOMA%", true},  {"%1234,50%", true}, {"%1234.50%", false},
        {"%-%", false},     {"%12 34%", true},   {"%[%]%", true},     {"%[_]%", true},
        {"%camión%", true}, {"%INF%", false},    {"%nf%", false},     {"%[0-9]%", false},
        {"%5_%", false},    {"%50[^x]%", false}, {"%a%", true},       {"%Ñ%", true},
    };
    const QString columnas[] = {"Importe",
                                "Tasa",
                                "CASE WHEN DH = 'D' THEN Importe ELSE 0 END",
                                "CASE WHEN DH = 'D' THEN M.Importe WHEN DH = 'H' THEN -1 ELSE Tasa END",
                                "CASE WHEN DH = 'D' THEN Importe END",
                                "CASE WHEN DH = 'D' THEN Importe + 1 ELSE 0 END"};
    for (const Caso& c : casos) {
        for (const QString& columna : columnas) {
            for (const char* como : {"LIKE", "NOT LIKE"}) {
                SCOPED_TRACE(std::string(c.patron) + " " + como + " " + columna.toStdString());
                const QString original = db.sqliteText(
                    QStringLiteral("SELECT ID FROM M WHERE Detalle IS NULL OR CONVERT(NVARCHAR(MAX), %1) %2 "
                                   "N'%3' ORDER BY ID")
                        .arg(columna, QString::fromLatin1(como), QString::fromUtf8(c.patron)));
                const QString nueva = vb::sqlite::WithoutImpossibleNumberLikes(original);
                EXPECT_EQ(nueva != original, c.sinConvertir) << original.toStdString();
                EXPECT_EQ(db.raw(nueva), db.raw(original)) << nueva.toStdString();
            }
        }
    }
}

// Where the comparison's value could be taken apart by what stands around it, or the conversion
// could fail or be written otherwise, the statement stays as it is.
TEST(NumberTextLike, LeftAloneWhereTheComparisonIsNotOnItsOwn) {
    TSqlDb db;
    db.run("CREATE TABLE M (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, Importe money NULL, N int NULL)");
    db.run("INSERT INTO M (Importe, N) VALUES (1.5, 0), (NULL, 1), (-3, 0)");
    const char* sentencias[] = {
        // A style writes thousands with commas; a short text can overflow; an integer can be written
        // with an exponent.
        "SELECT ID FROM M WHERE CONVERT(varchar(20), Importe, 1) LIKE '%,%'",
        "SELECT ID FROM M WHERE CONVERT(varchar(10), Importe) LIKE '%a%'",
        "SELECT ID FROM M WHERE CONVERT(nvarchar(max), N) LIKE '%a%'",
    };
    for (const char* s : sentencias) {
        const QString original = db.sqliteText(QString::fromLatin1(s));
        EXPECT_EQ(vb::sqlite::WithoutImpossibleNumberLikes(original), original) << original.toStdString();
    }
    // Operators binding as LIKE does, around a comparison written by hand.
    const char* alrededor[] = {
        "SELECT ID FROM M WHERE N = vq_convert('nvarchar(max)', Importe, NULL, 'money') LIKE '%a%'",
        "SELECT ID FROM M WHERE N IS NOT vq_convert('nvarchar(max)', Importe, NULL, 'money') LIKE '%a%'",
        "SELECT ID FROM M WHERE N BETWEEN 0 AND vq_convert('nvarchar(max)', Importe, NULL, 'money') LIKE "
        "'%a%'",
        "SELECT ID FROM M WHERE vq_convert('nvarchar(max)', Importe, NULL, 'money') LIKE '%a%' = N",
        "SELECT ID FROM M WHERE vq_convert('nvarchar(max)', Importe, NULL, 'money') LIKE '%a%' ESCAPE 'ab'",
    };
    for (const char* s : alrededor) {
        const QString sql = QString::fromLatin1(s);
        EXPECT_EQ(vb::sqlite::WithoutImpossibleNumberLikes(sql), sql);
    }
    const QString solo = QStringLiteral(
        "SELECT ID FROM M WHERE N = 1 AND NOT vq_convert('nvarchar(max)', Importe, NULL, 'money') LIKE "
        "'%a%'");
    EXPECT_NE(vb::sqlite::WithoutImpossibleNumberLikes(solo), solo);
    EXPECT_EQ(db.raw(vb::sqlite::WithoutImpossibleNumberLikes(solo)), db.raw(solo));
}

// The count of a list that reads its rows keeps their keys, and every page of the list in the key's
// order is then read by its own keys: the same rows as the statement as written, the condition not
// evaluated again, and nothing kept past a change to the database.
TEST_F(KeyPagingTest, PagesReadByTheKeysOfTheCount) {
    vb::sqlite::KeyPagingCache cache;
    const QString condicion = QStringLiteral("V LIKE '%1%' OR G LIKE '%B%'");
    const QString lista = db.sqliteText(QStringLiteral("SELECT ID, G, V FROM P WHERE ") + condicion);
    auto pagina2 = [&](int p, const char* orden) {
        return db.sqliteText(
            QStringLiteral("SELECT ID, V FROM (SELECT TOP 3 *  FROM P WHERE ID NOT IN (SELECT TOP "
                           "%1 ID FROM P WHERE (%2) %3 ) and (%2) %3 ) AS Paginacion")
                .arg(3 * (p - 1))
                .arg(condicion, QString::fromLatin1(orden)));
    };
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        SCOPED_TRACE(vuelta);
        const qsizetype filas = db.raw(lista).size();
        ASSERT_GT(filas, 6);
        EXPECT_EQ(cache.CountStatement(db.handle(), lista), filas);
        for (const char* orden : {"Order by ID", "Order by ID Desc"}) {
            for (int p = 1; p <= filas / 3 + 2; ++p) {
                SCOPED_TRACE(std::string(orden) + ", página " + std::to_string(p));
                const QString original = pagina2(p, orden);
                const QString nueva = vb::sqlite::RewriteKeyExclusionPaging(db.handle(), original, &cache);
                EXPECT_FALSE(nueva.contains(QStringLiteral("LIKE"))) << nueva.toStdString();
                EXPECT_EQ(db.raw(nueva), db.raw(original));
            }
        }
        // Rows that match now and no longer match, written between two pages: the next page is read
        // as written, the keys kept before are not used.
        db.run("UPDATE P SET V = 1 WHERE ID = 2");
        db.run("UPDATE P SET G = 'a', V = 0 WHERE ID = 3");
        const QString otra = pagina2(2, "Order by ID");
        EXPECT_EQ(db.raw(vb::sqlite::RewriteKeyExclusionPaging(db.handle(), otra, &cache)), db.raw(otra));
    }
}

// Only a plain list's count is taken this way; keys are kept only where counting reads the rows, and
// nothing is kept of a condition that may answer otherwise at another moment.
TEST_F(KeyPagingTest, WhatTheCountKeeps) {
    db.run("CREATE INDEX IX_P_G ON P (G)");
    vb::sqlite::KeyPagingCache cache;
    struct Caso {
        const char* sentencia;
        const char* cuenta;  // the count as a plain statement gives it; null: not taken this way
        const char* fuente;
        const char* condicion;
        const char* claves;  // the keys kept, as a plain statement gives them; null: none
    };
    // As the engine runs them.
    const Caso casos[] = {
        {"SELECT ID, V FROM P WHERE V > 1", "SELECT COUNT(*) FROM P WHERE V > 1", "P", "V > 1",
         "SELECT ID FROM P WHERE V > 1 ORDER BY ID"},
        {"SELECT m.ID, m.V FROM P m WHERE m.V > 1 and m.G = 'a' ORDER BY m.V",
         "SELECT COUNT(*) FROM P WHERE V > 1 AND G = 'a'", "P m", "(m.G = 'a' AND m.V > 1)",
         "SELECT ID FROM P WHERE V > 1 AND G = 'a' ORDER BY ID"},
        // The index answers it alone.
        {"SELECT ID FROM P WHERE G = 'a'", "SELECT COUNT(*) FROM P WHERE G = 'a'", "P", "G = 'a'", nullptr},
        {"SELECT DISTINCT V FROM P WHERE V > 1", nullptr, "P", "V > 1", nullptr},
        {"SELECT COUNT(*) FROM P WHERE V > 1", nullptr, "P", "V > 1", nullptr},
        {"SELECT ID FROM P WHERE V > 1 LIMIT 2", nullptr, "P", "V > 1", nullptr},
        {"SELECT ID FROM P WHERE V > abs(random() % 3)", nullptr, "P", "V > 1", nullptr},
        {"SELECT ID FROM P WHERE V > 1 AND getdate() > '2000-01-01'", nullptr, "P", "V > 1", nullptr},
        {"SELECT ID FROM P WHERE V > 1 AND datetime('now') > '2000-01-01'", nullptr, "P", "V > 1", nullptr},
        {"SELECT P.ID FROM P, Q WHERE P.V > 1", nullptr, "P", "V > 1", nullptr},
        // No integer key.
        {"SELECT K FROM Q WHERE V > 1", "SELECT COUNT(*) FROM Q WHERE V > 1", "Q", "V > 1", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sentencia);
        const QString sql = QString::fromLatin1(c.sentencia);
        const std::optional<long long> cuenta = cache.CountStatement(db.handle(), sql);
        ASSERT_EQ(cuenta.has_value(), c.cuenta != nullptr) << sql.toStdString();
        if (cuenta) {
            EXPECT_EQ(QString::number(*cuenta), db.raw(c.cuenta).value(0));
        }
        const auto* claves = cache.Keys(db.handle(), c.fuente, c.condicion, "ID");
        ASSERT_EQ(claves != nullptr, c.claves != nullptr);
        if (!claves) continue;
        QStringList ids;
        for (long long k : *claves) ids << QString::number(k);
        EXPECT_EQ(ids, db.raw(c.claves));
    }
}
