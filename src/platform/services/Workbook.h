#pragma once

#include <QDateTime>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace vb {

// A spreadsheet workbook (.xlsx) written while it is built: rows go to disk in order and only the
// row being written is held in memory, so a sheet of a million rows costs what one row does.
// The file is written beside its final name and takes that name only on Save, so an existing
// workbook survives an export that fails or is abandoned. Rows and columns count from 1 and cells
// go to the first sheet. Anything the file format refuses raises error 1004.
class Workbook {
public:
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

    // How a cell looks; styles are registered once and referred to by number (0: plain).
    struct Style {
        QString numberFormat;             // "" is General
        std::optional<qint32> fontColor;  // VB colour (&HBBGGRR)
        bool bold = false;
        int fillIndex = 0;  // palette index 1..56; 0 none
        bool border = false;
        bool operator<(const Style& o) const;
    };
    using StyleId = int;

    // Starts the workbook that Save will put at `path`; error 1004 when its folder cannot be
    // written.
    explicit Workbook(const QString& path, int sheets = 1);
    ~Workbook();  // an unsaved workbook leaves no file behind
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    int SheetCount() const { return sheets_; }
    const QString& Path() const { return path_; }

    StyleId AddStyle(const Style& style);

    // A cell in a row above the last one written is refused: those rows are already on disk.
    void WriteNumber(int row, int col, double value, StyleId style = 0);
    void WriteText(int row, int col, const QString& text, StyleId style = 0);
    void WriteText(int row, int col, std::string_view utf8, StyleId style = 0);
    void WriteDate(int row, int col, const QDateTime& value, StyleId style);
    void WriteBlank(int row, int col, StyleId style);
    // The formula with the value it computes, shown by programs that do not recalculate on load.
    void WriteFormula(int row, int col, const QString& formula, double value, StyleId style = 0);

    void SetColumnWidth(int col, double characters);
    std::optional<double> ColumnWidth(int col) const;
    // On Save, every column written to gets the width of its longest shown value.
    void AutoFitColumns() { autoFit_ = true; }
    int LastRow() const { return lastRow_; }

    // Finishes the file and gives it its name, replacing a file of that name; error 1004 (with
    // the reason) when it cannot be written, and then any existing file is left as it was.
    void Save();

    // RGB (0xRRGGBB) of a palette index of the application's default palette (1..56).
    static quint32 PaletteColor(int index);

private:
    struct StyleInfo {
        lxw_format* format = nullptr;
        enum class Shown { Text, Number, Money, Date, Time } shown = Shown::Number;
    };
    void place(int row, int col);
    void check(int error, int row, int col) const;
    void fit(int col, qsizetype characters);
    qsizetype numberWidth(double value, StyleId style) const;
    const StyleInfo& styleOf(StyleId style) const;
    void discard();

    QString path_;
    QString temporary_;
    int sheets_ = 1;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    std::vector<StyleInfo> styles_;
    std::map<Style, StyleId> styleIds_;
    std::vector<double> widths_;  // by column - 1; negative: not set
    std::vector<qsizetype> longest_;
    int lastRow_ = 0;
    bool autoFit_ = false;
    std::string text_;  // the text being written, closed by a NUL
};

// Column letters of a 1-based column: 1 "A", 26 "Z", 27 "AA", 16384 "XFD"; "" outside the sheet.
QString ColumnLetters(int col);

// A new file name in the temporary folder for a workbook shown to the user, named after `nombre`.
QString ShownWorkbookPath(const QString& nombre);

// Opens a saved workbook with the desktop's program for it; false when there is none or it
// could not be started. The opener's own complaints are not passed on.
bool OpenWorkbook(const QString& path);

}  // namespace vb
