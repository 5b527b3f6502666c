#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QTableView>
#include <QVector>
#include <optional>
#include <vector>

namespace vb {

namespace ado {
class Recordset;
}

class FlexGrid;

// The texts of a grid's cells, row-major: one buffer of characters and, per cell, where its text
// lies in it. A page of thousands of rows is two allocations instead of a string per cell. A text
// that does not fit where the old one was goes to the end; the space left behind is reclaimed once
// it is half the buffer.
class CellTexts {
public:
    struct Span {
        quint32 start = 0;
        quint32 size = 0;
    };
    int count() const { return int(spans_.size()); }
    int size(int i) const { return int(spans_[size_t(i)].size); }
    QString at(int i) const;
    QStringView view(int i) const;
    // Every text where it lies, and where each cell's is in it.
    QStringView buffer() const { return buf_; }
    Span span(int i) const { return spans_[size_t(i)]; }
    // Every cell's place, cell i at spans()[i].
    const Span* spans() const { return spans_.data(); }
    void set(int i, QStringView text);
    // Cells first, first + stride, first + 2 * stride ... take the texts laid end to end in `texts`,
    // the k-th ending at ends[k]; one append to the buffer for all of them.
    void setRun(int first, int stride, QStringView texts, const std::vector<quint32>& ends);
    // Every cell empty, `cells` of them.
    void reset(int cells);
    // Cells added empty or dropped at the end; the others keep their texts where they are.
    void resize(int cells);
    // Another shape, keeping the texts of the cells both shapes share.
    void reshape(int oldRows, int oldCols, int rows, int cols);
    // Takes a buffer and the cells' places in it.
    void adopt(QString text, std::vector<Span> spans);
    qsizetype bytes() const { return buf_.capacity() * 2 + qsizetype(spans_.capacity() * sizeof(Span)); }

private:
    void compact();
    QString buf_;
    std::vector<Span> spans_;
    qsizetype garbage_ = 0;
};

// The rows of a flex grid: the cells' texts, a sparse map of cell styles and the shading of
// alternate rows, so filling or resizing a page of thousands of rows costs one pass and no widget
// per cell. Row 0 is shown as the view's header while the grid has a fixed row.
class FlexGridModel : public QAbstractTableModel {
public:
    explicit FlexGridModel(FlexGrid* grid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void multiData(const QModelIndex& index, QModelRoleDataSpan roles) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // What a view cell shows, read straight from the grid: the text where it lies (valid until the
    // grid's texts change), its alignment, and the colours and font it has of its own. False for an
    // index outside the grid.
    struct Celda {
        QStringView texto;
        Qt::Alignment alineado;
        std::optional<QColor> fondo;
        std::optional<QColor> frente;
        std::optional<QFont> fuente;
    };
    bool celda(const QModelIndex& index, Celda& c) const;

private:
    friend class FlexGrid;
    void cellData(int row, int col, QModelRoleDataSpan roles) const;
    FlexGrid* grid_;
};

// The flex grid as the program drives it: Rows/Cols with fixed rows and columns, TextMatrix, the
// current cell (Row/Col) and its style (CellBackColor, CellFontBold...), widths in twips, and the
// grid's events. Events are raised for moves made by the user or by the host's code; moves made
// while a QuietMoves guard lives (the owner loading or decorating a page) raise none.
class FlexGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(qint32 ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(qint32 BackColorFixed READ BackColorFixed WRITE SetBackColorFixed)
    Q_PROPERTY(qint32 ForeColorFixed READ ForeColorFixed WRITE SetForeColorFixed)
    Q_PROPERTY(qint32 BackColorSel READ BackColorSel WRITE SetBackColorSel)
    Q_PROPERTY(qint32 ForeColorSel READ ForeColorSel WRITE SetForeColorSel)
    Q_PROPERTY(qint32 GridColor READ GridColor WRITE SetGridColor)
    Q_PROPERTY(qint32 GridColorFixed READ GridColorFixed WRITE SetGridColorFixed)

public:
    explicit FlexGrid(QWidget* parent = nullptr);

    // ---- Shape and texts ----
    int Rows() const { return rows_; }
    void SetRows(int rows);  // error 30009 below the fixed rows
    int Cols() const { return cols_; }
    void SetCols(int cols);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);
    // Error 381 outside the grid.
    QString TextMatrix(int row, int col) const;
    // Length of a cell's text, without copying it.
    int TextLength(int row, int col) const;
    // Length of the longest text of a column, the fixed rows' included. Error 381 outside the grid.
    int MaxTextLength(int col) const;
    // A cell's text, without copying it; valid until the grid's texts change.
    QStringView TextView(int row, int col) const;
    // Every cell's text without copying it: cell (row, col) is Texts()'s row * Cols() + col.
    const CellTexts& Texts() const { return texts_; }
    void SetTextMatrix(int row, int col, const QString& text);
    // One column's cells from `firstRow` down, at once: the texts laid end to end, the k-th ending
    // at ends[k] (as many rows as ends). Error 381 when they run past the grid.
    void SetColumnTexts(int col, int firstRow, QStringView texts, const std::vector<quint32>& ends);
    QString Text() const { return TextMatrix(row_, col_); }
    void SetText(const QString& text) { SetTextMatrix(row_, col_, text); }
    // Every text, cell style and hidden row key goes; the shape stays.
    void Clear();

    // ---- Current cell and selection ----
    int Row() const { return row_; }
    void SetRow(int row);  // error 30010 outside the rows
    int Col() const { return col_; }
    void SetCol(int col);  // error 30010 outside the columns
    int RowSel() const { return rowSel_; }
    void SetRowSel(int row);
    int ColSel() const { return colSel_; }
    void SetColSel(int col);

    // ---- The current cell's style (Row, Col) ----
    qint32 CellBackColor() const;
    void SetCellBackColor(qint32 color);  // 0 in VB means "the grid's colour" only through reset
    qint32 CellForeColor() const;
    void SetCellForeColor(qint32 color);
    bool CellFontBold() const;
    void SetCellFontBold(bool bold);
    int CellAlignment() const;
    void SetCellAlignment(int alignment);  // flexAlign* codes; 4 centre-centre
    // Style of any cell without moving the current one.
    std::optional<qint32> CellBackColorAt(int row, int col) const;
    void SetCellBackColorAt(int row, int col, qint32 color);
    // Every data cell (column 1 on) of the even rows below `endRow` (rows 2, 4, 6 ...) takes the
    // background `color`, as if each had been given it; a cell's own colour wins. Clear, a new
    // binding or a row count below a shaded row end it.
    void SetAlternateRowBackColor(qint32 color, int endRow);
    bool CellFontBoldAt(int row, int col) const;

    // ---- Columns and rows ----
    int ColWidth(int col) const;  // twips
    void SetColWidth(int col, int twips);
    int RowHeightMin() const { return rowHeightMin_; }
    void SetRowHeightMin(int twips);

    // ---- Appearance ----
    qint32 BackColor() const { return backColor_; }
    void SetBackColor(qint32 c);
    qint32 ForeColor() const { return foreColor_; }
    void SetForeColor(qint32 c);
    qint32 BackColorFixed() const { return backColorFixed_; }
    void SetBackColorFixed(qint32 c);
    qint32 ForeColorFixed() const { return foreColorFixed_; }
    void SetForeColorFixed(qint32 c);
    qint32 BackColorSel() const { return backColorSel_; }
    void SetBackColorSel(qint32 c);
    qint32 ForeColorSel() const { return foreColorSel_; }
    void SetForeColorSel(qint32 c);
    qint32 GridColor() const { return gridColor_; }
    void SetGridColor(qint32 c);
    qint32 GridColorFixed() const { return gridColorFixed_; }
    void SetGridColorFixed(qint32 c);
    int Appearance = 1;
    int BorderStyle = 1;
    int GridLines = 1;
    int GridLinesFixed = 2;
    int FocusRect = 1;
    int HighLight = 1;
    int FillStyle = 0;
    int ScrollTrack = 0;
    void SetBorderStyle(int style);
    // Drawing off while many cells change; on again repaints once.
    bool Redraw() const { return redraw_; }
    void SetRedraw(bool on);

    // ---- Data binding ----
    // DataSource = rs: one fixed column and one fixed row naming the fields, then a row per record
    // from the current one to the end, values as text (Null empty).
    // `keyField`, when given, is the index of a field kept per row (see RowKey) instead of shown.
    // Cell styles go; widths and hidden columns go back to the defaults, except when the fields are
    // those the grid already shows (the next page of a list), which keep theirs.
    void BindRecordset(ado::Recordset& rs, int keyField = -1);
    // The hidden key field's text of a bound row; empty for rows that carry none.
    QString RowKey(int row) const {
        return row >= 0 && row < rowKeys_.count() ? rowKeys_.at(row) : QString();
    }

    // Text width of the grid's font, in twips.
    double TextWidthTwips(const QString& text) const;
    // Paints of the frame copied from a drawing kept, so far.
    static qint64 FrameCopies();

    // While one lives, moves of the current cell raise no events.
    class QuietMoves {
    public:
        explicit QuietMoves(FlexGrid& grid) : grid_(grid) { ++grid_.quiet_; }
        ~QuietMoves() { --grid_.quiet_; }
        QuietMoves(const QuietMoves&) = delete;
        QuietMoves& operator=(const QuietMoves&) = delete;

    private:
        FlexGrid& grid_;
    };

signals:
    void Click();
    void DblClick();
    void GotFocus();
    void LostFocus();
    void EnterCell();
    void LeaveCell();
    void RowColChange();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    void MouseDown(int& Button, int& Shift, float& X, float& Y);
    void DragOver();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;

private:
    friend class FlexGridModel;
    struct CellStyle {
        std::optional<qint32> back;
        std::optional<qint32> fore;
        bool bold = false;
        int alignment = -1;
    };
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    bool shaded(int row, int col) const { return row < alternateEnd_ && row > 0 && row % 2 == 0 && col >= 1; }
    // A cell's own colours, bold font and alignment, for the model's every road to a cell.
    const CellStyle* estilo(int row, int col) const;  // null: none of its own
    bool fija(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
    std::optional<QColor> fondo(const CellStyle* st, int row, int col, bool fixed) const;
    std::optional<QColor> frente(const CellStyle* st, bool fixed) const;
    QFont negrita() const;
    Qt::Alignment alineado(const CellStyle* st, QStringView text) const;
    void checkCell(int row, int col) const;
    void resetShape(int rows, int cols);
    void resizeRows(int rows);
    void moveTo(int row, int col, bool raise);
    // Runs `change` announced to the view as the rows it adds or removes (data rows before/after).
    template <class Change>
    void changeRows(int before, int after, Change&& change);
    void paintGridLines(const QRegion& region);
    bool copiarMarco(const QPaintEvent& event);
    void syncView();
    void applyPalette();
    void refreshCell(int row, int col);
    void refreshAll();
    int viewRow(int row) const { return fixedRows_ > 0 ? row - 1 : row; }
    bool headerShown() const { return fixedRows_ > 0; }

    FlexGridModel* model_;
    int rows_ = 2;
    int cols_ = 2;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    CellTexts texts_;    // rows_ * cols_
    CellTexts rowKeys_;  // per row, when bound with a key field
    QHash<quint64, CellStyle> styles_;
    qint32 alternateBack_ = 0;
    int alternateEnd_ = 0;  // rows below it are shaded by parity
    // The size of the last page bound: the next one is read into room of that size at once.
    qsizetype boundChars_ = 0;
    size_t boundCells_ = 0;
    bool paletteDirty_ = false;
    QVector<int> widths_;  // twips; -1 default
    int row_ = 1;
    int col_ = 1;
    int rowSel_ = 1;
    int colSel_ = 1;
    int quiet_ = 0;
    bool syncing_ = false;
    bool redraw_ = true;
    int rowHeightMin_ = 0;
    qint32 backColor_;
    qint32 foreColor_;
    qint32 backColorFixed_;
    qint32 foreColorFixed_;
    qint32 backColorSel_;
    qint32 foreColorSel_;
    qint32 gridColor_;
    qint32 gridColorFixed_;
    // The frame as the style drew it, over black and over white: each pixel the same over both, the
    // rest transparent. And the state it was drawn in.
    struct EstadoMarco {
        QSize tam;
        QRect rect;
        QRect contenido;
        int estado = 0;
        int direccion = 0;
        int forma = 0;
        int linea = 0;
        int media = 0;
        int rasgos = 0;
        qint64 paleta = 0;
        const QStyle* estilo = nullptr;
        quint64 estilos = 0;
        QFont fuente;
        bool operator==(const EstadoMarco&) const = default;
    };
    struct Marco {
        EstadoMarco estado;
        QImage imagen;
        bool copiable = false;
        bool pendiente = false;  // seen once, not drawn yet
    };
    Marco marco_;
    quint64 estilos_ = 0;  // changes of style or sheet met
};

}  // namespace vb
