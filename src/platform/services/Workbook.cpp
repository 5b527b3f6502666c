#include "Workbook.h"

#include "Environ.h"
#include "Launcher.h"
#include "VbError.h"

#include <xlsxwriter.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <memory>

namespace vb {

namespace {

constexpr long kAppError = 1004;
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

const quint32 kPalette[56] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
                              0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
                              0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
                              0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
                              0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
                              0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
                              0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

[[noreturn]] void refuse(const QString& what) {
    Raise(kAppError, QStringLiteral("Workbook"), what);
}

// VB colour (&HBBGGRR) to RGB.
quint32 rgbOf(qint32 vbColor) {
    const quint32 c = quint32(vbColor) & 0xFFFFFFu;
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// A date as the application's serial number.
double serialOf(const QDateTime& d) {
    return ToOADate(d);
}

QString textOf(const Variant& v) {
    if (v.isEmpty() || v.isNull()) return {};
    if (v.isDate()) return v.toString();
    return v.toString();
}

}  // namespace

quint32 Workbook::PaletteColor(int index) {
    if (index < 1 || index > 56) refuse(QStringLiteral("ColorIndex"));
    return kPalette[index - 1];
}

Workbook::Workbook(int sheets) {
    if (sheets < 1 || sheets > 255) refuse(QStringLiteral("SheetsInNewWorkbook"));
    for (int i = 1; i <= sheets; ++i) sheets_.emplace_back(QStringLiteral("Hoja%1").arg(i));
}

Workbook::Sheet& Workbook::Sheets(int index) {
    if (index < 1 || index > SheetCount()) Raise(err::SubscriptOutOfRange, QStringLiteral("Workbook"));
    return sheets_[size_t(index - 1)];
}

Workbook::Cell& Workbook::Sheet::Cells(int row, int col) {
    if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols) refuse(QStringLiteral("Cells"));
    return cells_[{row, col}];
}

const Workbook::Cell* Workbook::Sheet::CellAt(int row, int col) const {
    const auto it = cells_.find({row, col});
    return it == cells_.end() ? nullptr : &it->second;
}

void Workbook::Sheet::SetValue(int row, int col, const Variant& value) {
    Cell& cell = Cells(row, col);
    cell.formula.clear();
    const QString format = cell.numberFormat.isEmpty() ? ColumnNumberFormat(col) : cell.numberFormat;
    if (!value.isString() || format == QLatin1String("@")) {
        cell.value = value.isNull() ? Variant() : value;
        return;
    }
    const QString t = value.toString();
    static const QRegularExpression entero(QStringLiteral("^-?\\d{1,15}$"));
    static const QRegularExpression fecha(QStringLiteral("^(\\d{4})/(\\d{2})/(\\d{2})$"));
    static const QRegularExpression hora(QStringLiteral("^(\\d{2}):(\\d{2}):(\\d{2})$"));
    if (entero.match(t).hasMatch()) {
        cell.value = Variant(t.toDouble());
        return;
    }
    if (const auto m = fecha.match(t); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (d.isValid()) {
            cell.value = Variant(QDateTime(d, QTime(0, 0)));
            return;
        }
    }
    if (const auto m = hora.match(t); m.hasMatch()) {
        const QTime h(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (h.isValid()) {
            cell.value = Variant(FromOADate(h.msecsSinceStartOfDay() / 86400000.0));
            return;
        }
    }
    cell.value = value;
}

void Workbook::Sheet::SetFormula(int row, int col, const QString& formula) {
    Cell& cell = Cells(row, col);
    if (!formula.startsWith(QLatin1Char('='))) {
        SetValue(row, col, Variant(formula));
        return;
    }
    // The application refuses a formula it cannot read, such as a range without column letters.
    static const QRegularExpression suma(QStringLiteral("^=SUM\\(([A-Z]{1,3})(\\d+):([A-Z]{1,3})(\\d+)\\)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (formula.startsWith(QLatin1String("=SUM("), Qt::CaseInsensitive) && !suma.match(formula).hasMatch())
        refuse(QStringLiteral("Formula"));
    cell.formula = formula;
    cell.value = Variant();
}

void Workbook::Sheet::SetFillIndex(int row, int col, int index) {
    if (index < 1 || index > 56) refuse(QStringLiteral("Interior.ColorIndex"));
    Cells(row, col).fillIndex = index;
}

void Workbook::Sheet::SetColumnWidth(int col, double characters) {
    if (col < 1 || col > kMaxCols || characters < 0 || characters > 255)
        refuse(QStringLiteral("ColumnWidth"));
    widths_[col] = characters;
}

std::optional<double> Workbook::Sheet::ColumnWidth(int col) const {
    const auto it = widths_.find(col);
    if (it == widths_.end()) return std::nullopt;
    return it->second;
}

void Workbook::Sheet::SetColumnNumberFormat(int col, const QString& format) {
    if (col < 1 || col > kMaxCols) refuse(QStringLiteral("NumberFormat"));
    columnFormats_[col] = format;
    for (auto& [pos, cell] : cells_)
        if (pos.second == col) cell.numberFormat = format;
}

QString Workbook::Sheet::ColumnNumberFormat(int col) const {
    const auto it = columnFormats_.find(col);
    return it == columnFormats_.end() ? QString() : it->second;
}

void Workbook::Sheet::SetAllFontSize(double size) {
    if (size < 1 || size > 409) refuse(QStringLiteral("Font.Size"));
    fontSize_ = size;
    for (auto& [pos, cell] : cells_) cell.fontSize.reset();
}

int Workbook::Sheet::LastRow() const {
    int last = 0;
    for (const auto& [pos, cell] : cells_) last = qMax(last, pos.first);
    return last;
}

int Workbook::Sheet::LastColumn() const {
    int last = 0;
    for (const auto& [pos, cell] : cells_) last = qMax(last, pos.second);
    return last;
}

// ---- Writing ----

namespace {

struct WorkbookCloser {
    void operator()(lxw_workbook* wb) const {
        if (wb) workbook_close(wb);
    }
};

class Formats {
public:
    explicit Formats(lxw_workbook* wb) : wb_(wb) {}

    lxw_format* get(const Workbook::Cell& cell, const QString& columnFormat, double defaultSize) {
        const QString numFmt = !cell.numberFormat.isEmpty() ? cell.numberFormat
                               : cell.value.isDate()
                                   ? (columnFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : columnFormat)
                                   : columnFormat;
        const double size = cell.fontSize.value_or(defaultSize);
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                                .arg(numFmt)
                                .arg(cell.fontColor ? qint64(*cell.fontColor) : -1)
                                .arg(size)
                                .arg(cell.bold)
                                .arg(cell.fillIndex)
                                .arg(cell.border);
        if (auto it = cache_.find(key); it != cache_.end()) return *it;
        lxw_format* f = workbook_add_format(wb_);
        if (!numFmt.isEmpty()) {
            const QByteArray n = numFmt.toUtf8();
            format_set_num_format(f, n.constData());
        }
        if (cell.fontColor) format_set_font_color(f, rgbOf(*cell.fontColor));
        format_set_font_size(f, size);
        if (cell.bold) format_set_bold(f);
        if (cell.fillIndex >= 1) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, Workbook::PaletteColor(cell.fillIndex));
        }
        if (cell.border) format_set_border(f, LXW_BORDER_THIN);
        cache_.insert(key, f);
        return f;
    }

private:
    lxw_workbook* wb_;
    QHash<QString, lxw_format*> cache_;
};

}  // namespace

void Workbook::SaveAs(const QString& path) const {
    const QByteArray file = QDir::toNativeSeparators(path).toLocal8Bit();
    QFile::remove(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) refuse(QStringLiteral("SaveAs"));
    std::unique_ptr<lxw_workbook, WorkbookCloser> guard(wb);
    Formats formats(wb);
    for (const Sheet& sheet : sheets_) {
        const QByteArray name = sheet.Name().toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
        if (!ws) refuse(QStringLiteral("SaveAs"));
        std::map<int, int> fitted;  // column -> characters of its longest text
        for (const auto& [pos, cell] : sheet.AllCells()) {
            const lxw_row_t r = lxw_row_t(pos.first - 1);
            const lxw_col_t c = lxw_col_t(pos.second - 1);
            lxw_format* f = formats.get(cell, sheet.ColumnNumberFormat(pos.second), sheet.DefaultFontSize());
            const Variant& v = cell.value;
            if (!cell.formula.isEmpty()) {
                const QByteArray fx = cell.formula.toUtf8();
                worksheet_write_formula(ws, r, c, fx.constData(), f);
            } else if (v.isDate()) {
                worksheet_write_number(ws, r, c, serialOf(v.toDate()), f);
            } else if (v.isNumeric()) {
                worksheet_write_number(ws, r, c, v.toDouble(), f);
            } else if (v.isEmpty() || v.isNull()) {
                worksheet_write_blank(ws, r, c, f);
            } else {
                const QByteArray t = textOf(v).toUtf8();
                worksheet_write_string(ws, r, c, t.constData(), f);
            }
            int& longest = fitted[pos.second];
            longest = qMax(longest, int(textOf(v).size()));
        }
        std::map<int, double> widths;
        for (int c = 1; c <= sheet.LastColumn(); ++c)
            if (auto w = sheet.ColumnWidth(c)) widths[c] = *w;
        if (sheet.AutoFit())
            for (const auto& [c, longest] : fitted) widths[c] = qMax(4, longest + 2);
        for (const auto& [c, w] : widths)
            worksheet_set_column(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), w, nullptr);
    }
    guard.release();
    if (workbook_close(wb) != LXW_NO_ERROR) refuse(QStringLiteral("SaveAs"));
}

QString ShowWorkbook(const Workbook& libro, const QString& nombre) {
    QString carpeta = Environ(QStringLiteral("TEMP"));
    if (carpeta.isEmpty()) carpeta = QDir::tempPath();
    const QString base = nombre.isEmpty() ? QStringLiteral("Libro") : nombre;
    const QString archivo = QDir(carpeta).filePath(
        QStringLiteral("%1_%2.xlsx")
            .arg(base, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmsszzz"))));
    libro.SaveAs(archivo);
    ShellExecute(0, QStringLiteral("open"), archivo, {}, {}, SW_SHOWMAXIMIZED);
    return archivo;
}

}  // namespace vb
