#include "GridFixture.h"

#include "FlexGrid.h"
#include "VbColor.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>

namespace gridtest {
namespace {

class FlexGridTest : public GridDemoTest {};

TEST_F(FlexGridTest, BindingShapesTheGridAndRaisesNoMoves) {
    vb::FlexGrid g;
    int movimientos = 0;
    QObject::connect(&g, &vb::FlexGrid::RowColChange, [&] { ++movimientos; });
    auto rs = DbPrincipal->Cnn().Execute(
        QStringLiteral("SELECT TOP 3 ID, Cuenta, Detalle FROM MV_ASIENTOS ORDER BY ID"));
    g.BindRecordset(*rs);
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.Cols(), 4);
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("ID"));
    EXPECT_EQ(g.TextMatrix(1, 1),
              Columna(QStringLiteral("SELECT TOP 1 ID FROM MV_ASIENTOS ORDER BY ID")).value(0));
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(movimientos, 0);
    {
        vb::FlexGrid::QuietMoves quieto(g);
        g.SetRow(3);
    }
    EXPECT_EQ(movimientos, 0);
    g.SetRow(2);
    g.SetCol(2);
    g.SetCol(2);  // no move
    EXPECT_EQ(movimientos, 2);
    EXPECT_THROW(g.SetRow(4), vb::VbError);
    EXPECT_THROW(g.TextMatrix(0, 9), vb::VbError);
}

// The next page of a list (the same fields, more, fewer or as many rows) reaches the view as rows
// and data changed, not as a new grid: the header and the columns' widths stay, and the view shows
// exactly the new page from its first cell, scrolled to the top.
TEST_F(FlexGridTest, APageOfTheSameFieldsChangesRowsAndDataOnly) {
    vb::FlexGrid g;
    g.resize(400, 150);
    g.show();
    const QString pagina =
        QStringLiteral("SELECT TOP %1 ID, Cuenta, Detalle FROM MV_ASIENTOS WHERE ID > %2 ORDER BY ID");
    auto rs = DbPrincipal->Cnn().Execute(pagina.arg(40).arg(0));
    g.BindRecordset(*rs, 0);
    int reinicios = 0, altas = 0, bajas = 0, cabeceras = 0;
    QObject::connect(g.model(), &QAbstractItemModel::modelReset, [&] { ++reinicios; });
    QObject::connect(g.model(), &QAbstractItemModel::rowsInserted, [&] { ++altas; });
    QObject::connect(g.model(), &QAbstractItemModel::rowsRemoved, [&] { ++bajas; });
    QObject::connect(g.model(), &QAbstractItemModel::headerDataChanged, [&] { ++cabeceras; });
    int movimientos = 0;
    QObject::connect(&g, &vb::FlexGrid::RowColChange, [&] { ++movimientos; });
    struct Caso {
        int filas;
        int desde;
        int altas;
        int bajas;
    };
    for (const Caso& c :
         {Caso{40, 40, 0, 0}, Caso{7, 80, 0, 1}, Caso{60, 87, 1, 0}, Caso{0, 1 << 30, 0, 1}}) {
        g.SetColWidth(2, 2500);
        g.SetRow(30 < g.Rows() ? 30 : 1);
        g.SetCol(2);
        g.scrollTo(g.model()->index(g.model()->rowCount() - 1, 0));
        g.SetRow(0);
        g.SetCol(1);
        g.SetCellBackColor(0xFF);  // a header cell's style goes with the page
        const int ancho = g.columnWidth(2);
        reinicios = altas = bajas = cabeceras = movimientos = 0;
        auto siguiente = DbPrincipal->Cnn().Execute(pagina.arg(qMax(c.filas, 1)).arg(c.desde));
        g.BindRecordset(*siguiente, 0);
        const QStringList detalles =
            Columna(QStringLiteral("SELECT TOP %1 Detalle FROM MV_ASIENTOS WHERE ID > %2 ORDER BY ID")
                        .arg(c.filas)
                        .arg(c.desde));
        const QStringList ids =
            Columna(QStringLiteral("SELECT TOP %1 ID FROM MV_ASIENTOS WHERE ID > %2 ORDER BY ID")
                        .arg(c.filas)
                        .arg(c.desde));
        ASSERT_EQ(detalles.size(), c.filas);
        const int shown = qMax(c.filas, 1);  // an empty page keeps one blank row
        EXPECT_EQ(g.Rows(), shown + 1) << c.filas;
        EXPECT_EQ(g.model()->rowCount(), shown) << c.filas;
        for (int r = 1; r <= c.filas; ++r) {
            EXPECT_EQ(g.TextMatrix(r, 2), detalles[r - 1]) << c.filas << " " << r;
            EXPECT_EQ(g.model()->data(g.model()->index(r - 1, 2)).toString(), detalles[r - 1]);
            EXPECT_EQ(g.RowKey(r), ids[r - 1]);
        }
        EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("Cuenta"));
        EXPECT_EQ(g.TextMatrix(0, 2), QStringLiteral("Detalle"));
        EXPECT_FALSE(g.CellBackColorAt(0, 1).has_value());
        EXPECT_EQ(reinicios, 0) << c.filas;
        EXPECT_EQ(altas, c.altas) << c.filas;
        EXPECT_EQ(bajas, c.bajas) << c.filas;
        EXPECT_EQ(cabeceras, 1) << "only for the header cell's style gone";
        EXPECT_EQ(g.ColWidth(2), 2500);
        EXPECT_EQ(g.columnWidth(2), ancho);
        EXPECT_EQ(g.Row(), 1);
        EXPECT_EQ(g.Col(), 1);
        EXPECT_EQ(g.currentIndex(), g.model()->index(0, 1));
        EXPECT_EQ(g.verticalScrollBar()->value(), 0);
        EXPECT_EQ(movimientos, 0);
    }
    // Other fields: a new grid, every column at the default width again.
    auto otra = DbPrincipal->Cnn().Execute(QStringLiteral("SELECT TOP 3 ID, Cuenta, Fecha FROM MV_ASIENTOS"));
    g.BindRecordset(*otra, 0);
    EXPECT_EQ(reinicios, 1);
    EXPECT_EQ(g.TextMatrix(0, 2), QStringLiteral("Fecha"));
    EXPECT_EQ(g.ColWidth(2), 960);
    EXPECT_EQ(g.Rows(), 4);
}

// A page turn repaints the cells where they are: the form under the grid is not painted first, and
// the area past the last row still shows the grid's background.
TEST_F(FlexGridTest, NewCellsArePaintedWithoutTheFormUnderThem) {
    QWidget forma;
    forma.resize(600, 400);
    vb::FlexGrid g(&forma);
    g.setGeometry(10, 10, 500, 300);
    g.SetBackColor(vb::RGB(250, 250, 250));
    const QString pagina =
        QStringLiteral("SELECT TOP 5 ID, Cuenta FROM MV_ASIENTOS WHERE ID > %1 ORDER BY ID");
    auto rs = DbPrincipal->Cnn().Execute(pagina.arg(0));
    g.BindRecordset(*rs);
    forma.show();
    QApplication::processEvents();
    struct Pintadas : QObject {
        QRegion forma, celdas;
        QWidget* f = nullptr;
        QWidget* v = nullptr;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                const QRegion r = static_cast<QPaintEvent*>(e)->region();
                if (o == f) forma += r;
                if (o == v) celdas += r;
            }
            return false;
        }
    } pintadas;
    pintadas.f = &forma;
    pintadas.v = g.viewport();
    forma.installEventFilter(&pintadas);
    g.viewport()->installEventFilter(&pintadas);
    auto siguiente = DbPrincipal->Cnn().Execute(pagina.arg(5));
    g.BindRecordset(*siguiente);
    QApplication::processEvents();
    const QRect celdas(g.viewport()->mapTo(&forma, QPoint(0, 0)), g.viewport()->size());
    EXPECT_FALSE(pintadas.forma.intersects(celdas)) << "the form painted under the cells";
    EXPECT_FALSE(pintadas.celdas.isEmpty());
    const QImage pantalla = g.viewport()->grab().toImage();
    EXPECT_EQ(pantalla.pixelColor(g.viewport()->width() - 3, g.viewport()->height() - 3),
              vb::ColorFromVb(vb::RGB(250, 250, 250)));
}

// Paint events and the pixels they covered, per watched widget.
struct Pinturas : QObject {
    QHash<QObject*, int> veces;
    QHash<QObject*, QRegion> zonas;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++veces[o];
            zonas[o] += static_cast<QPaintEvent*>(e)->region();
        }
        return false;
    }
    void Mirar(QWidget* w) { w->installEventFilter(this); }
};

// What the window shows (its backing store) against the window painted afresh: equal pixel for pixel.
void CompararConPinturaFresca(QWidget& ventana, const char* caso) {
    const QImage pantalla =
        ventana.screen()->grabWindow(ventana.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresca = ventana.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(pantalla.size(), fresca.size()) << caso;
    int distintos = 0;
    for (int y = 0; y < fresca.height(); ++y)
        for (int x = 0; x < fresca.width(); ++x)
            if (pantalla.pixel(x, y) != fresca.pixel(x, y) && distintos++ == 0)
                ADD_FAILURE() << caso << ": pixel " << x << "," << y << " is not what a fresh paint draws";
    EXPECT_EQ(distintos, 0) << caso;
}

// A page turn paints what changed, and the window then shows what painting it afresh shows. A page of
// the same shape leaves the scroll bars and the form under the grid alone; a shorter page moves the
// vertical bar's range, as a grid that showed only that page has it, and one that fits hides the bar.
TEST_F(FlexGridTest, APageTurnPaintsWhatChangedAndTheScreenShowsItAsAFreshPaint) {
    QWidget forma;
    forma.resize(600, 400);
    vb::FlexGrid g(&forma);
    g.setGeometry(10, 10, 500, 300);
    const QString pagina =
        QStringLiteral("SELECT TOP %1 ID, Cuenta, Detalle FROM MV_ASIENTOS WHERE ID > %2 ORDER BY ID");
    // Each page fits its first columns to its texts, as the program's grid does, in the same width:
    // the view lays itself out again and the horizontal bar keeps its range.
    auto enlazar = [&](vb::FlexGrid& grilla, int filas, int desde) {
        auto rs = DbPrincipal->Cnn().Execute(pagina.arg(filas).arg(desde));
        grilla.BindRecordset(*rs, 0);
        grilla.SetColWidth(1, 900 + filas * 3 + desde % 7 * 15);
        grilla.SetColWidth(2, 6900 - filas * 3 - desde % 7 * 15);  // wider than the grid
    };
    // The turn and what the event loop does after it until nothing is left to lay out or paint.
    auto asentar = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    enlazar(g, 40, 0);
    forma.show();
    asentar();
    Pinturas pinturas;
    QScrollBar* vertical = g.verticalScrollBar();
    QScrollBar* horizontal = g.horizontalScrollBar();
    for (QWidget* w :
         {&forma, static_cast<QWidget*>(vertical), static_cast<QWidget*>(horizontal), g.viewport()})
        pinturas.Mirar(w);
    struct Caso {
        const char* caso;
        int filas;
        int desde;
        bool mismaForma;
    };
    for (const Caso& c : {Caso{"same shape", 40, 40, true}, Caso{"shorter", 25, 80, false},
                          Caso{"same shape again", 25, 105, true}, Caso{"fits", 7, 130, false}}) {
        pinturas.veces.clear();
        enlazar(g, c.filas, c.desde);
        asentar();
        EXPECT_GT(pinturas.veces.value(g.viewport()), 0) << c.caso;
        if (c.mismaForma) {
            EXPECT_EQ(pinturas.veces.value(vertical), 0) << c.caso;
            EXPECT_EQ(pinturas.veces.value(horizontal), 0) << c.caso;
            EXPECT_EQ(pinturas.veces.value(&forma), 0) << c.caso;
        } else if (c.filas == 25) {
            EXPECT_GT(pinturas.veces.value(vertical), 0) << c.caso;
        }
        CompararConPinturaFresca(forma, c.caso);
        // The bar's range is that of a grid that showed only this page.
        QWidget otraForma;
        otraForma.setAttribute(Qt::WA_ShowWithoutActivating);
        otraForma.resize(600, 400);
        vb::FlexGrid sola(&otraForma);
        sola.setGeometry(10, 10, 500, 300);
        enlazar(sola, c.filas, c.desde);
        otraForma.show();
        asentar();
        EXPECT_EQ(vertical->isVisible(), sola.verticalScrollBar()->isVisible()) << c.caso;
        EXPECT_EQ(vertical->maximum(), sola.verticalScrollBar()->maximum()) << c.caso;
        EXPECT_EQ(vertical->pageStep(), sola.verticalScrollBar()->pageStep()) << c.caso;
        EXPECT_EQ(horizontal->maximum(), sola.horizontalScrollBar()->maximum()) << c.caso;
    }
    EXPECT_FALSE(vertical->isVisible());
}

// The focus leaving the grid for another control and coming back: the cells repaint (the current one
// shows the focus), a grid without a frame leaves its scroll bars and the form under them alone, a
// grid with one repaints it; either way the window then shows what painting it afresh shows.
TEST_F(FlexGridTest, TheFocusComingAndGoingRepaintsTheCellsAndWhatDependsOnIt) {
    for (const int borde : {0, 1}) {
        QWidget forma;
        forma.resize(600, 400);
        vb::FlexGrid g(&forma);
        g.setGeometry(10, 10, 500, 300);
        g.SetBorderStyle(borde);
        QLineEdit caja(&forma);
        caja.setGeometry(10, 330, 100, 24);
        auto rs = DbPrincipal->Cnn().Execute(
            QStringLiteral("SELECT TOP 40 ID, Cuenta, Detalle FROM MV_ASIENTOS ORDER BY ID"));
        g.BindRecordset(*rs, 0);
        g.SetColWidth(2, 9000);
        forma.show();
        g.setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        Pinturas pinturas;
        for (QWidget* w : {&forma, static_cast<QWidget*>(g.verticalScrollBar()),
                           static_cast<QWidget*>(g.horizontalScrollBar()), g.viewport()})
            pinturas.Mirar(w);
        for (QWidget* destino : {static_cast<QWidget*>(&caja), static_cast<QWidget*>(&g)}) {
            pinturas.veces.clear();
            pinturas.zonas.clear();
            destino->setFocus(Qt::OtherFocusReason);
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
            const char* caso = borde ? "frame" : "no frame";
            ASSERT_EQ(QApplication::focusWidget(), destino) << caso;
            EXPECT_GT(pinturas.veces.value(g.viewport()), 0) << caso;
            EXPECT_EQ(pinturas.veces.value(g.verticalScrollBar()) > 0, borde == 1) << caso;
            EXPECT_EQ(pinturas.veces.value(g.horizontalScrollBar()) > 0, borde == 1) << caso;
            if (borde == 0) {
                EXPECT_FALSE(pinturas.zonas.value(&forma).intersects(g.geometry())) << caso;
            }
            CompararConPinturaFresca(forma, caso);
        }
    }
}

// The header's cells are drawn as the view's own header draws them, each with its own colours, on
// the first paint and on the next ones (which reuse the style's drawing of a cell).
TEST_F(FlexGridTest, HeaderCellsAreDrawnAsTheViewsOwnHeaderDrawsThem) {
    auto preparar = [&](vb::FlexGrid& g) {
        g.resize(520, 120);
        g.SetBackColorFixed(vb::RGB(230, 230, 230));
        auto rs = DbPrincipal->Cnn().Execute(
            QStringLiteral("SELECT TOP 3 ID, Cuenta, Detalle, Fecha FROM MV_ASIENTOS ORDER BY ID"));
        g.BindRecordset(*rs);
        g.SetColWidth(3, 2500);  // a cell wider than the others
        g.SetRow(0);
        g.SetCol(2);
        g.SetCellBackColor(vb::RGB(217, 246, 210));
        g.SetCol(4);
        g.SetCellForeColor(vb::RGB(200, 0, 0));
        g.SetCellFontBold(true);
        g.SetRow(1);
    };
    vb::FlexGrid propia;
    preparar(propia);
    vb::FlexGrid vista;
    auto* cabecera = new QHeaderView(Qt::Horizontal);
    cabecera->setHighlightSections(false);
    cabecera->setSectionsClickable(false);
    vista.setHorizontalHeader(cabecera);
    preparar(vista);
    const QImage esperada = vista.grab().toImage();
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        const QImage dibujada = propia.grab().toImage();
        ASSERT_EQ(dibujada.size(), esperada.size());
        int distintos = 0;
        for (int y = 0; y < esperada.height(); ++y)
            for (int x = 0; x < esperada.width(); ++x)
                if (dibujada.pixel(x, y) != esperada.pixel(x, y) && distintos++ == 0)
                    ADD_FAILURE() << "paint " << vuelta << ": pixel " << x << "," << y << " differs";
        EXPECT_EQ(distintos, 0) << "paint " << vuelta;
    }
    // A cell painted again reaches the style with the palette of its last paint, by which the style
    // keeps what it drew; cells of other colours with others.
    struct Estilo : QProxyStyle {
        using QProxyStyle::QProxyStyle;
        mutable std::vector<qint64> claves;
        void drawControl(ControlElement e, const QStyleOption* o, QPainter* p,
                         const QWidget* w) const override {
            if (e == CE_HeaderSection) claves.push_back(o->palette.cacheKey());
            QProxyStyle::drawControl(e, o, p, w);
        }
    };
    auto* estilo = new Estilo(QStyleFactory::create(QStringLiteral("Fusion")));
    estilo->setParent(&propia);
    propia.horizontalHeader()->setStyle(estilo);
    propia.grab();
    const std::vector<qint64> primeras = estilo->claves;
    estilo->claves.clear();
    propia.grab();
    ASSERT_EQ(primeras.size(), size_t(propia.Cols()));
    EXPECT_EQ(estilo->claves, primeras);
    EXPECT_EQ(primeras[0], primeras[1]) << "two cells of the fixed colours";
    EXPECT_NE(primeras[1], primeras[2]) << "a cell of its own colour";
    EXPECT_NE(primeras[2], primeras[4]);

    // The coloured header cell shows its colour, its neighbour the fixed grey.
    const QImage imagen = propia.grab().toImage();
    auto fondo = [&](int col) {
        return QColor(imagen.pixel(
            propia.frameWidth() + propia.columnViewportPosition(col) + propia.columnWidth(col) - 6, 4));
    };
    EXPECT_GT(fondo(2).green(), fondo(2).red() + 10) << qPrintable(fondo(2).name());
    EXPECT_EQ(fondo(1).green(), fondo(1).red()) << qPrintable(fondo(1).name());
}

TEST_F(FlexGridTest, CellStylesAreSparseAndFollowTheShape) {
    vb::FlexGrid g;
    g.SetCols(3);
    g.SetRows(5000);
    g.SetRow(4000);
    g.SetCol(2);
    g.SetCellBackColor(0xFFFF);
    g.SetCellFontBold(true);
    EXPECT_EQ(g.CellBackColorAt(4000, 2), std::optional<qint32>(0xFFFF));
    EXPECT_TRUE(g.CellFontBold());
    EXPECT_FALSE(g.CellBackColorAt(3999, 2).has_value());
    EXPECT_EQ(g.CellBackColorAt(0, 0), std::nullopt);
    g.SetRows(10);
    EXPECT_EQ(g.Row(), 9);
    EXPECT_FALSE(g.CellBackColorAt(4000, 2).has_value());
    g.SetColWidth(1, 0);
    EXPECT_EQ(g.ColWidth(1), 0);
    EXPECT_TRUE(g.isColumnHidden(1));
    EXPECT_THROW(g.SetCellBackColor(qint32(0x90000000)), vb::VbError);
}

TEST_F(FlexGridTest, RowsAddedOneByOneKeepWhatTheGridHolds) {
    // As an entry's lines are added: with the header row shown and without a fixed row.
    for (const int fijas : {1, 0}) {
        vb::FlexGrid g;
        g.SetCols(4);
        g.SetFixedRows(fijas);
        g.SetColWidth(2, 1500);
        g.SetRow(1);
        g.SetCol(3);
        g.SetCellBackColor(0xFF);
        const int ancho = g.columnWidth(2);
        int reinicios = 0, altas = 0;
        QObject::connect(g.model(), &QAbstractItemModel::modelReset, [&] { ++reinicios; });
        QObject::connect(g.model(), &QAbstractItemModel::rowsInserted, [&] { ++altas; });
        for (int r = 2; r < 40; ++r) {
            g.SetRows(r + 1);
            g.SetTextMatrix(r, 1, QString::number(r));
        }
        EXPECT_EQ(g.model()->rowCount(), fijas ? 39 : 40) << fijas;
        EXPECT_EQ(g.model()->data(g.model()->index(38 - fijas + 1, 1)).toString(), QStringLiteral("39"));
        EXPECT_EQ(g.TextMatrix(20, 1), QStringLiteral("20"));
        EXPECT_EQ(g.CellBackColorAt(1, 3), std::optional<qint32>(0xFF));
        EXPECT_EQ(g.ColWidth(2), 1500);
        EXPECT_EQ(g.columnWidth(2), ancho);
        EXPECT_EQ(g.Row(), 1);
        EXPECT_EQ(g.Col(), 3);
        // The view's current cell and selection are the grid's, as before the rows came.
        const QModelIndex actual = g.model()->index(fijas ? 0 : 1, 3);
        EXPECT_EQ(g.currentIndex(), actual) << fijas;
        EXPECT_EQ(g.selectionModel()->selectedIndexes(), QModelIndexList{actual}) << fijas;
        // The view hears of each row added, not of a new grid.
        EXPECT_EQ(reinicios, 0);
        EXPECT_EQ(altas, 38);
        // Rows that drop the current cell's take it to the last row left; more rows leave it there.
        g.SetRow(25);
        g.SetRows(3);
        EXPECT_EQ(g.model()->rowCount(), fijas ? 2 : 3);
        EXPECT_EQ(g.Row(), 2);
        g.SetRows(30);
        EXPECT_EQ(g.TextMatrix(20, 1), QString()) << "a row dropped comes back empty";
        EXPECT_EQ(g.Row(), 2);
        EXPECT_EQ(g.currentIndex(), g.model()->index(fijas ? 1 : 2, 3)) << fijas;
    }
}

TEST_F(FlexGridTest, CellTextsAreDrawnInsideTheirCellsAndAligned) {
    vb::FlexGrid g;
    g.resize(500, 200);
    g.SetCols(3);
    g.SetRows(3);
    g.SetColWidth(1, 900);
    g.SetColWidth(2, 1800);
    g.SetTextMatrix(1, 1, QString(60, QChar(u'W')));  // far wider than its column
    g.SetTextMatrix(1, 2, QStringLiteral("12"));      // a number, to the right
    g.SetTextMatrix(2, 2, QStringLiteral("ab"));      // text, to the left
    g.show();
    QApplication::processEvents();
    const QImage pantalla = g.viewport()->grab().toImage();
    const QColor fondo = pantalla.pixelColor(g.visualRect(g.model()->index(1, 1)).center());
    // Columns of ink of a cell (pixels far from its background), by x inside the cell.
    auto tinta = [&](int fila, int col) {
        const QRect r = g.visualRect(g.model()->index(fila - 1, col)).adjusted(0, 1, -1, -1);
        std::vector<int> xs;
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y) {
                const QColor c = pantalla.pixelColor(x, y);
                if (std::abs(c.lightness() - fondo.lightness()) > 120) {
                    xs.push_back(x - r.left());
                    break;
                }
            }
        return std::pair{xs, r.width()};
    };
    EXPECT_FALSE(tinta(1, 1).first.empty()) << "a long text is drawn, cut to its cell";
    // The next cell's left half keeps its background: the long text did not run into it.
    const auto [numero, anchoNumero] = tinta(1, 2);
    ASSERT_FALSE(numero.empty());
    EXPECT_GT(numero.front(), anchoNumero / 2) << "a number is drawn to the right";
    const auto [texto, anchoTexto] = tinta(2, 2);
    ASSERT_FALSE(texto.empty());
    EXPECT_LT(texto.back(), anchoTexto / 2) << "a text is drawn to the left";
}

TEST_F(FlexGridTest, UserMovesUpdateTheCurrentCellAndRaiseEvents) {
    vb::FlexGrid g;
    g.SetCols(3);
    g.SetRows(4);
    QStringList eventos;
    QObject::connect(&g, &vb::FlexGrid::LeaveCell,
                     [&] { eventos << QStringLiteral("leave %1,%2").arg(g.Row()).arg(g.Col()); });
    QObject::connect(&g, &vb::FlexGrid::RowColChange, [&] { eventos << QStringLiteral("change"); });
    QObject::connect(&g, &vb::FlexGrid::EnterCell,
                     [&] { eventos << QStringLiteral("enter %1,%2").arg(g.Row()).arg(g.Col()); });
    // The view's row 1 is grid row 2: row 0 is the header.
    g.selectionModel()->setCurrentIndex(g.model()->index(1, 2), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(eventos, (QStringList{"leave 1,1", "change", "enter 2,2"}));
}

TEST_F(FlexGridTest, TextsKeepTheirCellsThroughRewritesAndShapeChanges) {
    vb::FlexGrid g;
    g.SetCols(3);
    g.SetRows(4);
    // Longer, shorter and empty texts over the same cells, many times over: each cell keeps its own.
    for (int vuelta = 0; vuelta < 3000; ++vuelta)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                g.SetTextMatrix(r, c, QString((vuelta * 7 + r * 3 + c) % 40, QChar(u'a' + (r * 3 + c))));
    auto esperado = [](int r, int c) {
        return QString((2999 * 7 + r * 3 + c) % 40, QChar(u'a' + (r * 3 + c)));
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(g.TextMatrix(r, c), esperado(r, c)) << r << "," << c;
    g.SetTextMatrix(1, 1, QStringLiteral("Ñandú"));
    g.SetRows(6);
    g.SetCols(4);
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("Ñandú"));
    EXPECT_EQ(g.TextMatrix(3, 2), esperado(3, 2));
    EXPECT_EQ(g.TextMatrix(5, 3), QString());
    g.SetCols(2);
    g.SetCols(3);
    EXPECT_EQ(g.TextMatrix(2, 2), QString());  // a column dropped comes back empty
    EXPECT_EQ(g.TextMatrix(2, 1), esperado(2, 1));
    EXPECT_EQ(g.model()->data(g.model()->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("Ñandú"));
    g.Clear();
    EXPECT_EQ(g.TextMatrix(1, 1), QString());
    EXPECT_EQ(g.Rows(), 6);
}

TEST_F(FlexGridTest, AColumnWrittenAtOnceKeepsItsNeighbours) {
    vb::FlexGrid g;
    g.SetCols(3);
    g.SetRows(5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) g.SetTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    // Written many times over, longer and shorter: the old texts' room is reclaimed on the way.
    for (int vuelta = 0; vuelta < 2000; ++vuelta) {
        QString textos;
        std::vector<quint32> fines;
        for (int r = 1; r < 5; ++r) {
            textos += QString((vuelta + r) % 30, QChar(u'a' + r));
            fines.push_back(quint32(textos.size()));
        }
        g.SetColumnTexts(1, 1, textos, fines);
    }
    for (int r = 1; r < 5; ++r) {
        EXPECT_EQ(g.TextMatrix(r, 1), QString((1999 + r) % 30, QChar(u'a' + r))) << r;
        EXPECT_EQ(g.TextMatrix(r, 0), QStringLiteral("%1.0").arg(r));
        EXPECT_EQ(g.TextMatrix(r, 2), QStringLiteral("%1.2").arg(r));
    }
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("0.1"));
    // Rows past the grid's end are refused before any cell changes.
    EXPECT_THROW(g.SetColumnTexts(2, 3, QStringLiteral("xyz"), {1, 2, 3}), vb::VbError);
    EXPECT_EQ(g.TextMatrix(3, 2), QStringLiteral("3.2"));
    EXPECT_EQ(g.TextMatrix(4, 2), QStringLiteral("4.2"));
}

TEST_F(FlexGridTest, AlternateRowsAreShadedByTheirParity) {
    const qint32 sombra = qint32(0x8000000F);
    vb::FlexGrid g;
    g.SetCols(3);
    g.SetRows(8);
    int movimientos = 0, cabeceras = 0, celdas = 0;
    QObject::connect(&g, &vb::FlexGrid::RowColChange, [&] { ++movimientos; });
    QObject::connect(g.model(), &QAbstractItemModel::headerDataChanged, [&] { ++cabeceras; });
    QObject::connect(g.model(), &QAbstractItemModel::dataChanged, [&] { ++celdas; });
    g.SetAlternateRowBackColor(sombra, 7);
    EXPECT_EQ(movimientos, 0);
    // The shaded cells reach the view; the header, never shaded, is left as it is.
    EXPECT_GT(celdas, 0);
    EXPECT_EQ(cabeceras, 0);
    for (int r = 1; r < 8; ++r)
        for (int c = 0; c < 3; ++c) {
            const bool sombreada = r % 2 == 0 && c >= 1;
            EXPECT_EQ(g.CellBackColorAt(r, c), sombreada ? std::optional<qint32>(sombra) : std::nullopt)
                << r << "," << c;
        }
    // What the view paints, and a cell's own colour over the shading.
    EXPECT_EQ(g.model()->data(g.model()->index(1, 1), Qt::BackgroundRole).value<QColor>(),
              vb::ColorFromVb(sombra));
    {
        vb::FlexGrid::QuietMoves quieto(g);
        g.SetRow(4);
        g.SetCol(2);
        EXPECT_EQ(g.CellBackColor(), sombra);
        g.SetCellBackColor(0xFFFF);
    }
    EXPECT_EQ(g.CellBackColorAt(4, 2), std::optional<qint32>(0xFFFF));
    // Rows added after the shading (a totals row) are not shaded; Clear ends it.
    g.SetRows(10);
    EXPECT_FALSE(g.CellBackColorAt(8, 1).has_value());
    EXPECT_EQ(g.CellBackColorAt(6, 1), std::optional<qint32>(sombra));
    g.Clear();
    EXPECT_FALSE(g.CellBackColorAt(2, 1).has_value());
    g.SetAlternateRowBackColor(sombra, 10);
    auto rs = DbPrincipal->Cnn().Execute(QStringLiteral("SELECT TOP 3 ID FROM MV_ASIENTOS ORDER BY ID"));
    g.BindRecordset(*rs);
    EXPECT_FALSE(g.CellBackColorAt(2, 1).has_value());
}

// A view asks for a cell's roles all at once: each answer is the one it gets asking that role alone,
// on fixed, shaded, coloured, bold and aligned cells, amounts, texts and empty cells; a role the grid
// has none of comes back empty, whatever the view's slot held before.
TEST_F(FlexGridTest, ACellsRolesAskedTogetherAreTheRolesAskedAlone) {
    vb::FlexGrid g;
    g.SetCols(4);
    g.SetRows(6);
    g.SetFixedCols(1);
    const QString textos[] = {QStringLiteral("Caja"), QStringLiteral("1.234,50"), QString(),
                              QStringLiteral("-7"), QStringLiteral("Bancos")};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c) g.SetTextMatrix(r, c, textos[(r + c) % 5]);
    g.SetAlternateRowBackColor(0xF0E0D0, 6);
    {
        vb::FlexGrid::QuietMoves quieto(g);
        g.SetRow(2);
        g.SetCol(2);
        g.SetCellBackColor(0xFFFF);
        g.SetCellForeColor(0xFF);
        g.SetCellFontBold(true);
        g.SetRow(3);
        g.SetCol(3);
        g.SetCellAlignment(4);
    }
    const int roles[] = {Qt::DisplayRole,       Qt::BackgroundRole, Qt::ForegroundRole, Qt::FontRole,
                         Qt::TextAlignmentRole, Qt::CheckStateRole, Qt::DecorationRole, Qt::ToolTipRole};
    const QAbstractItemModel& m = *g.model();
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c) {
            const QModelIndex i = m.index(r, c);
            std::vector<QModelRoleData> juntos;
            for (const int role : roles) {
                juntos.emplace_back(role);
                juntos.back().setData(QStringLiteral("de antes"));
            }
            m.multiData(i, juntos);
            for (const QModelRoleData& d : juntos)
                EXPECT_EQ(d.data(), m.data(i, d.role())) << r << "," << c << " role " << d.role();
        }
    // What those answers are, for a few cells (grid rows are the model's plus the header).
    EXPECT_EQ(m.data(m.index(1, 2), Qt::FontRole).value<QFont>().bold(), true);
    EXPECT_EQ(m.data(m.index(1, 2), Qt::BackgroundRole).value<QColor>(), vb::ColorFromVb(0xFFFF));
    EXPECT_EQ(m.data(m.index(1, 2), Qt::ForegroundRole).value<QColor>(), vb::ColorFromVb(0xFF));
    EXPECT_EQ(m.data(m.index(0, 0), Qt::BackgroundRole).value<QColor>(), vb::ColorFromVb(g.BackColorFixed()));
    EXPECT_FALSE(m.data(m.index(0, 1), Qt::BackgroundRole).isValid());
    const auto alineado = [&](int r, int c) {
        return m.data(m.index(r, c), Qt::TextAlignmentRole).value<Qt::Alignment>();
    };
    EXPECT_EQ(alineado(3, 2), Qt::AlignRight | Qt::AlignVCenter);  // "1.234,50"
    EXPECT_EQ(alineado(0, 2), Qt::AlignRight | Qt::AlignVCenter);  // "-7"
    EXPECT_EQ(alineado(0, 3), Qt::AlignLeft | Qt::AlignVCenter);   // "Bancos"
    EXPECT_EQ(alineado(0, 1), Qt::AlignLeft | Qt::AlignVCenter);   // empty
    EXPECT_EQ(alineado(2, 3), Qt::AlignCenter);
    EXPECT_EQ(m.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), textos[1]);
}

// A key field bound out of sight takes no column; each row keeps its key through later changes
// of the shown cells and of the grid's shape.
TEST_F(FlexGridTest, AKeyFieldIsKeptPerRowAndNotShown) {
    vb::FlexGrid g;
    const QString sql = QStringLiteral("SELECT TOP 3 Cuenta, ID, Detalle FROM MV_ASIENTOS ORDER BY ID");
    auto rs = DbPrincipal->Cnn().Execute(sql);
    g.BindRecordset(*rs, 1);
    ASSERT_EQ(g.Cols(), 3);
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("Cuenta"));
    EXPECT_EQ(g.TextMatrix(0, 2), QStringLiteral("Detalle"));
    const QStringList ids = Columna(QStringLiteral("SELECT TOP 3 ID FROM MV_ASIENTOS ORDER BY ID"));
    const QStringList detalles = Columna(QStringLiteral("SELECT TOP 3 Detalle FROM MV_ASIENTOS ORDER BY ID"));
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(g.RowKey(r), ids.value(r - 1)) << r;
        EXPECT_EQ(g.TextMatrix(r, 2), detalles.value(r - 1)) << r;
    }
    EXPECT_EQ(g.RowKey(0), QString());
    g.SetTextMatrix(2, 2, QStringLiteral("otro texto, más largo que el que había en la celda"));
    g.SetRows(5);
    EXPECT_EQ(g.RowKey(3), ids.value(2));
    EXPECT_EQ(g.RowKey(4), QString()) << "a row added later carries no key";
    auto sinClave = DbPrincipal->Cnn().Execute(sql);
    g.BindRecordset(*sinClave);
    EXPECT_EQ(g.Cols(), 4);
    EXPECT_EQ(g.RowKey(1), QString());
}

TEST_F(FlexGridTest, ColoursChangedWhileDrawingIsOffReachTheViewInOnePass) {
    vb::FlexGrid g;
    struct Contador : QObject {
        int cambios = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::StyleChange) ++cambios;
            return false;
        }
    } contador;
    g.installEventFilter(&contador);
    g.SetRedraw(false);
    g.SetGridColor(vb::RGB(220, 220, 220));
    g.SetBackColor(vb::RGB(250, 250, 250));
    g.SetBackColorSel(vb::RGB(1, 2, 3));
    g.SetBackColorSel(vb::RGB(200, 220, 255));
    EXPECT_EQ(contador.cambios, 0);
    EXPECT_EQ(g.BackColorSel(), vb::RGB(200, 220, 255));
    g.SetRedraw(true);
    EXPECT_EQ(contador.cambios, 1);
    EXPECT_TRUE(g.styleSheet().contains(QStringLiteral("#c8dcff")));
    EXPECT_TRUE(g.styleSheet().contains(QStringLiteral("#dcdcdc")));
    g.SetForeColorSel(vb::RGB(0, 0, 0));
    EXPECT_EQ(contador.cambios, 2);
    // The same look set again, as each load of a list does, leaves the view as it is.
    g.SetRedraw(false);
    g.SetBackColor(vb::RGB(250, 250, 250));
    g.SetForeColorSel(vb::RGB(0, 0, 0));
    g.SetRedraw(true);
    g.SetGridColor(vb::RGB(220, 220, 220));
    EXPECT_EQ(contador.cambios, 2);
}

}  // namespace
}  // namespace gridtest
