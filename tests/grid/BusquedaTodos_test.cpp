// The search over all pages of the every-account list: the rows found, their count and every page
// are those a person would pick out of the list by hand, for whatever is typed, also when the table
// changes between two pages.

#include "GridFixture.h"

#include "Teclado.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace gridtest {
namespace {

const QString kLista = kMovimientos + QStringLiteral("fecha >= '01/01/2000'");
constexpr long kPagina = 20;

class BusquedaTodosTest : public GridDemoTest {
protected:
    void SetUp() override {
        GridDemoTest::SetUp();
        // Details and amounts holding what the cases look for, on lines spread over the list.
        const QStringList ids = Columna(QStringLiteral("SELECT ID FROM MV_ASIENTOS ORDER BY ID"));
        ASSERT_GT(ids.size(), 2000);
        const char* detalles[] = {"Paloma mensajera",  "pago PALOMA 1234,50",
                                  "camión de reparto", "bonificación 50% anual",
                                  "lote 5_0",          "la paloma  blanca"};
        for (int i = 0; i < 60; ++i) {
            const QString id = ids[(i * 37 + 11) % ids.size()];
            Ejecutar(QStringLiteral("UPDATE MV_ASIENTOS SET Detalle = '%1' WHERE ID = %2")
                         .arg(QString::fromUtf8(detalles[i % std::size(detalles)]), id));
            if (i % 4 == 0)
                Ejecutar(QStringLiteral("UPDATE MV_ASIENTOS SET IMPORTE = 1234.5 WHERE ID = %1").arg(id));
        }
    }
    // The keys of the rows holding `t` in a column the list shows (without regard to case, with
    // regard to accents), reading each amount as the server writes it as text: two decimals and a
    // point; DEBE and HABER are the amount on their side and 0.00 on the other.
    QStringList Esperados(const QString& t) {
        QStringList ids;
        const QStringList filas = Columna(
            "SELECT CONVERT(varchar(12), ID) + '|' + Cuenta + '|' + TC + '|' + SUCURSAL + '|' + NUMERO + '|' "
            "+ "
            "LETRA + '|' + [DEBE-HABER] + '|' + CONVERT(varchar(20), CAST(ROUND(IMPORTE * 100, 0) AS "
            "bigint)) + "
            "'|' + ISNULL(Detalle, '') + '|' + "
            "ISNULL(NroComprobanteBancario, '') FROM MV_ASIENTOS WHERE fecha >= '01/01/2000' ORDER BY ID");
        for (const QString& fila : filas) {
            QStringList c = fila.split(u'|');
            const qint64 centavos = c[7].toLongLong();
            const QString importe = QStringLiteral("%1%2.%3")
                                        .arg(centavos < 0 ? QStringLiteral("-") : QString())
                                        .arg(std::abs(centavos) / 100)
                                        .arg(std::abs(centavos) % 100, 2, 10, QLatin1Char('0'));
            const bool debe = c[6].compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0;
            const bool haber = c[6].compare(QStringLiteral("H"), Qt::CaseInsensitive) == 0;
            c[7] = importe + u'|' + (debe ? importe : QStringLiteral("0.00")) + u'|' +
                   (haber ? importe : QStringLiteral("0.00"));
            const QStringList celdas = c.mid(1).join(u'|').split(u'|');
            if (std::any_of(celdas.begin(), celdas.end(),
                            [&](const QString& v) { return v.contains(t, Qt::CaseInsensitive); }))
                ids << c[0];
        }
        return ids;
    }
    void Buscar(const QString& texto) {
        grid->CboFiltroCampo->setCurrentIndex(grid->CboFiltroCampo->findText(QStringLiteral("Todos")));
        vqtest::Activar(grid.get());
        vqtest::Clic(grid->txtBuscar);
        ASSERT_EQ(QApplication::focusWidget(), grid->txtBuscar);
        vqtest::Escribir(texto);
        vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    }
    QStringList Mostradas() {
        QStringList ids;
        for (int r = 1; r < grid->MSFlexGrid1->Rows(); ++r) ids << grid->ClaveFila(r);
        return ids;
    }
    void Cargar() {
        grid->SetPageSize(kPagina);
        grid->Setsql(kLista);
        grid->LoadTvDBGrid();
    }
};

TEST_F(BusquedaTodosTest, TheRowsCountAndPagesOfWhatIsTyped) {
    struct Caso {
        const char* tecleado;
        bool hay;  // the demo list holds it
    };
    const Caso casos[] = {
        {"paloma", true},    {"PaLoMa", true}, {"1234,50", true}, {"1234.50", true},
        {"234.5", true},     {"camión", true}, {"camion", false}, {"CAMIÓN", true},
        {"50%", true},       {"5_0", true},    {"%", true},       {"_", true},
        {"paloma  b", true}, {"-", true},      {"zzqx", false},   {"1234.50 x", false},
    };
    for (const Caso& c : casos) {
        const QString t = QString::fromUtf8(c.tecleado);
        SCOPED_TRACE(c.tecleado);
        const QStringList esperados = Esperados(t);
        ASSERT_EQ(!esperados.isEmpty(), c.hay);
        Cargar();
        if (!c.hay)
            dialogos.ExpectMsgBox(
                QStringLiteral("No se encontraron registros que coincidan con la búsqueda."), 64,
                QStringLiteral("Aviso al Usuario"));
        Buscar(t);
        if (!c.hay) {
            EXPECT_TRUE(dialogos.Shown().size() > 0);
            continue;
        }
        EXPECT_EQ(grid->CantRegistros(), esperados.size());
        const int paginas = int((esperados.size() + kPagina - 1) / kPagina);
        ASSERT_EQ(grid->UltimaPagina(), paginas);
        // The first pages, and the last ones (read from the end where the list is long).
        for (int p = 1; p <= paginas; ++p) {
            if (p > 3 && p < paginas - 2) continue;
            SCOPED_TRACE("página " + std::to_string(p));
            grid->CargarPagina(p);
            EXPECT_EQ(Mostradas(), esperados.mid((p - 1) * kPagina, kPagina));
        }
    }
}

// A line written between two pages of a search is seen on the next page: the matching lines kept
// from the count do not outlive the change.
TEST_F(BusquedaTodosTest, AWriteBetweenTwoPagesIsSeen) {
    Cargar();
    Buscar(QStringLiteral("paloma"));
    const QStringList antes = Esperados(QStringLiteral("paloma"));
    ASSERT_GT(antes.size(), 2 * kPagina);
    EXPECT_EQ(Mostradas(), antes.mid(0, kPagina));
    grid->CargarPagina(2);
    EXPECT_EQ(Mostradas(), antes.mid(kPagina, kPagina));

    // One line of the first page no longer matches, another one does now.
    Ejecutar(QStringLiteral("UPDATE MV_ASIENTOS SET Detalle = 'otro' WHERE ID = ") + antes[3]);
    const QString nueva = Columna(QStringLiteral("SELECT TOP 1 ID FROM MV_ASIENTOS WHERE ID > ") +
                                  antes[kPagina] + QStringLiteral(" AND ID < ") + antes[kPagina + 1])
                              .value(0);
    ASSERT_FALSE(nueva.isEmpty());
    Ejecutar(QStringLiteral("UPDATE MV_ASIENTOS SET Detalle = 'Paloma' WHERE ID = ") + nueva);
    const QStringList despues = Esperados(QStringLiteral("paloma"));
    ASSERT_EQ(despues.size(), antes.size());
    ASSERT_NE(despues.mid(kPagina, kPagina), antes.mid(kPagina, kPagina));
    for (int p : {1, 2, 3}) {
        SCOPED_TRACE("página " + std::to_string(p));
        grid->CargarPagina(p);
        EXPECT_EQ(Mostradas(), despues.mid((p - 1) * kPagina, kPagina));
    }
}

}  // namespace
}  // namespace gridtest
