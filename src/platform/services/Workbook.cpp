/*
 * Writes an .xlsx file row by row through libxlsxwriter, without keeping the whole sheet in
 * memory. The constructor reserves a temporary file beside the destination, the Write methods fill
 * the first sheet, and Save closes the temporary file and renames it over the destination. Rows
 * must therefore arrive in ascending order, and nothing can be written after Save. A workbook
 * destroyed without Save leaves the destination untouched and removes its temporary file. Errors
 * are raised as 1004, and cell coordinates count from 1.
 */
#include "Workbook.h"

#include "Environ.h"
#include "Launcher.h"
#include "Variant.h"
#include "VbError.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

#include <fcntl.h>
#include <unistd.h>

namespace vb {

namespace {

constexpr long kAppError = 1004;

// Entries are 0xRRGGBB, while callers count from 1: index 3 reads kPalette[2], 0xFF0000.
const quint32 kPalette[56] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
                              0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
                              0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
                              0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
                              0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
                              0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
                              0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// ErrorDescription has no text for kAppError, so each caller supplies the message.
[[noreturn]] void refuse(const QString& what) {
    Raise(kAppError, QStringLiteral("Workbook"), what);
}

// VB colour (&HBBGGRR) to RGB.
quint32 rgbOf(qint32 vbColor) {
    // Drops the top byte and swaps the outer two: &H112233 becomes 0x332211, and VB's red, 255,
    // becomes 0xFF0000.
    const quint32 c = quint32(vbColor) & 0xFFFFFFu;
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Counts the digits before the decimal point: 999 gives 3, 1000 gives 4, and anything below 10
// gives 1. It stops at 16, so huge or infinite values still end the loop.
qsizetype digits(double magnitude) {
    qsizetype n = 1;
    for (double limit = 10; magnitude >= limit && n < 16; limit *= 10) ++n;
    return n;
}

// Reserves a new file beside the destination, so the final rename stays on one file system. It is
// made as any new file of the user's is (the umask, or the folder's default ACL, decides), not
// owner-only as a temporary file: the renamed workbook keeps the mode, and colleagues open exports
// from shared folders.
QString reserveBeside(const QFileInfo& destino) {
    const QString base =
        destino.absolutePath() + QStringLiteral("/.") + destino.fileName() + QLatin1Char('.');
    for (int intento = 0;; ++intento) {
        const QString nombre = base + QString::number(QRandomGenerator::global()->generate(), 36);
        const QByteArray n = QFile::encodeName(nombre);
        // O_EXCL makes creation fail if the name is taken, so another file is not overwritten.
        // Only that case is retried with a new random name, up to 100 times; other errors are
        // reported at once.
        const int fd = ::open(n.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return nombre;
        }
        if (errno != EEXIST || intento == 100)
            refuse(QStringLiteral("No se puede escribir en la carpeta %1: %2")
                       .arg(QDir::toNativeSeparators(destino.absolutePath()),
                            QString::fromLocal8Bit(std::strerror(errno))));
    }
}

}  // namespace

// Orders styles as keys of styleIds_. A field missing from the comparison would make styles that
// differ only there share one id, so a new field has to go into both ties.
bool Workbook::Style::operator<(const Style& o) const {
    return std::tie(numberFormat, fontColor, bold, fillIndex, border) <
           std::tie(o.numberFormat, o.fontColor, o.bold, o.fillIndex, o.border);
}

quint32 Workbook::PaletteColor(int index) {
    if (index < 1 || index > 56) refuse(QStringLiteral("ColorIndex"));
    return kPalette[index - 1];
}

Workbook::Workbook(const QString& path, int sheets) : path_(path), sheets_(sheets) {
    // The arguments are checked before the file is reserved, so a refusal here leaves nothing on
    // disk.
    if (sheets < 1 || sheets > 255) refuse(QStringLiteral("SheetsInNewWorkbook"));
    const QFileInfo destino(path);
    if (path.isEmpty() || destino.isDir()) refuse(QStringLiteral("No es un nombre de archivo: %1").arg(path));
    temporary_ = reserveBeside(destino);
    lxw_workbook_options options{};
    // In this mode the library writes out each row as the next one starts and cannot go back to
    // it. That is why place refuses earlier rows.
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(temporary_);
    book_ = workbook_new_opt(file.constData(), &options);
    if (!book_) {
        // The destructor does not run when a constructor throws, so the failure paths from here on
        // remove the reserved file themselves.
        QFile::remove(temporary_);
        refuse(QStringLiteral("SaveAs"));
    }
    for (int i = 1; i <= sheets; ++i) {
        const QByteArray name = QStringLiteral("Hoja%1").arg(i).toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(book_, name.constData());
        if (!ws) {
            discard();
            refuse(QStringLiteral("SaveAs"));
        }
        // Cells and column widths go to this first sheet; the others stay empty.
        if (!sheet_) sheet_ = ws;
    }
    // Id 0 is the plain style. Having it in the map makes AddStyle return 0 for a default Style
    // without creating a format.
    styles_.push_back({});
    styleIds_[Style{}] = 0;
}

Workbook::~Workbook() {
    discard();
}

// Frees the library's workbook without writing it and deletes the temporary file. After Save,
// book_ is null and this does nothing, so the destructor cannot touch the finished file.
void Workbook::discard() {
    if (!book_) return;
    lxw_workbook_free(book_);
    book_ = nullptr;
    sheet_ = nullptr;
    QFile::remove(temporary_);
}

Workbook::StyleId Workbook::AddStyle(const Style& style) {
    // Equal styles share one format. A known style is found even after Save, while a new one needs
    // an open workbook.
    if (const auto it = styleIds_.find(style); it != styleIds_.end()) return it->second;
    if (!book_) refuse(QStringLiteral("Style"));
    // Called for its range check alone, before a format is created. 0 means no fill.
    if (style.fillIndex != 0) PaletteColor(style.fillIndex);
    StyleInfo info;
    info.format = workbook_add_format(book_);
    if (!style.numberFormat.isEmpty()) {
        const QByteArray n = style.numberFormat.toUtf8();
        format_set_num_format(info.format, n.constData());
    }
    // Tests whether a colour was given, not its value, so black (0) is applied as well.
    if (style.fontColor) format_set_font_color(info.format, rgbOf(*style.fontColor));
    if (style.bold) format_set_bold(info.format);
    if (style.fillIndex >= 1) {
        format_set_pattern(info.format, LXW_PATTERN_SOLID);
        format_set_bg_color(info.format, PaletteColor(style.fillIndex));
    }
    if (style.border) format_set_border(info.format, LXW_BORDER_THIN);
    // The format text is only classified to estimate widths, and the first match decides:
    // "#,##0.00" counts as money, "dd/mm/yyyy" as a date.
    const QString& f = style.numberFormat;
    if (f == QLatin1String("@"))
        info.shown = StyleInfo::Shown::Text;
    else if (f.contains(QLatin1String("0.00")))
        info.shown = StyleInfo::Shown::Money;
    else if (f.contains(QLatin1String("yy")))
        info.shown = StyleInfo::Shown::Date;
    else if (f.contains(QLatin1String("ss")))
        info.shown = StyleInfo::Shown::Time;
    // The id is the position in styles_, so it must be taken before the push.
    const StyleId id = StyleId(styles_.size());
    styles_.push_back(info);
    styleIds_[style] = id;
    return id;
}

const Workbook::StyleInfo& Workbook::styleOf(StyleId style) const {
    if (style < 0 || size_t(style) >= styles_.size()) refuse(QStringLiteral("Style"));
    return styles_[size_t(style)];
}

// Every cell write passes through here first. The current row may be used again, so its cells can
// come in any column order, but once a later row has been started the earlier ones are closed.
void Workbook::place(int row, int col) {
    if (!book_) refuse(QStringLiteral("SaveAs"));
    if (row < 1 || row > kMaxRows || col < 1 || col > kMaxColumns)
        refuse(QStringLiteral("La fila %1, columna %2, está fuera de la hoja").arg(row).arg(col));
    if (row < lastRow_) refuse(QStringLiteral("La fila %1 ya fue escrita").arg(row));
    lastRow_ = row;
}

// Turns a library error into a message naming the cell as users see it: row 5, column 28 is
// reported as AB5.
void Workbook::check(int error, int row, int col) const {
    if (error != LXW_NO_ERROR)
        refuse(QStringLiteral("No se pudo escribir la celda %1%2: %3")
                   .arg(ColumnLetters(col))
                   .arg(row)
                   .arg(QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

// Keeps the longest content of each column for the automatic widths in Save. Column 1 is stored at
// index 0, and columns not yet reached are filled with 0.
void Workbook::fit(int col, qsizetype characters) {
    if (longest_.size() < size_t(col)) longest_.resize(size_t(col), 0);
    qsizetype& l = longest_[size_t(col - 1)];
    if (characters > l) l = characters;
}

// The characters a number takes as its format shows it; enough to size a column.
qsizetype Workbook::numberWidth(double value, StyleId style) const {
    const double m = std::fabs(value);
    const qsizetype sign = value < 0 ? 1 : 0;
    switch (styleOf(style).shown) {
        case StyleInfo::Shown::Money: {
            const qsizetype d = digits(m);
            // Digits, one separator per further group of three, and 3 for the decimals: 1234567.5
            // has 7 digits, so 7 + 2 + 3 = 12, the length of 1,234,567.50.
            return sign + d + (d - 1) / 3 + 3;
        }
        case StyleInfo::Shown::Date:
            return 10;
        case StyleInfo::Shown::Time:
            return 8;
        default:
            // Whole numbers below 1e15 count their digits; the rest get a flat 11.
            return sign + (m == std::floor(m) && m < 1e15 ? digits(m) : 11);
    }
}

void Workbook::WriteNumber(int row, int col, double value, StyleId style) {
    place(row, col);
    // The library counts rows and columns from 0, hence the subtraction in each write.
    check(
        worksheet_write_number(sheet_, lxw_row_t(row - 1), lxw_col_t(col - 1), value, styleOf(style).format),
        row, col);
    fit(col, numberWidth(value, style));
}

void Workbook::WriteText(int row, int col, const QString& text, StyleId style) {
    place(row, col);
    const QByteArray t = text.toUtf8();
    check(worksheet_write_string(sheet_, lxw_row_t(row - 1), lxw_col_t(col - 1), t.constData(),
                                 styleOf(style).format),
          row, col);
    fit(col, text.size());
}

void Workbook::WriteText(int row, int col, std::string_view utf8, StyleId style) {
    place(row, col);
    // A string_view need not end in a zero byte, which the library expects. The member buffer is
    // reused, so not every cell needs a new allocation.
    text_.assign(utf8);
    check(worksheet_write_string(sheet_, lxw_row_t(row - 1), lxw_col_t(col - 1), text_.c_str(),
                                 styleOf(style).format),
          row, col);
    // As many characters as the text has UTF-16 units: every byte that starts a character, and one
    // more for a character beyond the first plane.
    qsizetype units = 0;
    // "ñ" is C3 B1 and adds 1, as B1 is a continuation byte. A character of four bytes starting
    // with F0 adds 2. The result matches text.size() in the QString overload.
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        units += (b & 0xC0) != 0x80;
        units += b >= 0xF0;
    }
    fit(col, units);
}

// The cell holds a plain number, so it appears as a date only if the style has a date format.
void Workbook::WriteDate(int row, int col, const QDateTime& value, StyleId style) {
    WriteNumber(row, col, ToOADate(value), style);
}

// Does not call fit, so empty cells have no effect on automatic widths.
void Workbook::WriteBlank(int row, int col, StyleId style) {
    place(row, col);
    check(worksheet_write_blank(sheet_, lxw_row_t(row - 1), lxw_col_t(col - 1), styleOf(style).format), row,
          col);
}

// The value is stored beside the formula as its result, for programs that show the file without
// recalculating. It also serves to estimate the column width.
void Workbook::WriteFormula(int row, int col, const QString& formula, double value, StyleId style) {
    place(row, col);
    const QByteArray fx = formula.toUtf8();
    check(worksheet_write_formula_num(sheet_, lxw_row_t(row - 1), lxw_col_t(col - 1), fx.constData(),
                                      styleOf(style).format, value),
          row, col);
    fit(col, numberWidth(value, style));
}

void Workbook::SetColumnWidth(int col, double characters) {
    if (col < 1 || col > kMaxColumns || characters < 0 || characters > 255)
        refuse(QStringLiteral("ColumnWidth"));
    // -1 marks a column without a width, which leaves 0 usable as a real width. Widths are only
    // recorded here and reach the library in Save.
    if (widths_.size() < size_t(col)) widths_.resize(size_t(col), -1);
    widths_[size_t(col - 1)] = characters;
}

std::optional<double> Workbook::ColumnWidth(int col) const {
    if (col < 1 || size_t(col) > widths_.size() || widths_[size_t(col - 1)] < 0) return std::nullopt;
    return widths_[size_t(col - 1)];
}

void Workbook::Save() {
    if (!book_) refuse(QStringLiteral("SaveAs"));
    // Automatic widths replace those set by hand in columns that have content. The length is held
    // between 2 and 253 before 2 is added, so 1 character gives 4 and 300 give 255, the most
    // SetColumnWidth accepts.
    if (autoFit_)
        for (size_t c = 0; c < longest_.size(); ++c)
            if (longest_[c] > 0)
                SetColumnWidth(int(c + 1), double(qMin<qsizetype>(253, qMax<qsizetype>(2, longest_[c])) + 2));
    for (size_t c = 0; c < widths_.size(); ++c)
        if (widths_[c] >= 0) worksheet_set_column(sheet_, lxw_col_t(c), lxw_col_t(c), widths_[c], nullptr);
    // workbook_close frees the workbook even when it fails, so the members are cleared first.
    // Otherwise the destructor would free it a second time.
    lxw_workbook* book = book_;
    book_ = nullptr;
    sheet_ = nullptr;
    const lxw_error cerrado = workbook_close(book);
    if (cerrado != LXW_NO_ERROR) {
        QFile::remove(temporary_);
        refuse(QStringLiteral("No se pudo escribir %1: %2")
                   .arg(QDir::toNativeSeparators(path_), QString::fromUtf8(lxw_strerror(cerrado))));
    }
    const QByteArray desde = QFile::encodeName(temporary_), hasta = QFile::encodeName(path_);
    // Both names are in the same folder, so rename replaces an existing workbook in one step. If
    // it fails, the old one is still there.
    if (std::rename(desde.constData(), hasta.constData()) != 0) {
        // The reason is read before the removal, which may overwrite errno.
        const QString motivo = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary_);
        refuse(QStringLiteral("No se pudo reemplazar %1: %2").arg(QDir::toNativeSeparators(path_), motivo));
    }
}

QString ColumnLetters(int col) {
    if (col < 1 || col > Workbook::kMaxColumns) return {};
    QString letras;
    // Letters run from A = 1 with no zero digit, hence the n - 1. For 28, 27 % 26 = 1 gives B and
    // 27 / 26 = 1 leaves A, so the result is AB; 26 gives Z.
    for (int n = col; n > 0; n = (n - 1) / 26) letras.prepend(QChar(u'A' + (n - 1) % 26));
    return letras;
}

QString ShownWorkbookPath(const QString& nombre) {
    QString carpeta = Environ(QStringLiteral("TEMP"));
    if (carpeta.isEmpty()) carpeta = UserTempFolder();
    const QString base = nombre.isEmpty() ? QStringLiteral("Libro") : nombre;
    // The time down to the millisecond keeps successive exports apart. Both values go into a
    // single arg call, so a "%2" inside the name is not replaced.
    return QDir(carpeta).filePath(
        QStringLiteral("%1_%2.xlsx")
            .arg(base, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmsszzz"))));
}

bool OpenWorkbook(const QString& path) {
    // True means the launch was accepted, not that the document is already on screen.
    return ShellExecute(0, QStringLiteral("open"), path, {}, {}, SW_SHOWMAXIMIZED) > 32;
}

}  // namespace vb
