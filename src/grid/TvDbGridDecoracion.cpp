/*
 * Decorates the rows already loaded in the grid: it numbers them, adds totals, sizes columns,
 * restores the navigation controls and paints headers and rows. The data goes from the cells
 * through currency sums back into the cells, so the page totals row must exist before
 * TotalizadorFinal reads the last row. Header texts link names to column positions, mostly through
 * IndexColGrid. The methods share the grid's current cell, since cell colours are set by first
 * moving to a row and column, and QuietMoves guards keep those moves from firing the grid's
 * events.
 */
#include "Conversions.h"
#include "FuncionesGenerales.h"
#include "Globales.h"
#include "ModErrores.h"
#include "StepRunner.h"
#include "Strings.h"
#include "TvDbGrid.h"
#include "VbColor.h"
#include "VbFont.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>

#include <charconv>

using vb::Trim;

namespace {

// The literal has its top bit set and does not fit a positive 32-bit integer, so the cast keeps
// the same bits as a negative value.
constexpr qint32 kFilaSombreada = qint32(0x8000000F);
constexpr qint32 kTotalPagina = 0xFFFF;

// Data rows and page totals pass true for miles, while the final total passes false.
QString formatoTotal(const QString& texto, bool miles) {
    bool separador = miles;
    short ancho = 0;
    return gFunciones->ValorATexto(FmtMoneda(texto, vb::Variant(2), separador, ancho));
}

// Every cell of a row but the fixed column, without firing the grid's move events.
void colorearFila(vb::FlexGrid& g, int fila, qint32 color) {
    vb::FlexGrid::QuietMoves quieto(g);
    g.SetRedraw(false);
    g.SetRow(fila);
    for (int c = 1; c < g.Cols(); ++c) {
        g.SetCol(c);
        g.SetCellBackColor(color);
    }
    // Drawing is on after this call, whatever it was before.
    g.SetRedraw(true);
}

}  // namespace

// Needs the page loaded and PaginaActual_ and PageSize_ set. Most steps run under ResumeNext, so a
// failure in one cell does not stop the numbering or the totals of the others.
void TvDbGrid::AsignarOrdinal() {
    vb::FlexGrid& g = *MSFlexGrid1;
    vb::FlexGrid::QuietMoves quieto(g);
    auto paso = [](const vb::Step& s) { vb::RunSteps({s}, vb::ResumeNext); };
    const QStringList nombres = vb::Split(pCamposTotalizar, QStringLiteral(","));
    const bool totales = !Trim(pCamposTotalizar).isEmpty() || nombres.size() > 1;
    std::vector<int> columna(size_t(qMax<qsizetype>(nombres.size(), 0)), 0);
    std::vector<vb::Currency> suma(columna.size(), vb::Currency{});
    if (totales) {
        // Column 0 is left out because it holds the ordinals. If two headers carry the same name,
        // the later column wins.
        for (int c = 1; c < g.Cols(); ++c)
            for (size_t k = 0; k < columna.size(); ++k)
                paso([&] {
                    if (gFunciones->ValorATexto(vb::Variant(nombres[qsizetype(k)]))
                            .compare(gFunciones->ValorATexto(vb::Variant(g.TextMatrix(0, c))),
                                     Qt::CaseInsensitive) == 0)
                        columna[k] = c;
                });
    }
    // Taken before any totals row is added, so the ordinals, the column width and the record label
    // count data rows only.
    const int datos = g.Rows() - 1;
    if (totales) {
        for (int r = 1; r < g.Rows(); ++r) {
            for (size_t k = 0; k < columna.size(); ++k) {
                paso([&] {
                    g.SetTextMatrix(
                        r, columna[k],
                        gFunciones->AlinearDerecha(formatoTotal(g.TextMatrix(r, columna[k]), true), 15));
                });
                // Reads the cell back after it was formatted, so the total adds up what the user
                // sees. Text that CCur cannot convert raises an error, the step is dropped and the
                // sum stays as it was.
                paso([&] {
                    suma[k] = vb::Currency::fromDouble(
                        suma[k].toDouble() +
                        vb::CCur(vb::Variant(Trim(g.TextMatrix(r, columna[k])))).toDouble());
                });
            }
        }
    }
    // The ordinals go into the grid's texts in one write: cell by cell they were a tenth of a page.
    paso([&] {
        std::vector<quint32> fines;
        fines.reserve(size_t(qMax(datos, 0)));
        // Page 3 with 50 rows a page starts from 100, so its first row is numbered 101.
        const long primero = long(PaginaActual_ - 1) * PageSize_;
        char cifras[24];
        // Room for every ordinal as long as the last one; the digits are written in place.
        const qsizetype largo = std::to_chars(cifras, cifras + sizeof cifras, primero + datos).ptr - cifras;
        QString textos(qsizetype(qMax(datos, 0)) * largo, Qt::Uninitialized);
        QChar* escrito = textos.data();
        for (int r = 1; r <= datos; ++r) {
            const char* fin = std::to_chars(cifras, cifras + sizeof cifras, primero + r).ptr;
            for (const char* c = cifras; c != fin; ++c) *escrito++ = QLatin1Char(*c);
            // Each entry is the offset where a row's digits end in the joined text. With 10 rows
            // on page 1 the offsets run 1, 2 ... 9, 11; the buffer had room for 20 characters and
            // is cut to 11.
            fines.push_back(quint32(escrito - textos.constData()));
        }
        textos.truncate(escrito - textos.constData());
        g.SetColumnTexts(0, 1, textos, fines);
    });
    // Rows 2, 4, 6 ... of the page are shaded by their parity, without moving the current cell
    // through every one of them.
    if (pColorIntercalado) paso([&] { g.SetAlternateRowBackColor(kFilaSombreada, g.Rows()); });
    if (totales) {
        paso([&] {
            // The new row becomes the last one, and the loop below finds it again as Rows() - 1.
            g.SetRows(g.Rows() + 1);
            g.SetRow(g.Rows() - 1);
        });
        for (size_t k = 0; k < columna.size(); ++k)
            paso([&] {
                g.SetTextMatrix(
                    g.Rows() - 1, columna[k],
                    gFunciones->AlinearDerecha(formatoTotal(vb::CStr(vb::Variant(suma[k])), true), 15));
                g.SetCol(columna[k]);
                g.SetCellBackColor(kTotalPagina);
            });
    }
    // Must follow the page totals, because it takes its operands from whatever row is last at this
    // moment.
    if (gTotalFinal) paso([&] { TotalizadorFinal(); });
    paso([&] {
        // Sized for the number after the last ordinal: page 2 of 50 with 49 rows gives 100, three
        // digits, plus one character of margin.
        const long ultimo = long(PaginaActual_ - 1) * PageSize_ + datos + 1;
        g.SetColWidth(0, int(anchoDeX(int(QString::number(ultimo).size()) + 1)));
    });
    paso([&] {
        // Keeps the current cell off the header row.
        if (g.Row() == 0) g.SetRow(1);
        g.setFocus();
    });
    // An empty result keeps one blank row to show the headers, and the totals rows are sums: neither
    // is a record to count.
    paso([&] { LblTotalReg->setText(QStringLiteral("Total Reg: %1").arg(CantRegistros_ == 0 ? 0 : datos)); });
}

void TvDbGrid::TotalizadorFinal() {
    vb::FlexGrid& g = *MSFlexGrid1;
    vb::FlexGrid::QuietMoves quieto(g);
    // Unlike the ResumeNext steps above, errors here go to ManejaError, and a step that reports
    // false ends the method.
    vb::Steps s([](const vb::VbError& e) { return ManejaError(e); });
    QStringList nombres;
    QStringList sumas;
    int t = 0;
    if (!s([&] {
            const QString lista = !gCamposSum.isEmpty()         ? gCamposSum
                                  : !pCamposTotalizar.isEmpty() ? pCamposTotalizar
                                                                : QStringLiteral("Importe");
            nombres = vb::Split(lista, QStringLiteral(","));
        }))
        return;
    // Operands are gathered in the order of the grid's columns, not of the name list. This matters
    // for "-" and "/": with 500 in column 3 and 200 in column 4 the result is 300, however the
    // names are listed.
    if (!s([&] {
            for (int c = 0; c < g.Cols(); ++c)
                for (const QString& n : nombres)
                    if (n.compare(g.TextMatrix(0, c), Qt::CaseInsensitive) == 0)
                        sumas << vb::CStr(
                            vb::Variant(gFunciones->TextoANumero(g.TextMatrix(g.Rows() - 1, c))));
        }))
        return;
    // These defaults are stored in the members, so they stay in force for later calls.
    if (!s([&] {
            if (gColorTot == 0) gColorTot = 0xFFFF00;
            if (gOperacion.isEmpty()) gOperacion = QStringLiteral("+");
            if (gColumnaTotalF.isEmpty()) gColumnaTotalF = g.TextMatrix(0, 2);
        }))
        return;
    if (!s([&] { t = IndexColGrid(gColumnaTotalF, &g); })) return;
    // A total column the grid does not show gets no total row.
    if (t <= 0 || t >= g.Cols()) return;
    if (!s([&] {
            g.SetRows(g.Rows() + 1);
            g.SetRow(g.Rows() - 1);
            g.SetCol(t);  // error 30010 when no column has that title
            g.SetCellBackColor(gColorTot);
        }))
        return;
    const int fila = g.Rows() - 1;
    for (const QString& suma : sumas) {
        if (!s([&] {
                const QString celda = g.TextMatrix(fila, t);
                // The first operand only seeds the empty cell, and this return ends the step, not
                // the loop. The rest are applied from left to right: 500, 200 and 50 with "-"
                // leave 250.
                if (celda.isEmpty()) {
                    g.SetTextMatrix(fila, t, vb::CStr(vb::Variant(gFunciones->TextoANumero(suma))));
                    return;
                }
                const vb::Currency x = gFunciones->TextoANumero(celda);
                const vb::Currency y = gFunciones->TextoANumero(suma);
                vb::Variant r;
                if (gOperacion == QLatin1String("+"))
                    r = vb::Variant(vb::Currency::fromDouble(x.toDouble() + y.toDouble()));
                else if (gOperacion == QLatin1String("-"))
                    r = vb::Variant(vb::Currency::fromDouble(x.toDouble() - y.toDouble()));
                else if (gOperacion == QLatin1String("*"))
                    r = vb::Variant(vb::Currency::fromDouble(x.toDouble() * y.toDouble()));
                else if (gOperacion == QLatin1String("/")) {
                    // Checked on the scaled integer before dividing, since dividing doubles by
                    // zero would not raise an error by itself.
                    if (y.scaled == 0) vb::Raise(vb::err::DivisionByZero, QStringLiteral("TvDbGrid"));
                    r = vb::Variant(x.toDouble() / y.toDouble());
                } else
                    return;
                g.SetTextMatrix(fila, t, vb::CStr(r));
            }))
            return;
    }
    // Formatting waits until all operands are applied, so the running value stays plain text for
    // TextoANumero.
    if (!s([&] { g.SetTextMatrix(fila, t, formatoTotal(g.TextMatrix(fila, t), false)); })) return;
    if (!s([&] {
            if (gLeyendaTot.isEmpty()) gLeyendaTot = QStringLiteral("Saldo");
            // The legend goes to the left of the total, or to the right when the total is in
            // column 1, which keeps it out of the ordinal column: 5 gives 4, 1 gives 2.
            const int c = t <= 1 ? t + 1 : t - 1;
            g.SetTextMatrix(fila, c, gLeyendaTot);
            g.SetCol(c);
            g.SetCellBackColor(gColorTot);
        }))
        return;
    s([&] {
        if (!gPintarFila) return;
        for (int c = 0; c < g.Cols(); ++c) {
            g.SetCol(c);
            g.SetCellBackColor(gColorTot);
        }
    });
}

// Returns the first match, ignoring case and outer spaces. When nothing matches it returns Cols(),
// one past the last column, so callers must test the result against Cols() before using it.
short TvDbGrid::IndexColGrid(const QString& Titulo, vb::FlexGrid* Grid) {
    for (int i = 0; i < Grid->Cols(); ++i)
        if (Trim(Grid->TextMatrix(0, i)).compare(Trim(Titulo), Qt::CaseInsensitive) == 0) return short(i);
    return short(Grid->Cols());
}

// Prefers the key stored with the row and falls back to the visible key column. Header rows, rows
// out of range and grids without that column give an empty text.
QString TvDbGrid::ClaveFila(int row) {
    vb::FlexGrid& g = *MSFlexGrid1;
    if (row < g.FixedRows() || row >= g.Rows()) return {};
    const QString oculta = g.RowKey(row);
    if (!oculta.isEmpty()) return oculta;
    const int c = IndexColGrid(PrimaryKey_, &g);
    return c < g.Cols() ? Trim(g.TextMatrix(row, c)) : QString();
}

void TvDbGrid::AjustarColumnas() {
    vb::FlexGrid& g = *MSFlexGrid1;
    for (int c = 1; c < g.Cols(); ++c) {
        vb::RunSteps({[&] {
                         const int n = g.MaxTextLength(c);
                         const double ancho = anchoDeX(n);
                         // Long texts are trimmed and short ones padded: a longest text of 20
                         // characters loses 600 from its computed width, one of 19 gains 500.
                         g.SetColWidth(c, int(n >= 20 ? ancho - 600 : ancho + 500));
                     }},
                     vb::ResumeNext);
    }
}

void TvDbGrid::RestaurarControles() {
    vb::FlexGrid& g = *MSFlexGrid1;
    vb::FlexGrid::QuietMoves quieto(g);
    if (CboRegistros->currentText().isEmpty() && PageSize_ == 0) {
        // Qt emits the index change from inside setCurrentIndex, so the flag is up just while
        // directly connected slots run.
        RestaurandoControles_ = true;
        CboRegistros->setCurrentIndex(0);
        RestaurandoControles_ = false;
    } else {
        CboRegistros->setEditText(QString::number(PageSize_));
    }
    if (PaginaElegida() == 0) {
        // The page is capped at the last one: on page 7 with only 3 pages left, page 3 is chosen.
        // With no pages nothing is selected.
        const qint32 p = UltimaPagina_ < PaginaActual_ ? UltimaPagina_ : PaginaActual_;
        if (p >= 1) {
            ListarPaginas(p);
            cboPagSelect_Click();
        }
    }
    if (CboFiltroCampo->currentText().isEmpty()) CboFiltroCampo->setCurrentIndex(0);
    // The sort column is found by its header: a reload or a new column choice may have moved it.
    if (!TituloOrden_.isEmpty() && OrdenSent_ != 0) {
        const int c = IndexColGrid(TituloOrden_, &g);
        if (c < g.Cols()) ColumnaOrden_ = short(c);
    }
    if (ColumnaOrden_ < g.Cols()) {
        g.SetRow(0);
        g.SetCol(ColumnaOrden_);
        if (OrdenSent_ == 1) g.SetCellBackColor(vb::RGB(217, 246, 210));
        if (OrdenSent_ == 2) g.SetCellBackColor(vb::RGB(238, 214, 238));
    }
    // A column of zero width is given room for twice its header's length.
    for (int c = 0; c < g.Cols(); ++c)
        if (g.ColWidth(c) == 0) g.SetColWidth(c, int(anchoDeX(2 * g.TextLength(0, c))));
}

void TvDbGrid::ConfigurarFlexGridModern() {
    vb::FlexGrid& g = *MSFlexGrid1;
    vb::FlexGrid::QuietMoves quieto(g);
    // Drawing off while the look changes: the colours reach the view in one pass.
    const bool dibujar = g.Redraw();
    g.SetRedraw(false);
    g.Appearance = 0;
    g.SetBorderStyle(0);
    g.setFont(vb::MakeFont(QStringLiteral("Segoe UI"), 9));
    g.GridLines = 1;
    g.GridLinesFixed = 1;
    g.SetGridColor(vb::RGB(220, 220, 220));
    g.SetGridColorFixed(vb::RGB(180, 180, 180));
    g.SetBackColor(vb::RGB(250, 250, 250));
    g.SetBackColorFixed(vb::RGB(230, 230, 230));
    g.SetForeColorFixed(vb::vbBlack);
    g.SetFixedRows(1);
    QFont cabecera = g.font();
    cabecera.setBold(true);
    g.horizontalHeader()->setFont(cabecera);
    g.horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    g.SetRow(0);
    for (int c = 0; c < g.Cols(); ++c) {
        g.SetCol(c);
        g.SetCellFontBold(true);
        g.SetCellAlignment(4);
    }
    g.SetBackColorSel(g.BackColor());
    g.SetForeColorSel(g.ForeColor());
    g.FocusRect = 0;
    g.HighLight = 1;
    g.ScrollTrack = 0;
    g.SetRowHeightMin(300);
    g.ScrollTrack = 0;
    g.SetBackColorSel(vb::RGB(200, 220, 255));
    g.SetForeColorSel(vb::vbBlack);
    // The header loop left the current cell in row 0; this moves it to the first row below, if
    // there is one.
    if (g.Rows() > 1) g.SetRow(1);
    g.SetRedraw(dibujar);
}

void TvDbGrid::PintarFila(int fila) {
    colorearFila(*MSFlexGrid1, fila, 0xC0C0C0);
}

// Applies a fixed colour to the row; the colours it had before PintarFila are not remembered.
void TvDbGrid::DespintarFila(int fila) {
    colorearFila(*MSFlexGrid1, fila, 0xFFFFFF);
}
