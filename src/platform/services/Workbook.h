#pragma once

#include "Variant.h"

#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vb {

// A spreadsheet workbook kept in memory the way the program builds it through the spreadsheet
// application (cells, formulas, number formats, fonts, fills, borders, widths), written as a
// real .xlsx on SaveAs. Rows and columns count from 1, as the application's Cells do. Settings the
// application refuses raise error 1004, as its automation does.
class Workbook {
public:
    struct Cell {
        Variant value;  // Empty, a number, a text or a date
        QString formula;
        QString numberFormat;             // "" is General
        std::optional<qint32> fontColor;  // VB colour (&HBBGGRR)
        std::optional<double> fontSize;
        bool bold = false;
        int fillIndex = 0;  // palette index 1..56; 0 none
        bool border = false;
    };

    class Sheet {
    public:
        explicit Sheet(QString name) : name_(std::move(name)) {}
        const QString& Name() const { return name_; }

        Cell& Cells(int row, int col);  // error 1004 outside the sheet
        const Cell* CellAt(int row, int col) const;
        // Range.Value = v as the application stores it: a text under the text format "@" stays
        // text; otherwise a text holding a whole number, a date "yyyy/mm/dd" or a time
        // "hh:mm:ss" becomes that number, date or time.
        void SetValue(int row, int col, const Variant& value);
        void SetFormula(int row, int col, const QString& formula);
        void SetFillIndex(int row, int col, int index);  // error 1004 outside 1..56
        void SetColumnWidth(int col, double characters);
        std::optional<double> ColumnWidth(int col) const;
        void SetColumnNumberFormat(int col, const QString& format);
        QString ColumnNumberFormat(int col) const;
        void SetAllFontSize(double size);  // Cells.Font.Size
        double DefaultFontSize() const { return fontSize_; }
        void AutoFitColumns() { autoFit_ = true; }
        bool AutoFit() const { return autoFit_; }
        int LastRow() const;
        int LastColumn() const;
        const std::map<std::pair<int, int>, Cell>& AllCells() const { return cells_; }

    private:
        QString name_;
        std::map<std::pair<int, int>, Cell> cells_;
        std::map<int, double> widths_;
        std::map<int, QString> columnFormats_;
        double fontSize_ = 11;
        bool autoFit_ = false;
    };

    explicit Workbook(int sheets = 1);  // error 1004 below 1

    int SheetCount() const { return int(sheets_.size()); }
    Sheet& Sheets(int index);  // 1-based; error 9 outside
    Sheet& ActiveSheet() { return sheets_.front(); }

    // Writes the .xlsx, replacing the file; error 1004 when it cannot be written.
    void SaveAs(const QString& path) const;

    // RGB (0xRRGGBB) of a palette index of the application's default palette (1..56).
    static quint32 PaletteColor(int index);

private:
    std::vector<Sheet> sheets_;
};

// Shows a workbook to the user: writes it into a new file in the temporary folder, named after
// `nombre`, and opens it with the desktop's default program (the launcher). Returns the file.
QString ShowWorkbook(const Workbook& libro, const QString& nombre);

}  // namespace vb
