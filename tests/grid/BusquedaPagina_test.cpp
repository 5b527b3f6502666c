// The search within the page shown: the cells marked are those a person would pick out of the page
// by eye, case aside (accents, amounts, dates, texts outside ASCII, a page shorter than the one
// before), and the grid stands on the last of them, the host told of that one move only.

#include "GridFixture.h"

#include "Teclado.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <utility>
#include <vector>

namespace gridtest {
namespace {

const QString kLista = kMovimientos + QStringLiteral("fecha >= '01/01/2000'");
constexpr long kPagina = 47;
constexpr qint32 kMarcada = 0xE8E8C0;

using Celdas = std::vector<std::pair<int, int>>;

class BusquedaPaginaTest : public GridDemoTest {
protected:
    void SetUp() override {
        GridDemoTest::SetUp();
        ids = Columna(QStringLiteral("SELECT ID FROM MV_ASIENTOS ORDER BY ID"));
        ASSERT_GT(ids.size(), 3 * kPagina);
        // Details of the first page holding what the cases look for: case, accents, a Kelvin sign
        // and a long s (outside ASCII, folding to "k" and "s"), Greek capitals, a character outside
        // the basic plane.
        const char* detalles[] = {"Paloma mensajera",
                                  "pago PALOMA 1234,50",
                                  "camión de reparto",
                                  "CAMIÓN CISTERNA",
                                  "bonificación 50% anual",
                                  "la paloma  blanca",
                                  "lote 5 \u212A sur",
                                  "\u017Falida del sol",
                                  "ΣΟΦΊΑ y sofía",
                                  "paloma \U0001F600 alas",
                                  "palomá",
                                  "lote 5_0"};
        for (size_t i = 0; i < std::size(detalles); ++i)
            Ejecutar(QStringLiteral("UPDATE MV_ASIENTOS SET Detalle = N'%1', IMPORTE = 1234.5 WHERE ID = %2")
                         .arg(QString::fromUtf8(detalles[i]), ids[qsizetype(i * 4 + 1)]));
        grid->SetFind(1);
        grid->SetPageSize(kPagina);
        grid->Setsql(kLista);
        grid->LoadTvDBGrid();
        QObject::connect(grid.get(), &TvDbGrid::MSFlexGridRowColChange, [this] { ++movidas; });
        vqtest::Activar(grid.get());
    }
    // Enter in the search box after typing `texto` (pasted when it holds a character no key gives),
    // the field `campo` chosen.
    void Buscar(const QString& texto, const QString& campo = QStringLiteral("Todos")) {
        grid->CboFiltroCampo->setCurrentIndex(grid->CboFiltroCampo->findText(campo));
        vqtest::Clic(grid->txtBuscar);
        ASSERT_EQ(QApplication::focusWidget(), grid->txtBuscar);
        // After a search the box keeps the focus and shows the cue: the person types over it.
        if (!grid->txtBuscar->text().isEmpty()) {
            ASSERT_TRUE(vqtest::Pulsar(Qt::Key_A, Qt::ControlModifier));
        }
        const bool pegar = std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.isSurrogate(); });
        ASSERT_TRUE(pegar ? vqtest::Pegar(texto) : vqtest::Escribir(texto));
        ASSERT_TRUE(vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    }
    Celdas Marcadas() const {
        const vb::FlexGrid& g = *grid->MSFlexGrid1;
        Celdas celdas;
        for (int r = 1; r < g.Rows(); ++r)
            for (int c = 1; c < g.Cols(); ++c)
                if (g.CellBackColorAt(r, c) == std::optional<qint32>(kMarcada)) celdas.emplace_back(r, c);
        return celdas;
    }
    // The cells of the page (of column `col` alone, when given) whose text holds `texto`, case aside.
    Celdas Esperadas(const QString& texto, int col = -1) const {
        const vb::FlexGrid& g = *grid->MSFlexGrid1;
        Celdas celdas;
        for (int r = 1; r < g.Rows(); ++r)
            for (int c = 1; c < g.Cols(); ++c)
                if ((col < 0 || c == col) && g.TextMatrix(r, c).contains(texto, Qt::CaseInsensitive))
                    celdas.emplace_back(r, c);
        return celdas;
    }
    // What the person sees after a search: the cells marked, the grid on the last of them (the host
    // told once), the cue back in the box, and nothing queried.
    void Comprobar(const QString& texto, const Celdas& esperadas) {
        const vb::FlexGrid& g = *grid->MSFlexGrid1;
        EXPECT_EQ(Marcadas(), esperadas) << texto.toStdString();
        if (esperadas.empty()) {
            EXPECT_EQ(movidas, 0) << texto.toStdString();
        } else {
            EXPECT_EQ(std::make_pair(g.Row(), g.Col()), esperadas.back()) << texto.toStdString();
            EXPECT_EQ(movidas, 1) << texto.toStdString();
        }
        EXPECT_EQ(grid->txtBuscar->text(), QStringLiteral("Ingrese el texto a buscar..."));
        EXPECT_EQ(grid->Filtro(), QString());
        EXPECT_TRUE(dialogos.Shown().empty());
    }
    // The page as it was loaded: no marks, the grid on its first cell.
    void Recargar() {
        grid->LoadTvDBGrid();
        movidas = 0;
    }

    QStringList ids;
    int movidas = 0;
};

TEST_F(BusquedaPaginaTest, EveryCellHoldingTheTextIsMarkedCaseAside) {
    const vb::FlexGrid& g = *grid->MSFlexGrid1;
    const int fecha = ColumnaDe(QStringLiteral("Fecha"));
    ASSERT_GT(fecha, 0);
    const QString unaFecha = g.TextMatrix(7, fecha);
    ASSERT_EQ(unaFecha.size(), 10);
    const struct {
        QString texto;
        bool alguna;  // whether the page holds it at all
    } casos[] = {
        {QStringLiteral("paloma"), true},
        {QStringLiteral("PALOMA"), true},
        {QStringLiteral("Palomá"), true},  // the accent counts: "palomá" only
        {QStringLiteral("camión"), true},
        {QStringLiteral("CAMION"), false},  // no line has it without its accent
        {QStringLiteral("1234,5"), true},   // an amount as the grid shows it
        {unaFecha, true},
        {unaFecha.left(5), true},
        {QStringLiteral("k sur"), true},   // the Kelvin sign is a k, case aside
        {QStringLiteral("SALIDA"), true},  // and the long s an s
        {QStringLiteral("σοφία"), true},
        {QStringLiteral("\U0001F600 AL"), true},
        {QStringLiteral("50%"), true},
        {QStringLiteral("5_0"), true},
        {QStringLiteral("a"), true},
        {QStringLiteral("zzqz"), false},
    };
    for (const auto& caso : casos) {
        Recargar();
        const Celdas esperadas = Esperadas(caso.texto);
        ASSERT_EQ(!esperadas.empty(), caso.alguna) << caso.texto.toStdString();
        Buscar(caso.texto);
        Comprobar(caso.texto, esperadas);
    }
}

// One field: only its column is looked at, even where others hold the text.
TEST_F(BusquedaPaginaTest, OneFieldLooksInItsColumnAlone) {
    const int detalle = ColumnaDe(QStringLiteral("Detalle"));
    const int importe = ColumnaDe(QStringLiteral("Importe"));
    ASSERT_GT(detalle, 0);
    ASSERT_GT(importe, 0);
    const std::pair<QString, int> casos[] = {{QStringLiteral("Detalle"), detalle},
                                             {QStringLiteral("Importe"), importe}};
    for (const auto& [campo, col] : casos) {
        Recargar();
        const Celdas esperadas = Esperadas(QStringLiteral("1234,5"), col);
        ASSERT_FALSE(esperadas.empty()) << campo.toStdString();
        ASSERT_NE(Esperadas(QStringLiteral("1234,5")), esperadas) << "other columns hold it too";
        Buscar(QStringLiteral("1234,5"), campo);
        Comprobar(campo, esperadas);
    }
}

// A cell the host wrote after the load, and the last page, shorter than the first: what the
// grid shows now is what is searched, nothing of what it showed before.
TEST_F(BusquedaPaginaTest, TheTextsShownNowAreSearched) {
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    const int detalle = ColumnaDe(QStringLiteral("Detalle"));
    // Written after the load and longer than what they replace, their texts lie apart from those of
    // the cells around them.
    const QString relleno(120, u'-');
    g.SetTextMatrix(1, detalle, QStringLiteral("una paloma ") + relleno);
    g.SetTextMatrix(int(kPagina), detalle, QStringLiteral("otra PALOMA ") + relleno);
    g.SetTextMatrix(2, detalle, QString());
    Buscar(QStringLiteral("paloma"));
    const Celdas primera = Esperadas(QStringLiteral("paloma"));
    ASSERT_EQ(primera.back(), std::make_pair(int(kPagina), detalle));
    Comprobar(QStringLiteral("paloma"), primera);

    const qint32 ultima = grid->UltimaPagina();
    ASSERT_GT(ultima, 1);
    grid->cmdUltimo_Click();
    ASSERT_EQ(grid->PaginaActual(), ultima);
    const int filas = g.Rows() - 1;
    ASSERT_LT(filas, kPagina) << "the list's size is no multiple of the page";
    movidas = 0;
    ASSERT_TRUE(Esperadas(QStringLiteral("otra paloma")).empty());
    Buscar(QStringLiteral("otra paloma"));
    Comprobar(QStringLiteral("otra paloma"), {});

    const QString texto = g.TextMatrix(filas, 1);
    Buscar(texto);
    Comprobar(texto, Esperadas(texto));
    EXPECT_EQ(g.Row(), filas);
}

// Against a plain search over every cell: cells the host wrote after the load, whose texts lie out of
// the order the cells are searched in, or end to end with a neighbour's (the text found across two
// cells is in neither), texts folding outside ASCII, and matches at a cell's edges.
TEST_F(BusquedaPaginaTest, MarksWhatAPlainSearchOfEveryCellFinds) {
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    const int detalle = ColumnaDe(QStringLiteral("Detalle"));
    const int ultima = g.Cols() - 1;
    ASSERT_GT(detalle, 1);
    ASSERT_LT(detalle, ultima);
    // Longer than any text of the page: a cell given it goes to the end of the texts, after the
    // cell written before it.
    const QString relleno(120, u'-');
    struct Escrita {
        int fila;
        int col;
        QString texto;
    };
    // The text found at each place of the scans' steps (16 and 32 characters), its first two
    // characters on either side of a step's end included.
    std::vector<Escrita> escalonadas;
    for (int k = 0; k < 40; ++k)
        escalonadas.push_back(
            {1 + k, k % 2 ? detalle : 2, relleno + QString(k, u'x') + QStringLiteral("PaLoma")});
    const struct {
        const char* nombre;
        std::vector<Escrita> escritas;  // in this order
        QString texto;
        QString campo = QStringLiteral("Todos");
        bool cruzado = false;  // the texts' buffer holds it only across two cells
    } casos[] = {
        {"written last to first",
         {{40, detalle, QStringLiteral("x paloma") + relleno},
          {20, 1, QStringLiteral("PALOMA") + relleno},
          {3, ultima, relleno + QStringLiteral("palOMA")}},
         QStringLiteral("paloma")},
        {"a whole cell, an emptied one, one written in place",
         {{5, detalle, QStringLiteral("paloma")}, {6, detalle, QString()}, {7, 2, QStringLiteral("p")}},
         QStringLiteral("Paloma")},
        {"across two cells of a row",
         {{10, 2, relleno + QStringLiteral("gav")}, {10, 3, QStringLiteral("IOTA") + relleno}},
         QStringLiteral("gaviota"),
         QStringLiteral("Todos"),
         true},
        {"across the end of a row",
         {{11, ultima, relleno + QStringLiteral("GAV")}, {12, 1, QStringLiteral("iota") + relleno}},
         QStringLiteral("gaviota"),
         QStringLiteral("Todos"),
         true},
        {"across two cells, one holding it whole",
         {{13, 4, relleno + QStringLiteral("gaviota gav")}, {13, 5, QStringLiteral("iota") + relleno}},
         QStringLiteral("gaviota"),
         QStringLiteral("Todos"),
         true},
        {"a Kelvin sign first",
         {{15, detalle, QStringLiteral("\u212Aelvin") + relleno},
          {14, 1, relleno + QStringLiteral("KELVIN")}},
         QStringLiteral("kelvin")},
        {"a Kelvin sign inside",
         {{17, detalle, relleno + QStringLiteral("to\u212Ayo")}, {16, 3, QStringLiteral("TOKYO") + relleno}},
         QStringLiteral("tokyo")},
        {"a long s first, a Kelvin sign second",
         {{24, 2, relleno + QStringLiteral("\u017F\u212Aate")},
          {24, detalle, QStringLiteral("sKATE") + relleno}},
         QStringLiteral("skate")},
        {"a long s last",
         {{18, ultima, relleno + QStringLiteral("\u017Fol")}, {18, detalle, QStringLiteral("SOL") + relleno}},
         QStringLiteral("sol")},
        {"a text outside ASCII",
         {{21, ultima, relleno + QStringLiteral("CAMIÓN")}, {19, 1, QStringLiteral("camión") + relleno}},
         QStringLiteral("camión")},
        {"a character outside the basic plane",
         {{23, detalle, relleno + QStringLiteral("\U0001F600 alas")}, {22, 2, QStringLiteral("\U0001F600")}},
         QStringLiteral("\U0001F600")},
        {"one field, written last to first",
         {{30, detalle, relleno + QStringLiteral("paloma")},
          {25, 1, QStringLiteral("paloma") + relleno},
          {2, detalle, QStringLiteral("PALOMA") + relleno}},
         QStringLiteral("paloma"),
         QStringLiteral("Detalle")},
        {"a column's title", {}, QStringLiteral("detalle")},
        {"the row numbers' digits", {}, QString::number(kPagina - 1)},
        {"an underscore first", {{26, 3, relleno + QStringLiteral("x_Y")}}, QStringLiteral("_y")},
        {"at every place of a step", escalonadas, QStringLiteral("paloma")},
    };
    // The processor's wide scan and the baseline's find the same cells.
    for (const bool avx2 : {true, false})
        for (const auto& caso : casos) {
            SCOPED_TRACE(avx2 ? "AVX2" : "baseline");
            TvDbGrid::SetBusquedaAvx2(avx2);
            Recargar();
            for (const Escrita& e : caso.escritas) g.SetTextMatrix(e.fila, e.col, e.texto);
            movidas = 0;
            const int col = caso.campo == QStringLiteral("Todos") ? -1 : ColumnaDe(caso.campo);
            const Celdas esperadas = Esperadas(caso.texto, col);
            // The second cell's text follows the first's: a search of the texts as one would match.
            if (caso.cruzado) {
                const Escrita& primera = caso.escritas.front();
                const Escrita& segunda = caso.escritas.back();
                const QString juntas = primera.texto.right(3) + segunda.texto.left(4);
                ASSERT_EQ(juntas.compare(caso.texto, Qt::CaseInsensitive), 0) << caso.nombre;
                ASSERT_TRUE(g.Texts().buffer().contains(primera.texto + segunda.texto)) << caso.nombre;
                ASSERT_EQ(
                    std::count(esperadas.begin(), esperadas.end(), std::make_pair(segunda.fila, segunda.col)),
                    0)
                    << caso.nombre;
            }
            Buscar(caso.texto, caso.campo);
            Comprobar(QString::fromUtf8(caso.nombre), esperadas);
        }
    TvDbGrid::SetBusquedaAvx2(true);
}

}  // namespace
}  // namespace gridtest
