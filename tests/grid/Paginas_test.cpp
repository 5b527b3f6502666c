#include "GridFixture.h"

#include "ComboBox.h"
#include "Connection.h"
#include "DemoDatabase.h"
#include "Teclado.h"

#include <sqlite3.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gridtest {
namespace {

// A list of 65,536 rows shown one per page: more pages than a 16-bit number holds.
class PaginasTest : public GridDemoTest {
protected:
    static constexpr qint32 kFilas = 65536;

    void SetUp() override {
        GridDemoTest::SetUp();
        Ejecutar(
            QStringLiteral("CREATE TABLE T_PAGINAS (ID int IDENTITY(1,1) PRIMARY KEY, Texto varchar(10))"));
        Ejecutar(QStringLiteral("INSERT INTO T_PAGINAS (Texto) VALUES ('fila')"));
        for (int i = 0; i < 16; ++i)
            Ejecutar(QStringLiteral("INSERT INTO T_PAGINAS (Texto) SELECT Texto FROM T_PAGINAS"));
        ASSERT_EQ(Escalar(QStringLiteral("SELECT COUNT(*) FROM T_PAGINAS")), kFilas);
        grid->SetPageSize(1);
        grid->Setsql(QStringLiteral("SELECT ID, Texto FROM T_PAGINAS"));
        grid->LoadTvDBGrid();
        vqtest::Activar(grid.get());
    }
    // The page shown: its label, its ordinal and its row.
    void EnPagina(qint32 p, qint32 de = kFilas) {
        EXPECT_EQ(grid->PaginaActual(), p);
        EXPECT_EQ(grid->lblPaginas->text(), QStringLiteral(" Página %1 de %2").arg(p).arg(de));
        EXPECT_EQ(grid->MSFlexGrid1->TextMatrix(1, 0), QString::number(p));
        EXPECT_EQ(grid->MSFlexGrid1->TextMatrix(1, ColumnaDe(QStringLiteral("ID"))), QString::number(p));
        EXPECT_EQ(grid->cboPagSelect->currentText(), QString::number(p));
    }
    QStringList Entradas() const {
        QStringList e;
        for (int i = 0; i < grid->cboPagSelect->count(); ++i) e << grid->cboPagSelect->itemText(i);
        return e;
    }
    static QStringList Rango(qint32 desde, qint32 hasta) {
        QStringList e;
        for (qint32 p = desde; p <= hasta; ++p) e << QString::number(p);
        return e;
    }
    // Clicked into the page box, its text selected with Ctrl+A, `texto` typed and Enter.
    void Teclear(const QString& texto) {
        vqtest::Clic(grid->cboPagSelect);
        ASSERT_EQ(QApplication::focusWidget(), grid->cboPagSelect);
        vqtest::Pulsar(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
        vqtest::Escribir(texto);
        vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    }
};

// Every page can be reached by the buttons, the keys, a typed number and the page-size box, with
// page numbers past 32,767; the picker lists only the pages around the current one.
TEST_F(PaginasTest, PagesBeyondSixteenBitsByButtonsKeysAndTypedNumbers) {
    EnPagina(1);
    EXPECT_EQ(grid->UltimaPagina(), kFilas);
    // The numbers are seen whole, in the box and in the label, and the bar makes room for the label.
    EXPECT_LE(grid->cboPagSelect->lineEdit()->fontMetrics().horizontalAdvance(QStringLiteral("1234567")),
              grid->cboPagSelect->lineEdit()->width());
    auto completa = [&] {
        const QLabel* l = grid->lblPaginas;
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << l->text().toStdString();
        EXPECT_LE(l->geometry().right(), grid->cmdColumnas->geometry().left());
        EXPECT_LE(grid->LblTotalReg->geometry().right(), grid->FrmComandos->width());
    };
    completa();
    EXPECT_EQ(Entradas(), Rango(1, 11) << QString::number(kFilas));

    vqtest::Clic(grid->cmdUltimo);
    EnPagina(kFilas);
    completa();
    EXPECT_EQ(Entradas(), QStringList{"1"} << Rango(kFilas - 10, kFilas));
    vqtest::Clic(grid->cmdSiguiente);  // nothing after the last page
    EnPagina(kFilas);
    vqtest::Clic(grid->cmdAnterior);
    EnPagina(kFilas - 1);

    Teclear(QStringLiteral("40000"));
    EnPagina(40000);
    EXPECT_EQ(QApplication::focusWidget(), grid->MSFlexGrid1) << "the rows of the page take the focus";
    EXPECT_EQ(Entradas(), QStringList{"1"} << Rango(39990, 40010) << QString::number(kFilas));
    vqtest::Pulsar(Qt::Key_PageDown);
    EnPagina(40001);

    // An entry of the list, chosen from the keyboard.
    vqtest::Clic(grid->cboPagSelect);
    vqtest::Pulsar(Qt::Key_Down);
    EnPagina(40002);

    // Letters cannot be typed; a number that names no page is refused and the page stays.
    for (const char* tecleado : {"0", "65537", "99999999999"}) {
        SCOPED_TRACE(tecleado);
        dialogos.ExpectMsgBox(QStringLiteral("El número de página debe estar entre 1 y 65536."), 64,
                              "Aviso al Usuario");
        Teclear(QString::fromLatin1(tecleado));
        EXPECT_TRUE(dialogos.AllMet());
        EnPagina(40002);
    }
    Teclear(QStringLiteral("3x3y"));
    EnPagina(33);

    // A number typed and left without Enter is not taken.
    vqtest::Clic(grid->cboPagSelect);
    vqtest::Pulsar(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    vqtest::Escribir(QStringLiteral("5"));
    vqtest::Clic(grid->MSFlexGrid1);
    EnPagina(33);
    grid->CargarPagina(50000);
    EnPagina(50000);

    // A larger page size keeps the page within the new last one.
    vqtest::Clic(grid->CboRegistros);
    grid->CboRegistros->lineEdit()->selectAll();
    vqtest::Escribir(QStringLiteral("2"));
    vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(grid->PaginaActual(), kFilas / 2);
    EXPECT_EQ(grid->lblPaginas->text(), QStringLiteral(" Página 32768 de 32768"));
    EXPECT_EQ(grid->MSFlexGrid1->TextMatrix(2, 0), QString::number(kFilas));
    EXPECT_TRUE(dialogos.Shown().size() == 3) << "no other message";
}

// Rows written while the user pages through a list, by the program and by another one: each page
// shown, the last one shorter, holds exactly the rows a plain OFFSET read gives at that moment.
TEST_F(GridDemoTest, EveryPageIsThePlainOffsetReadAfterWritesBetweenPages) {
    Ejecutar(QStringLiteral("CREATE TABLE T_LISTA (ID int NOT NULL PRIMARY KEY, N int NOT NULL)"));
    // Keys with room between them, so a row can be written before any page's first one.
    for (int i = 1; i <= 98; ++i)
        Ejecutar(QStringLiteral("INSERT INTO T_LISTA (ID, N) VALUES (%1, %2)").arg(i * 10).arg(i % 4));
    // Another program on the same database, and a plain reader.
    vb::ado::Connection otroPrograma;
    otroPrograma.Open(vq::demo::TextoDeConexion(carpeta->path(), QStringLiteral("DEMO")));
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open(carpeta->file(QStringLiteral("DEMO.db")).toUtf8().constData(), &otro), SQLITE_OK);
    grid->SetPageSize(5);
    grid->Setsql(QStringLiteral("SELECT ID, N FROM T_LISTA WHERE N <> 3"));
    grid->LoadTvDBGrid();
    vqtest::Activar(grid.get());
    auto mostradas = [&] {
        QStringList ids;
        const int c = ColumnaDe(QStringLiteral("ID"));
        for (int r = 1; r < grid->MSFlexGrid1->Rows(); ++r)
            if (const QString id = grid->MSFlexGrid1->TextMatrix(r, c); !id.isEmpty()) ids << id;
        return ids;
    };
    // Read by the other connection, which sees every write committed.
    auto plana = [&] {
        QStringList ids;
        sqlite3_stmt* st = nullptr;
        const QByteArray sql =
            QStringLiteral("SELECT ID FROM T_LISTA WHERE N <> 3 ORDER BY ID LIMIT 5 OFFSET %1")
                .arg(5 * (grid->PaginaActual() - 1))
                .toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(otro, sql.constData(), -1, &st, nullptr), SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW) ids << QString::number(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return ids;
    };
    struct Cambio {
        bool propio;  // written by the program's own connection
        const char* sql;
    };
    const Cambio cambios[] = {
        {true, "INSERT INTO T_LISTA (ID, N) VALUES (2000, 1)"},  // after the last page's first row
        {false, "INSERT INTO T_LISTA (ID, N) VALUES (2010, 2)"},
        {true, "INSERT INTO T_LISTA (ID, N) VALUES (15, 1)"},  // before every page's first row
        {false, "INSERT INTO T_LISTA (ID, N) VALUES (25, 2)"},
        {true, "DELETE FROM T_LISTA WHERE ID = 10"},
        {false, "DELETE FROM T_LISTA WHERE ID IN (20, 30)"},
        {true, "DELETE FROM T_LISTA WHERE ID = 2010"},
        {false, "DELETE FROM T_LISTA WHERE ID = 2000"},
        {false, "UPDATE T_LISTA SET N = 3 WHERE ID IN (40, 950)"},  // rows leave the list
        {true, "UPDATE T_LISTA SET N = 0 WHERE ID IN (110, 970)"},  // and join it
    };
    // The last page of 74 rows holds four.
    vqtest::Clic(grid->cmdUltimo);
    ASSERT_EQ(grid->PaginaActual(), 15);
    EXPECT_EQ(mostradas().size(), 4);
    EXPECT_EQ(mostradas(), plana());
    for (const Cambio& cambio : cambios) {
        SCOPED_TRACE(std::string(cambio.propio ? "propio: " : "otro: ") + cambio.sql);
        if (cambio.propio)
            Ejecutar(QString::fromLatin1(cambio.sql));
        else
            otroPrograma.Execute(QString::fromLatin1(cambio.sql));
        // The pages the user turns to next, from the last one: the one before, the last again, the
        // first and the last.
        for (QPushButton* boton : {grid->cmdAnterior, grid->cmdUltimo, grid->cmdPrimero, grid->cmdUltimo}) {
            vqtest::Clic(boton);
            EXPECT_EQ(mostradas(), plana()) << "página " << grid->PaginaActual();
        }
        EXPECT_EQ(grid->PaginaActual(), 15);
    }
    otroPrograma.Close();
    sqlite3_close(otro);
}

// A host statement ordered by a select-list alias, a position or a qualified column is paged in
// that order, every row once.
TEST_F(GridDemoTest, AHostOrderByAnAliasAPositionOrAQualifiedColumnIsPaged) {
    const QString cuenta =
        Columna(QStringLiteral("SELECT TOP 1 Cuenta FROM MV_ASIENTOS GROUP BY Cuenta ORDER BY COUNT(*) DESC"))
            .value(0);
    const QString donde = QStringLiteral(" WHERE Cuenta = '") + cuenta + QStringLiteral("'");
    struct Caso {
        QString sql;
        QString orden;  // the same order written on the table, the key deciding among equal values
    } casos[] = {
        {QStringLiteral("SELECT ID, Fecha, IMPORTE AS Monto FROM MV_ASIENTOS") + donde +
             QStringLiteral(" ORDER BY Monto DESC"),
         QStringLiteral("IMPORTE DESC")},
        {QStringLiteral(
             "SELECT ID, CASE WHEN [DEBE-HABER]='D' THEN IMPORTE ELSE 0 END AS DEBE FROM MV_ASIENTOS") +
             donde + QStringLiteral(" ORDER BY DEBE"),
         QStringLiteral("CASE WHEN [DEBE-HABER]='D' THEN IMPORTE ELSE 0 END")},
        {QStringLiteral("SELECT ID, Cuenta, Fecha FROM MV_ASIENTOS") + donde +
             QStringLiteral(" ORDER BY 3 DESC"),
         QStringLiteral("Fecha DESC")},
        {QStringLiteral("SELECT * FROM MV_ASIENTOS") + donde + QStringLiteral(" ORDER BY 3, 2"), QString()},
        {QStringLiteral("SELECT m.ID, m.Fecha, m.IMPORTE FROM MV_ASIENTOS m WHERE m.Cuenta = '") + cuenta +
             QStringLiteral("' ORDER BY m.Fecha DESC"),
         QStringLiteral("Fecha DESC")},
        {QStringLiteral("SELECT MV_ASIENTOS.ID, Fecha FROM MV_ASIENTOS AS MV_ASIENTOS") + donde +
             QStringLiteral(" ORDER BY MV_ASIENTOS.Fecha"),
         QStringLiteral("Fecha")},
    };
    // Movements entered late, dated back: the order of dates is not the order of keys.
    Ejecutar(QStringLiteral("UPDATE MV_ASIENTOS SET Fecha = DATEADD(day, -400, Fecha) WHERE ID % 5 = 0"));
    vqtest::Activar(grid.get());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql.toStdString());
        grid->SetPageSize(50);
        grid->Setsql(c.sql);
        grid->LoadTvDBGrid();
        vb::FlexGrid& g = *grid->MSFlexGrid1;
        // "SELECT *" lists the table's columns: the third and the second by their headers.
        const QString orden = c.orden.isEmpty()
                                  ? QStringLiteral("[") + g.TextMatrix(0, 3) + QStringLiteral("], [") +
                                        g.TextMatrix(0, 2) + QStringLiteral("]")
                                  : c.orden;
        const QStringList esperado = Columna(QStringLiteral("SELECT ID FROM MV_ASIENTOS") + donde +
                                             QStringLiteral(" ORDER BY ") + orden + QStringLiteral(", ID"));
        ASSERT_GT(esperado.size(), 100);
        QStringList vistos;
        const int id = ColumnaDe(QStringLiteral("ID"));
        ASSERT_GT(id, 0);
        for (qint32 p = 1;; ++p) {
            ASSERT_EQ(grid->PaginaActual(), p);
            EXPECT_NE(grid->UltimaSentencia(), c.sql) << "paged, not read whole";
            EXPECT_LE(g.Rows() - 1, 50);
            for (int r = 1; r < g.Rows(); ++r) vistos << g.TextMatrix(r, id);
            if (p == grid->UltimaPagina()) break;
            vqtest::Clic(grid->cmdSiguiente);
        }
        EXPECT_EQ(vistos, esperado);
    }
    EXPECT_TRUE(dialogos.Shown().empty());
}

}  // namespace
}  // namespace gridtest
