#include "GridFixture.h"

#include "FlexGrid.h"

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

}  // namespace
}  // namespace gridtest
