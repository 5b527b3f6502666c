#include "FlexGrid.h"

#include "Bandas.h"
#include "Cabecera.h"
#include "CellDelegate.h"
#include "Conversions.h"
#include "Recordset.h"
#include "Regional.h"
#include "Twips.h"
#include "VbColor.h"
#include "VbError.h"
#include "VbKeys.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <algorithm>
#include <vector>

namespace vb {

namespace {

constexpr long kInvalidRow = 30009;
constexpr long kInvalidCol = 30010;
constexpr int kDefaultColWidth = 960;  // twips, the control's design default

Qt::Alignment AlignmentOf(int code) {
    // flexAlignLeftTop 0 ... flexAlignRightBottom 8, flexAlignGeneral 9.
    Qt::Alignment h = Qt::AlignLeft;
    Qt::Alignment v = Qt::AlignVCenter;
    switch (code / 3) {
        case 0:
            h = Qt::AlignLeft;
            break;
        case 1:
            h = Qt::AlignHCenter;
            break;
        case 2:
            h = Qt::AlignRight;
            break;
        default:
            break;
    }
    switch (code % 3) {
        case 0:
            v = Qt::AlignTop;
            break;
        case 2:
            v = Qt::AlignBottom;
            break;
        default:
            break;
    }
    return h | v;
}

// Whether `text` is a number as IsNumeric reads it, where that shows without parsing it: the amounts
// and codes a grid shows (digits, separators, a sign) and texts with a character no number has.
// Empty where only a parse tells. Parsing each number on every paint was a good part of drawing a cell.
std::optional<bool> NumeroALaVista(QStringView text) {
    const RegionalSettings& r = Regional();
    const QChar dec = r.decimalSeparator;
    const QChar mil = r.thousandsSeparator;
    const auto separador = [](QChar c) {
        return c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('\'');
    };
    const auto digito = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // Digits and separators after an optional sign: a number when it has a digit and nothing but
    // digits after the decimal separator; few enough digits are always finite.
    if (separador(dec) && separador(mil)) {
        qsizetype i = 0;
        if (!text.isEmpty() && (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+'))) i = 1;
        int digitos = 0;
        bool decimales = false;
        bool forma = true;
        for (; i < text.size(); ++i) {
            const QChar c = text[i];
            if (digito(c)) {
                ++digitos;
            } else if (c == dec || c == mil) {
                if (decimales) return false;
                decimales = c == dec;
            } else {
                forma = false;
                break;
            }
        }
        if (forma && digitos <= 300) return digitos > 0;
    }
    // A character no number has, or no digit at all (nor the "&" of a hex or octal literal).
    bool alguno = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (digito(c) || u == u'&') {
            alguno = true;
            continue;
        }
        const bool puede = (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F') || u == u'h' || u == u'H' ||
                           u == u'o' || u == u'O' || u == u'+' || u == u'-' || u == u'(' || u == u')' ||
                           u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == 0xA0 || c == dec ||
                           c == mil;
        if (!puede) return false;
    }
    if (!alguno) return false;
    return std::nullopt;
}

// flexAlignGeneral: a number to the right, so amounts line up by their last digit; text to the left.
Qt::Alignment GeneralAlignment(QStringView text) {
    constexpr Qt::Alignment izquierda = Qt::AlignLeft | Qt::AlignVCenter;
    constexpr Qt::Alignment derecha = Qt::AlignRight | Qt::AlignVCenter;
    if (const std::optional<bool> numero = NumeroALaVista(text)) return *numero ? derecha : izquierda;
    return IsNumeric(Variant(QString::fromRawData(text.data(), text.size()))) ? derecha : izquierda;
}

}  // namespace

// ---- Cell texts ----

QString CellTexts::at(int i) const {
    const Span& sp = spans_[size_t(i)];
    return sp.size ? buf_.mid(sp.start, sp.size) : QString();
}

QStringView CellTexts::view(int i) const {
    const Span& sp = spans_[size_t(i)];
    return QStringView(buf_).mid(sp.start, sp.size);
}

void CellTexts::set(int i, QStringView text) {
    Span& sp = spans_[size_t(i)];
    if (text.size() <= qsizetype(sp.size)) {
        if (!text.isEmpty()) std::copy(text.begin(), text.end(), buf_.data() + sp.start);
        garbage_ += sp.size - text.size();
        sp.size = quint32(text.size());
        return;
    }
    garbage_ += sp.size;
    // Growth by a sixty-fourth: a page's ordinals written one by one cost a few copies of the
    // buffer, and it holds little room it never uses.
    if (buf_.size() + text.size() > buf_.capacity())
        buf_.reserve(buf_.size() + qMax<qsizetype>(text.size(), buf_.size() / 64 + 64));
    sp.start = quint32(buf_.size());
    sp.size = quint32(text.size());
    buf_.append(text);
    if (garbage_ > 65536 && garbage_ > buf_.size() / 2) compact();
}

void CellTexts::setRun(int first, int stride, QStringView texts, const std::vector<quint32>& ends) {
    const quint32 base = quint32(buf_.size());
    // Grown as `set` grows it: a doubled buffer for a column of ordinals would cost a page's worth.
    if (buf_.size() + texts.size() > buf_.capacity())
        buf_.reserve(buf_.size() + qMax<qsizetype>(texts.size(), buf_.size() / 64 + 64));
    buf_.append(texts);
    quint32 start = 0;
    for (size_t k = 0; k < ends.size(); ++k) {
        Span& sp = spans_[size_t(first) + k * size_t(stride)];
        garbage_ += sp.size;
        sp.start = base + start;
        sp.size = ends[k] - start;
        start = ends[k];
    }
    if (garbage_ > 65536 && garbage_ > buf_.size() / 2) compact();
}

void CellTexts::reset(int cells) {
    buf_.clear();
    spans_.assign(size_t(qMax(0, cells)), Span{});
    spans_.shrink_to_fit();
    garbage_ = 0;
}

void CellTexts::resize(int cells) {
    const size_t n = size_t(qMax(0, cells));
    for (size_t i = n; i < spans_.size(); ++i) garbage_ += spans_[i].size;
    spans_.resize(n);
}

void CellTexts::reshape(int oldRows, int oldCols, int rows, int cols) {
    std::vector<Span> spans(size_t(qMax(0, rows * cols)));
    const int keepRows = qMin(rows, oldRows);
    const int keepCols = qMin(cols, oldCols);
    QString buf;
    for (int r = 0; r < keepRows; ++r)
        for (int c = 0; c < keepCols; ++c) {
            const Span& old = spans_[size_t(r * oldCols + c)];
            if (!old.size) continue;
            spans[size_t(r * cols + c)] = Span{quint32(buf.size()), old.size};
            buf.append(QStringView(buf_).mid(old.start, old.size));
        }
    buf_ = std::move(buf);
    spans_ = std::move(spans);
    garbage_ = 0;
}

void CellTexts::adopt(QString text, std::vector<Span> spans) {
    // Some room is kept for what the owner writes next (a page's ordinals): squeezed, the buffer
    // would be copied whole by that write.
    if (text.capacity() - text.size() > text.size() / 4 + 1024) text.squeeze();
    buf_ = std::move(text);
    spans_ = std::move(spans);
    garbage_ = 0;
}

void CellTexts::compact() {
    QString buf;
    buf.reserve(buf_.size() - garbage_);
    for (Span& sp : spans_) {
        const quint32 start = quint32(buf.size());
        buf.append(QStringView(buf_).mid(sp.start, sp.size));
        sp.start = start;
    }
    buf_ = std::move(buf);
    garbage_ = 0;
}

// ---- Model ----

FlexGridModel::FlexGridModel(FlexGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

int FlexGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return grid_->headerShown() ? grid_->rows_ - 1 : grid_->rows_;
}

int FlexGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_->cols_;
}

// All the roles a view asks of a cell, with one look for the cell's style and one copy of its text.
void FlexGridModel::cellData(int row, int col, QModelRoleDataSpan roles) const {
    const FlexGrid& g = *grid_;
    const bool fixed = g.fija(row, col);
    const FlexGrid::CellStyle* st = g.estilo(row, col);
    std::optional<QString> texto;
    const auto text = [&]() -> const QString& {
        if (!texto) texto = g.texts_.at(row * g.cols_ + col);
        return *texto;
    };
    for (QModelRoleData& d : roles) {
        switch (d.role()) {
            case Qt::DisplayRole:
                d.setData(text());
                break;
            case Qt::BackgroundRole:
                if (const auto c = g.fondo(st, row, col, fixed))
                    d.setData(*c);
                else
                    d.clearData();
                break;
            case Qt::ForegroundRole:
                if (const auto c = g.frente(st, fixed))
                    d.setData(*c);
                else
                    d.clearData();
                break;
            case Qt::FontRole:
                if (st && st->bold)
                    d.setData(g.negrita());
                else
                    d.clearData();
                break;
            case Qt::TextAlignmentRole:
                d.setData(QVariant::fromValue(g.alineado(st, g.texts_.view(row * g.cols_ + col))));
                break;
            default:
                d.clearData();
        }
    }
}

bool FlexGridModel::celda(const QModelIndex& index, Celda& c) const {
    const FlexGrid& g = *grid_;
    if (!index.isValid() || index.model() != this) return false;
    const int row = g.headerShown() ? index.row() + 1 : index.row();
    const int col = index.column();
    if (row < 0 || row >= g.rows_ || col < 0 || col >= g.cols_) return false;
    const bool fixed = g.fija(row, col);
    const FlexGrid::CellStyle* st = g.estilo(row, col);
    c.texto = g.texts_.view(row * g.cols_ + col);
    c.alineado = g.alineado(st, c.texto);
    c.fondo = g.fondo(st, row, col, fixed);
    c.frente = g.frente(st, fixed);
    if (st && st->bold)
        c.fuente = g.negrita();
    else
        c.fuente.reset();
    return true;
}

const FlexGrid::CellStyle* FlexGrid::estilo(int row, int col) const {
    if (styles_.isEmpty()) return nullptr;
    const auto it = styles_.constFind(key(row, col));
    return it == styles_.constEnd() ? nullptr : &*it;
}

// A system colour is the desktop's (vbButtonFace is the button face everywhere), not a role of the
// grid's own palette, which its style sheet paints over with the grid's back colour.
std::optional<QColor> FlexGrid::fondo(const CellStyle* st, int row, int col, bool fixed) const {
    if (st && st->back) return ColorFromVb(*st->back);
    if (shaded(row, col)) return ColorFromVb(alternateBack_);
    if (fixed) return ColorFromVb(backColorFixed_);
    return std::nullopt;
}

std::optional<QColor> FlexGrid::frente(const CellStyle* st, bool fixed) const {
    if (st && st->fore) return ColorFromVb(*st->fore);
    if (fixed) return ColorFromVb(foreColorFixed_);
    return std::nullopt;
}

QFont FlexGrid::negrita() const {
    QFont f = font();
    f.setBold(true);
    return f;
}

Qt::Alignment FlexGrid::alineado(const CellStyle* st, QStringView text) const {
    if (st && st->alignment >= 0 && st->alignment != 9) return AlignmentOf(st->alignment);
    return GeneralAlignment(text);
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    QModelRoleData d(role);
    multiData(index, d);
    return std::move(d.data());
}

void FlexGridModel::multiData(const QModelIndex& index, QModelRoleDataSpan roles) const {
    if (!index.isValid()) {
        for (QModelRoleData& d : roles) d.clearData();
        return;
    }
    cellData(grid_->headerShown() ? index.row() + 1 : index.row(), index.column(), roles);
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || !grid_->headerShown() || section < 0 || section >= grid_->cols_)
        return {};
    QModelRoleData d(role);
    cellData(0, section, d);
    return std::move(d.data());
}

// ---- Grid ----

FlexGrid::FlexGrid(QWidget* parent)
    : QTableView(parent),
      model_(new FlexGridModel(this)),
      backColor_(vbWindowBackground),
      foreColor_(vbWindowText),
      backColorFixed_(vbButtonFace),
      foreColorFixed_(vbButtonText),
      backColorSel_(vbHighlight),
      foreColorSel_(vbHighlightText),
      gridColor_(0xC0C0C0),
      gridColorFixed_(0x000000) {
    setProperty("TypeName", QStringLiteral("MSFlexGrid"));
    texts_.reset(rows_ * cols_);
    widths_.fill(-1, cols_);
    setModel(model_);
    setHorizontalHeader(new Cabecera(Qt::Horizontal, this));
    setItemDelegate(new CellDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // The cells' area paints its own background (paintEvent): the form and each container down to
    // the grid no longer paint it first whenever a cell changes.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setGridStyle(Qt::NoPen);  // the lines are drawn by paintEvent
    for (int c = 0; c < cols_; ++c) setColumnWidth(c, TwipsToPixels(kDefaultColWidth));
    applyPalette();
}

void FlexGrid::checkCell(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) Raise(381, QStringLiteral("MSFlexGrid"));
}

void FlexGrid::resetShape(int rows, int cols) {
    for (auto it = styles_.begin(); it != styles_.end();) {
        const int r = int(it.key() >> 32);
        const int c = int(it.key() & 0xFFFFFFFFu);
        it = (r >= rows || c >= cols) ? styles_.erase(it) : std::next(it);
    }
    const int oldCols = cols_;
    model_->beginResetModel();
    texts_.reshape(rows_, cols_, rows, cols);
    if (rowKeys_.count() > 0) rowKeys_.reshape(rowKeys_.count(), 1, rows, 1);
    rows_ = rows;
    cols_ = cols;
    alternateEnd_ = qMin(alternateEnd_, rows);
    widths_.resize(cols);
    for (int c = oldCols; c < cols; ++c) widths_[c] = -1;
    model_->endResetModel();
    for (int c = 0; c < cols_; ++c)
        setColumnWidth(c, TwipsToPixels(widths_[c] < 0 ? kDefaultColWidth : widths_[c]));
    if (rowHeightMin_ > 0) verticalHeader()->setDefaultSectionSize(TwipsToPixels(rowHeightMin_));
    // The current cell stays inside the grid, as the control keeps it.
    QuietMoves quiet(*this);
    moveTo(qMin(row_, rows_ - 1), qMin(col_, cols_ - 1), false);
}

template <class Change>
void FlexGrid::changeRows(int before, int after, Change&& change) {
    if (after > before) {
        model_->beginInsertRows({}, before, after - 1);
        change();
        model_->endInsertRows();
    } else if (after < before) {
        model_->beginRemoveRows({}, after, before - 1);
        change();
        model_->endRemoveRows();
    } else {
        change();
    }
}

void FlexGrid::resizeRows(int rows) {
    const int antes = model_->rowCount();
    const int despues = headerShown() ? rows - 1 : rows;
    auto cambiar = [&] {
        for (auto it = styles_.begin(); it != styles_.end();)
            it = int(it.key() >> 32) >= rows ? styles_.erase(it) : std::next(it);
        texts_.resize(rows * cols_);
        if (rowKeys_.count() > 0) rowKeys_.resize(rows);
        rows_ = rows;
        alternateEnd_ = qMin(alternateEnd_, rows);
    };
    changeRows(antes, despues, cambiar);
    // Rows added at the end leave the current cell, and the view's, where they were: setting it
    // again for every line an entry adds cost as much as the line.
    if (despues > antes) return;
    QuietMoves quiet(*this);
    moveTo(qMin(row_, rows_ - 1), col_, false);
}

void FlexGrid::SetRows(int rows) {
    if (rows < fixedRows_ || rows < 0) Raise(kInvalidRow, QStringLiteral("MSFlexGrid"));
    // Only rows at the end come or go: the view hears of those alone, not of a new grid (a reset
    // per line added made an entry's load grow with its lines).
    if (rows != rows_) resizeRows(rows);
}

void FlexGrid::SetCols(int cols) {
    if (cols < fixedCols_ || cols < 0) Raise(kInvalidCol, QStringLiteral("MSFlexGrid"));
    if (cols != cols_) resetShape(rows_, cols);
}

void FlexGrid::SetFixedRows(int n) {
    if (n < 0 || n > rows_) Raise(kInvalidRow, QStringLiteral("MSFlexGrid"));
    model_->beginResetModel();
    fixedRows_ = n;
    model_->endResetModel();
    horizontalHeader()->setVisible(headerShown());
    syncView();
}

void FlexGrid::SetFixedCols(int n) {
    if (n < 0 || n > cols_) Raise(kInvalidCol, QStringLiteral("MSFlexGrid"));
    fixedCols_ = n;
    refreshAll();
}

QString FlexGrid::TextMatrix(int row, int col) const {
    checkCell(row, col);
    return texts_.at(row * cols_ + col);
}

int FlexGrid::TextLength(int row, int col) const {
    checkCell(row, col);
    return texts_.size(row * cols_ + col);
}

int FlexGrid::MaxTextLength(int col) const {
    if (col < 0 || col >= cols_) Raise(381, QStringLiteral("MSFlexGrid"));
    int n = 0;
    for (int r = 0; r < rows_; ++r) n = qMax(n, texts_.size(r * cols_ + col));
    return n;
}

QStringView FlexGrid::TextView(int row, int col) const {
    checkCell(row, col);
    return texts_.view(row * cols_ + col);
}

void FlexGrid::SetTextMatrix(int row, int col, const QString& text) {
    checkCell(row, col);
    texts_.set(row * cols_ + col, text);
    refreshCell(row, col);
}

void FlexGrid::SetColumnTexts(int col, int firstRow, QStringView texts, const std::vector<quint32>& ends) {
    if (ends.empty()) return;
    checkCell(firstRow, col);
    checkCell(firstRow + int(ends.size()) - 1, col);
    if (ends.back() != quint32(texts.size())) Raise(5, QStringLiteral("MSFlexGrid"));
    texts_.setRun(firstRow * cols_ + col, cols_, texts, ends);
    if (!redraw_) return;
    int desde = firstRow;
    if (headerShown() && desde == 0) {
        emit model_->headerDataChanged(Qt::Horizontal, col, col);
        ++desde;
    }
    const int hasta = firstRow + int(ends.size()) - 1;
    if (desde <= hasta)
        emit model_->dataChanged(model_->index(viewRow(desde), col), model_->index(viewRow(hasta), col));
}

void FlexGrid::Clear() {
    texts_.reset(rows_ * cols_);
    // The hidden keys go with the texts: an emptied row must not still name the record it showed.
    rowKeys_.reset(0);
    styles_.clear();
    alternateEnd_ = 0;
    refreshAll();
}

void FlexGrid::SetRow(int row) {
    if (row < 0 || row >= rows_) Raise(kInvalidRow, QStringLiteral("MSFlexGrid"));
    moveTo(row, col_, true);
}

void FlexGrid::SetCol(int col) {
    if (col < 0 || col >= cols_) Raise(kInvalidCol, QStringLiteral("MSFlexGrid"));
    moveTo(row_, col, true);
}

void FlexGrid::SetRowSel(int row) {
    if (row < 0 || row >= rows_) Raise(kInvalidRow, QStringLiteral("MSFlexGrid"));
    rowSel_ = row;
}

void FlexGrid::SetColSel(int col) {
    if (col < 0 || col >= cols_) Raise(kInvalidCol, QStringLiteral("MSFlexGrid"));
    colSel_ = col;
}

void FlexGrid::moveTo(int row, int col, bool raise) {
    const bool changed = row != row_ || col != col_;
    const bool events = raise && changed && quiet_ == 0;
    if (events) emit LeaveCell();
    row_ = row;
    col_ = col;
    rowSel_ = row;
    colSel_ = col;
    syncView();
    if (events) {
        emit RowColChange();
        emit EnterCell();
    }
}

void FlexGrid::syncView() {
    if (row_ < 0 || col_ < 0) return;
    const int vr = viewRow(row_);
    if (vr < 0 || vr >= model_->rowCount() || col_ >= cols_) return;
    // Moves made in code do not scroll the view, as the control keeps its top row.
    syncing_ = true;
    const bool desplazar = hasAutoScroll();
    setAutoScroll(false);
    const QModelIndex idx = model_->index(vr, col_);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    setAutoScroll(desplazar);
    syncing_ = false;
}

void FlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (syncing_ || !current.isValid()) return;
    const int row = headerShown() ? current.row() + 1 : current.row();
    moveTo(row, current.column(), true);
}

namespace {

// Fills and lines are split in bands (see Bandas.h): every pixel is the same.
constexpr int kBanda = kFilasPorBanda;

}  // namespace

void FlexGrid::paintEvent(QPaintEvent* event) {
    {
        QPainter p(viewport());
        const QColor fondo = ColorFromVb(backColor_);
        for (const QRect& r : event->region())
            for (int y = r.top(); y <= r.bottom(); y += kBanda)
                p.fillRect(QRect(r.left(), y, r.width(), qMin(kBanda, r.bottom() - y + 1)), fondo);
    }
    QTableView::paintEvent(event);
    // The view's own grid style is no pen: the lines are drawn here where the view would draw them.
    if (showGrid() && gridStyle() == Qt::NoPen) paintGridLines(event->region());
}

namespace {

qint64 gCopiasMarco = 0;

}  // namespace

qint64 FlexGrid::FrameCopies() {
    return gCopiasMarco;
}

bool FlexGrid::event(QEvent* event) {
    if (event->type() == QEvent::Paint && copiarMarco(*static_cast<QPaintEvent*>(event))) return true;
    return QTableView::event(event);
}

void FlexGrid::changeEvent(QEvent* event) {
    // A sheet changed here or above comes as a change of style, the style object maybe the same.
    if (event->type() == QEvent::StyleChange) ++estilos_;
    QTableView::changeEvent(event);
}

// The style strokes the frame's outline as a path on every paint of the grid, as dear as its header.
// Its look is a function of a small state: drawn once over black and once over white, each pixel that
// came out the same over both is what the style puts there whatever lies under it, and one the same as
// what was under it is left alone; the frame is copied from that while the state holds. Only the band
// outside the contents is copied: a drawing that reaches into them, or whose pixels depend on what is
// under them, is drawn live, as is any paint through a scaling painter or with a corner to paint (the
// square between two scroll bars, which the scroll area's paint fills too).
bool FlexGrid::copiarMarco(const QPaintEvent& event) {
    if (!PintaEnBandas() || frameShape() == QFrame::NoFrame || devicePixelRatio() != 1 || cornerWidget())
        return false;
    // The view's own paint event first lays out what is waiting: it may show or hide a scroll bar.
    executeDelayedItemsLayout();
    // As the bars stand in the grid, also where the grid itself is not shown (rendered in an image).
    if (horizontalScrollBar()->isVisibleTo(this) && verticalScrollBar()->isVisibleTo(this)) return false;
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    EstadoMarco k;
    k.tam = size();
    k.rect = opt.rect;
    k.contenido = contentsRect();
    k.estado = int(opt.state);
    k.direccion = int(opt.direction);
    k.forma = int(opt.frameShape);
    k.linea = opt.lineWidth;
    k.media = opt.midLineWidth;
    k.rasgos = int(opt.features);
    k.paleta = opt.palette.cacheKey();
    k.estilo = style();
    k.estilos = estilos_;
    k.fuente = font();
    // The first paint in a state is drawn live, the frame kept at the next: a grid shown once (the
    // form's first paint) does not wait for what it would never copy.
    if (!(k == marco_.estado)) {
        marco_ = Marco();
        marco_.estado = std::move(k);
        marco_.pendiente = true;
        return false;
    }
    if (marco_.pendiente) {
        marco_.pendiente = false;
        const QRect dentro = marco_.estado.contenido;
        // Filled here: the image's own fill hands a large image to the thread pool and waits for it.
        const int w = marco_.estado.tam.width();
        const int h = marco_.estado.tam.height();
        std::vector<QRgb> fondos(size_t(w) * size_t(h) * 2, 0xFF000000u);
        std::fill(fondos.begin() + w * h, fondos.end(), 0xFFFFFFFFu);
        QImage negro(reinterpret_cast<uchar*>(fondos.data()), w, h, w * 4,
                     QImage::Format_ARGB32_Premultiplied);
        QImage blanco(reinterpret_cast<uchar*>(fondos.data() + size_t(w) * size_t(h)), w, h, w * 4,
                      QImage::Format_ARGB32_Premultiplied);
        for (QImage* img : {&negro, &blanco}) {
            QPainter p(img);
            drawFrame(&p);
        }
        marco_.imagen = QImage(marco_.estado.tam, QImage::Format_ARGB32_Premultiplied);
        marco_.copiable = true;
        for (int y = 0; y < marco_.estado.tam.height() && marco_.copiable; ++y) {
            const QRgb* n = reinterpret_cast<const QRgb*>(negro.constScanLine(y));
            const QRgb* b = reinterpret_cast<const QRgb*>(blanco.constScanLine(y));
            QRgb* d = reinterpret_cast<QRgb*>(marco_.imagen.scanLine(y));
            for (int x = 0; x < marco_.estado.tam.width(); ++x) {
                const bool intacto = n[x] == 0xFF000000u && b[x] == 0xFFFFFFFFu;
                if (intacto) {
                    d[x] = 0;
                } else if (n[x] == b[x] && qAlpha(n[x]) == 255 && !dentro.contains(x, y)) {
                    d[x] = n[x];
                } else {
                    marco_.copiable = false;
                    break;
                }
            }
        }
        if (!marco_.copiable) marco_.imagen = QImage();
    }
    if (!marco_.copiable) return false;
    QPainter p(this);
    if (p.deviceTransform().type() > QTransform::TxTranslate) return false;
    // Opaque pixels over whatever is there, transparent ones leave it: the style's drawing, exactly.
    const QRegion banda = (event.region() & rect()) - contentsRect();
    CopiarEnBandas(p, banda, marco_.imagen);
    ++gCopiasMarco;
    return true;
}

// The scroll area lays its scroll bars out on every call and repaints them, and each container under
// them down to the form, even where nothing moved: a page of the same shape changed none of it. A bar
// whose range changes still repaints itself.
void FlexGrid::updateGeometries() {
    struct Marco {
        QWidget* w;
        QRect geometria;
        bool visible;
        bool apagado;
    };
    Marco marcos[2] = {{horizontalScrollBar()->parentWidget(), {}, false, false},
                       {verticalScrollBar()->parentWidget(), {}, false, false}};
    for (Marco& m : marcos) {
        if (!m.w || m.w == this) {
            m.w = nullptr;
            continue;
        }
        m.geometria = m.w->geometry();
        m.visible = m.w->isVisible();
        m.apagado = m.w->testAttribute(Qt::WA_UpdatesDisabled);
        m.w->setAttribute(Qt::WA_UpdatesDisabled, true);
    }
    QTableView::updateGeometries();
    bool movido = false;
    for (const Marco& m : marcos) {
        if (!m.w) continue;
        m.w->setAttribute(Qt::WA_UpdatesDisabled, m.apagado);
        movido = movido || m.w->geometry() != m.geometria || m.w->isVisible() != m.visible;
    }
    // A bar shown, hidden or moved: what it covered or uncovers is painted again.
    if (movido) update();
}

// The lines QTableView draws after the cells, at the same places, the vertical ones in bands.
void FlexGrid::paintGridLines(const QRegion& region) {
    const QHeaderView* vh = verticalHeader();
    const QHeaderView* hh = horizontalHeader();
    if (hh->count() == 0 || vh->count() == 0) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    QPainter p(viewport());
    // A one-pixel line is a one-pixel-wide rect: filled as spans, not walked pixel by pixel. Where the
    // painter scales (a high-density screen) the pen's own rounding decides, so it draws lines.
    const bool rectas = p.deviceTransform().type() <= QTransform::TxTranslate;
    p.setPen(QPen(color, 1, Qt::SolidLine));
    const auto linea = [&](int x1, int y1, int x2, int y2) {
        if (rectas)
            p.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), color);
        else
            p.drawLine(x1, y1, x2, y2);
    };
    const bool rtl = isRightToLeft();
    const int x = hh->length() - hh->offset() - (rtl ? 0 : 1);
    const int y = vh->length() - vh->offset() - 1;
    for (QRect area : region) {
        area.setBottom(qMin(area.bottom(), y));
        if (rtl)
            area.setLeft(qMax(area.left(), viewport()->width() - x));
        else
            area.setRight(qMin(area.right(), x));
        if (!area.isValid()) continue;
        int left = hh->visualIndexAt(area.left());
        int right = hh->visualIndexAt(area.right());
        if (rtl) std::swap(left, right);
        if (left == -1) left = 0;
        if (right == -1) right = hh->count() - 1;
        int bottom = vh->visualIndexAt(area.bottom());
        if (bottom == -1) bottom = vh->count() - 1;
        const int top = vh->visualIndexAt(area.top());
        if (top == -1 || top > bottom) continue;
        while (bottom > 0 && vh->isSectionHidden(vh->logicalIndex(bottom))) --bottom;
        for (int v = top; v <= bottom; ++v) {
            const int row = vh->logicalIndex(v);
            if (vh->isSectionHidden(row)) continue;
            const int lineY = rowViewportPosition(row) + rowHeight(row) - 1;
            linea(area.left(), lineY, area.right(), lineY);
        }
        for (int h = left; h <= right; ++h) {
            const int col = hh->logicalIndex(h);
            if (hh->isSectionHidden(col)) continue;
            int colp = columnViewportPosition(col);
            if (!rtl) colp += columnWidth(col) - 1;
            for (int y0 = area.top(); y0 <= area.bottom(); y0 += kBanda)
                linea(colp, y0, colp, qMin(area.bottom(), y0 + kBanda - 1));
        }
    }
}

// ---- Cell styles ----

qint32 FlexGrid::CellBackColor() const {
    const CellStyle* st = estilo(row_, col_);
    if (st && st->back) return *st->back;
    if (shaded(row_, col_)) return alternateBack_;
    return fija(row_, col_) ? backColorFixed_ : backColor_;
}

void FlexGrid::SetCellBackColor(qint32 color) {
    ColorFromVb(color);  // error 380 for a value that is no colour
    styles_[key(row_, col_)].back = color;
    refreshCell(row_, col_);
}

qint32 FlexGrid::CellForeColor() const {
    const CellStyle* st = estilo(row_, col_);
    if (st && st->fore) return *st->fore;
    return fija(row_, col_) ? foreColorFixed_ : foreColor_;
}

void FlexGrid::SetCellForeColor(qint32 color) {
    ColorFromVb(color);
    styles_[key(row_, col_)].fore = color;
    refreshCell(row_, col_);
}

bool FlexGrid::CellFontBold() const {
    return CellFontBoldAt(row_, col_);
}

void FlexGrid::SetCellFontBold(bool bold) {
    styles_[key(row_, col_)].bold = bold;
    refreshCell(row_, col_);
}

int FlexGrid::CellAlignment() const {
    const CellStyle* st = estilo(row_, col_);
    return st && st->alignment >= 0 ? st->alignment : 9;
}

void FlexGrid::SetCellAlignment(int alignment) {
    if (alignment < 0 || alignment > 9) Raise(380, QStringLiteral("MSFlexGrid"));
    styles_[key(row_, col_)].alignment = alignment;
    refreshCell(row_, col_);
}

std::optional<qint32> FlexGrid::CellBackColorAt(int row, int col) const {
    const CellStyle* st = estilo(row, col);
    if (st && st->back) return st->back;
    if (shaded(row, col)) return alternateBack_;
    return std::nullopt;
}

void FlexGrid::SetCellBackColorAt(int row, int col, qint32 color) {
    checkCell(row, col);
    ColorFromVb(color);  // error 380 for a value that is no colour
    styles_[key(row, col)].back = color;
    refreshCell(row, col);
}

void FlexGrid::SetAlternateRowBackColor(qint32 color, int endRow) {
    ColorFromVb(color);  // error 380 for a value that is no colour
    alternateBack_ = color;
    alternateEnd_ = qBound(0, endRow, rows_);
    // Only data rows are shaded: the header keeps its look and is not drawn again.
    if (redraw_ && model_->rowCount() > 0 && cols_ > 0)
        emit model_->dataChanged(model_->index(0, 0), model_->index(model_->rowCount() - 1, cols_ - 1));
}

bool FlexGrid::CellFontBoldAt(int row, int col) const {
    const CellStyle* st = estilo(row, col);
    return st && st->bold;
}

// ---- Widths ----

int FlexGrid::ColWidth(int col) const {
    if (col < 0 || col >= cols_) Raise(381, QStringLiteral("MSFlexGrid"));
    return widths_[col] < 0 ? kDefaultColWidth : widths_[col];
}

void FlexGrid::SetColWidth(int col, int twips) {
    if (col < 0 || col >= cols_) Raise(381, QStringLiteral("MSFlexGrid"));
    widths_[col] = qMax(-1, twips);
    const int px = twips < 0 ? TwipsToPixels(kDefaultColWidth) : TwipsToPixels(twips);
    setColumnHidden(col, px == 0);
    if (px > 0) setColumnWidth(col, px);
}

void FlexGrid::SetRowHeightMin(int twips) {
    rowHeightMin_ = qMax(0, twips);
    const int px = TwipsToPixels(rowHeightMin_);
    verticalHeader()->setMinimumSectionSize(qMax(1, px));
    if (px > 0) verticalHeader()->setDefaultSectionSize(px);
}

// ---- Appearance ----

void FlexGrid::applyPalette() {
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ColorFromVb(backColor_));
    pal.setColor(QPalette::Text, ColorFromVb(foreColor_));
    pal.setColor(QPalette::Highlight, ColorFromVb(backColorSel_));
    pal.setColor(QPalette::HighlightedText, ColorFromVb(foreColorSel_));
    pal.setColor(QPalette::Button, ColorFromVb(backColorFixed_));
    pal.setColor(QPalette::ButtonText, ColorFromVb(foreColorFixed_));
    setPalette(pal);
    horizontalHeader()->setPalette(pal);
    // While drawing is off the sheet waits: a run of colour changes re-polishes the view once.
    if (!redraw_) {
        paletteDirty_ = true;
        return;
    }
    paletteDirty_ = false;
    // A style sheet overrides the palette, so the sheet carries the colours. The same sheet again
    // (each load of a list sets the same look) would re-polish the whole view for nothing.
    const QString hoja = QStringLiteral(
                             "QTableView { gridline-color: %1; background-color: %2; color: %3; "
                             "selection-background-color: %4; selection-color: %5; }")
                             .arg(ColorFromVb(gridColor_).name(), ColorFromVb(backColor_).name(),
                                  ColorFromVb(foreColor_).name(), ColorFromVb(backColorSel_).name(),
                                  ColorFromVb(foreColorSel_).name());
    // The header may be another (set in its place by the host).
    if (auto* cabecera = dynamic_cast<Cabecera*>(horizontalHeader())) cabecera->SetHojaDeLaVista(hoja);
    if (hoja != styleSheet()) setStyleSheet(hoja);
    refreshAll();
}

void FlexGrid::SetBackColor(qint32 c) {
    ColorFromVb(c);
    backColor_ = c;
    applyPalette();
}
void FlexGrid::SetForeColor(qint32 c) {
    ColorFromVb(c);
    foreColor_ = c;
    applyPalette();
}
void FlexGrid::SetBackColorFixed(qint32 c) {
    ColorFromVb(c);
    backColorFixed_ = c;
    applyPalette();
}
void FlexGrid::SetForeColorFixed(qint32 c) {
    ColorFromVb(c);
    foreColorFixed_ = c;
    applyPalette();
}
void FlexGrid::SetBackColorSel(qint32 c) {
    ColorFromVb(c);
    backColorSel_ = c;
    applyPalette();
}
void FlexGrid::SetForeColorSel(qint32 c) {
    ColorFromVb(c);
    foreColorSel_ = c;
    applyPalette();
}
void FlexGrid::SetGridColor(qint32 c) {
    ColorFromVb(c);
    gridColor_ = c;
    applyPalette();
}
void FlexGrid::SetGridColorFixed(qint32 c) {
    ColorFromVb(c);
    gridColorFixed_ = c;
}

void FlexGrid::SetBorderStyle(int style) {
    BorderStyle = style;
    setFrameShape(style == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
}

void FlexGrid::SetRedraw(bool on) {
    redraw_ = on;
    setUpdatesEnabled(on);
    if (on && paletteDirty_) applyPalette();
    if (on) refreshAll();
}

void FlexGrid::refreshCell(int row, int col) {
    if (!redraw_) return;
    if (headerShown() && row == 0) {
        emit model_->headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    // Rows are of fixed height and the view reads every cell it paints from the texts, so only a
    // cell on screen needs the view told: a page's ordinals, written row by row, are mostly not.
    const int shown = viewRow(row);
    if (!isVisible()) return;
    if (const int top = rowAt(0); top >= 0 && shown < top) return;
    if (const int bottom = rowAt(viewport()->height() - 1); bottom >= 0 && shown > bottom) return;
    const QModelIndex idx = model_->index(shown, col);
    emit model_->dataChanged(idx, idx);
}

void FlexGrid::refreshAll() {
    if (!redraw_) return;
    if (model_->rowCount() > 0 && cols_ > 0)
        emit model_->dataChanged(model_->index(0, 0), model_->index(model_->rowCount() - 1, cols_ - 1));
    if (cols_ > 0) emit model_->headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
}

// ---- Binding ----

void FlexGrid::BindRecordset(ado::Recordset& rs, int keyField) {
    ado::Fields& fields = rs.Fields();
    const int total = fields.Count();
    if (keyField >= total) keyField = -1;
    const int n = keyField >= 0 ? total - 1 : total;
    const int cols = n + 1;
    // Header row: the fields' names; then every row as text straight from the recordset.
    QString text;
    std::vector<qsizetype> ends;
    // A page is read into room of the last one's size: grown by copies, the text of thousands of
    // rows would be moved many times over.
    text.reserve(boundChars_ + boundChars_ / 8);
    ends.reserve(std::max(size_t(total), boundCells_ + boundCells_ / 8));
    for (int i = 0; i < total; ++i) {
        text += fields.Item(i).Name();
        ends.push_back(text.size());
    }
    int rows = 1 + int(rs.ReadText(text, ends));
    boundChars_ = text.size();
    boundCells_ = ends.size();
    std::vector<CellTexts::Span> spans(size_t(qMax(rows, 2)) * size_t(cols));
    // The key field goes to its own texts, one per row, and takes no column; the cells' texts close
    // up over it in place.
    QString keys;
    std::vector<CellTexts::Span> keySpans(keyField >= 0 ? size_t(qMax(rows, 2)) : 0);
    // The shown cells close up over the keys' texts a run at a time: the cells between two keys lie
    // together and move as one.
    QChar* buf = keyField >= 0 ? text.data() : nullptr;
    const qsizetype* fin = ends.data();
    CellTexts::Span* celda = spans.data();
    qsizetype start = 0;
    qsizetype quitado = 0;  // key characters taken out so far
    qsizetype tramo = 0;    // where the cells not yet moved begin
    for (int r = 0; r < rows; ++r) {
        ++celda;  // the fixed column
        for (int f = 0; f < total; ++f) {
            const qsizetype end = *fin++;
            if (f == keyField) {
                if (quitado) std::copy(buf + tramo, buf + start, buf + tramo - quitado);
                if (r > 0) {
                    keySpans[size_t(r)] = CellTexts::Span{quint32(keys.size()), quint32(end - start)};
                    keys += QStringView(text).mid(start, end - start);
                }
                quitado += end - start;
                tramo = end;
            } else {
                *celda++ = CellTexts::Span{quint32(start - quitado), quint32(end - start)};
            }
            start = end;
        }
    }
    if (quitado) std::copy(buf + tramo, buf + start, buf + tramo - quitado);
    text.truncate(start - quitado);
    ends = {};
    if (rows == 1) rows = 2;  // a bound grid keeps one (empty) data row
    QuietMoves quiet(*this);
    // A page of the columns shown (the next page of a list) changes rows and texts only: the view
    // keeps its header, widths and hidden columns instead of being rebuilt and repainted whole.
    bool mismas = cols == cols_ && fixedRows_ == 1 && fixedCols_ == 1 && headerShown();
    for (int c = 1; mismas && c < cols; ++c)
        mismas = texts_.view(c) == QStringView(text).mid(spans[size_t(c)].start, spans[size_t(c)].size);
    // The page's texts, keys and rows take the place of the last; cell styles go.
    const auto adoptar = [&] {
        texts_.adopt(std::move(text), std::move(spans));
        rowKeys_.adopt(std::move(keys), std::move(keySpans));
        styles_.clear();
        alternateEnd_ = 0;
        rows_ = rows;
    };
    if (!mismas) {
        model_->beginResetModel();
        adoptar();
        cols_ = cols;
        fixedRows_ = 1;
        fixedCols_ = 1;
        widths_.fill(-1, cols);
        model_->endResetModel();
        horizontalHeader()->setVisible(true);
        for (int c = 0; c < cols_; ++c) {
            setColumnHidden(c, false);
            setColumnWidth(c, TwipsToPixels(kDefaultColWidth));
        }
    } else {
        bool cabecera = false;
        for (auto it = styles_.cbegin(); !cabecera && it != styles_.cend(); ++it)
            cabecera = (it.key() >> 32) == 0;
        const int antes = rows_ - 1;
        const int despues = rows - 1;
        changeRows(antes, despues, adoptar);
        const int comunes = qMin(antes, despues);
        if (comunes > 0) emit model_->dataChanged(model_->index(0, 0), model_->index(comunes - 1, cols_ - 1));
        // The names are the same; a header cell's own style is gone.
        if (cabecera) emit model_->headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
    }
    moveTo(1, 1, false);
    scrollToTop();
}

double FlexGrid::TextWidthTwips(const QString& text) const {
    return QFontMetricsF(font()).horizontalAdvance(text) * TwipsPerPixel();
}

// ---- Events ----

void FlexGrid::keyPressEvent(QKeyEvent* event) {
    int code = VbKeyCode(event);
    int shift = VbShiftState(event->modifiers());
    if (code != 0) emit KeyDown(code, shift);
    int ascii = KeyAscii(event);
    if (ascii != 0) emit KeyPress(ascii);
    QTableView::keyPressEvent(event);
}

void FlexGrid::keyReleaseEvent(QKeyEvent* event) {
    int code = VbKeyCode(event);
    int shift = VbShiftState(event->modifiers());
    if (code != 0) emit KeyUp(code, shift);
    QTableView::keyReleaseEvent(event);
}

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    int button = event->button() == Qt::LeftButton     ? 1
                 : event->button() == Qt::RightButton  ? 2
                 : event->button() == Qt::MiddleButton ? 4
                                                       : 0;
    int shift = VbShiftState(event->modifiers());
    float x = PixelsToTwips(int(event->position().x()));
    float y = PixelsToTwips(int(event->position().y()));
    QTableView::mousePressEvent(event);
    emit MouseDown(button, shift, x, y);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    emit DblClick();
}

namespace {

// A widget repaints itself whole when it gains or loses the focus, for a frame drawn with the focus.
// A grid without a frame looks the same either way outside its cells, which the view repaints itself:
// its scroll bars and header, and the form under them, are left alone.
template <class Base>
void SinRepintarElMarco(QWidget& w, Base&& base) {
    const bool marco = static_cast<QFrame&>(w).frameShape() != QFrame::NoFrame;
    if (marco || w.testAttribute(Qt::WA_UpdatesDisabled)) {
        base();
        return;
    }
    w.setAttribute(Qt::WA_UpdatesDisabled, true);
    base();
    w.setAttribute(Qt::WA_UpdatesDisabled, false);
}

}  // namespace

void FlexGrid::focusInEvent(QFocusEvent* event) {
    SinRepintarElMarco(*this, [&] { QTableView::focusInEvent(event); });
    emit GotFocus();
}

void FlexGrid::focusOutEvent(QFocusEvent* event) {
    SinRepintarElMarco(*this, [&] { QTableView::focusOutEvent(event); });
    emit LostFocus();
}

void FlexGrid::dragMoveEvent(QDragMoveEvent* event) {
    QTableView::dragMoveEvent(event);
    emit DragOver();
}

}  // namespace vb
