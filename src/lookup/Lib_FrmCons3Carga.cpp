// The list dialog's loading: the statement's rows into columns, filter boxes and rows, the server
// re-query of a filter box (F5), the new search and the re-query ordered by a date column.
#include "Cfg.h"
#include "Conversions.h"
#include "DialogService.h"
#include "EstiloFormularios.h"
#include "Globales.h"
#include "Lib_FrmCons3.h"
#include "LiteralesSQL.h"
#include "ModConsultas.h"
#include "ModErrores.h"
#include "StepRunner.h"
#include "Strings.h"
#include "VbKeys.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSet>

namespace {

// ADO's error for a field name the recordset does not have. Leer uses it to notice a statement
// without stock columns.
constexpr long kErrItemNoEncontrado = 3265;

bool contiene(const QString& texto, const QString& parte) {
    return vb::InStr(texto, parte, vb::vbTextCompare) > 0;
}

bool igual(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Form_Load and Leer share this handler, so errors from both are reported under the same routine
// name.
int manejaFormLoad(const vb::VbError& e) {
    return ManejaError(e, vb::Variant(kBotonesError), vb::Variant(QStringLiteral("FORM_LOAD")));
}

// A stock value as Currency; an empty text (a Null field) counts as 0.
vb::Currency moneda(const QString& texto) {
    // The blank test comes first because converting an empty text to Currency is a type mismatch
    // in VB.
    return vb::Trim(texto).isEmpty() ? vb::Currency{} : vb::CCur(vb::Variant(texto));
}

}  // namespace

// Runs at the first load and again for each re-query: F5 in a filter box, CmdNueva_Click and
// OrdenarPorFecha change sql and call it. It rebuilds columns and rows from whatever sql holds.
void Lib_FrmCons3::Form_Load() {
    vb::Steps paso(manejaFormLoad);
    // Looks at the whole statement, so a mention of "articulos" outside the FROM counts too. It
    // turns on the stock colours in Leer and the F12 report.
    paso([&] { EsConsultaArticulos = contiene(sql, QStringLiteral("articulos")); });
    paso([&] {
        Valores = std::make_shared<vb::Collection>();
        Cantidades = std::make_shared<vb::Collection>();
    });
    paso([&] {
        ListView1->ListItems().Clear();
        QFont f = ListView1->font();
        f.setBold(true);
        f.setPointSize(10);
        ListView1->setFont(f);
    });
    // No statement means the caller listed the options itself: the form is only finished, and the
    // steps that need a query are skipped.
    paso([&] {
        if (!vb::Trim(sql).isEmpty()) return vb::Flow::Next;
        gFunciones->PrepararFormulario(this, false);
        return vb::Flow::Exit;
    });
    if (paso.left()) {
        if (paso.failed()) AplicarEstiloForm(this, true, -1);
        return;
    }
    // The trailing blank lets the next step find the end of a table name that closes the
    // statement.
    paso([&] { sql += QStringLiteral(" "); });
    paso([&] {
        // The statement's own FROM, not a subquery's in the select list.
        const int p = PosicionPalabraPropia(sql, QStringLiteral("from")) + 1;
        // In "select * from VT_CLIENTES " p is 10. The search starts at 15, past "from" and its
        // blank, and finds the blank at 26. Mid then takes 12 characters from 14, and Trim leaves
        // the name.
        const int blanco = vb::InStr(p + 5, sql, QStringLiteral(" "));
        TablaConsulta_ = vb::Trim(vb::Mid(sql, p + 4, blanco - (p + 4)));
    });
    paso([&] {
        // SqlInicial_ is set by the first load only, so CmdNueva_Click can return to it after
        // filters have changed sql.
        if (SqlInicial_.isEmpty()) SqlInicial_ = sql;
        SqlBase_ = sql;
    });
    paso([&] {
        QString sentencia = sql;
        Base().AbrirRecordset(sentencia, rsConsulta, nullptr, 0, 1, -1, true);
    });
    paso([&] { ListView1->SetCheckboxes(CheckBoxes); });
    // Columns come before rows, because Leer fills one sub-item per column, and both read the
    // recordset that a later step closes.
    paso([&] { Encolumnar(); });
    paso([&] { Leer(1, 0); });
    // OrdenarPorFecha sets OrdenarPorLwv to false, so the order given by the server is kept here.
    paso([&] { ListView1->SetSorted(OrdenarPorLwv); });
    paso([&] {
        // The platform's list leaves its first row chosen once filled: Enter takes it, and an arrow
        // into a list of one row does not leave that row unchosen.
        vb::ListItems filas = ListView1->ListItems();
        if (filas.Count() > 0 && ListView1->SelectedItem().IsNothing())
            ListView1->SetSelectedItem(filas.Item(1));
    });
    // The text goes in after the rows, so there is something to search by then.
    paso([&] {
        if (!vb::Trim(FiltroInicial).isEmpty()) CmbSearch[0]->setEditText(vb::Trim(FiltroInicial));
    });
    paso([&] {
        Base().CierraRecordset(rsConsulta);
        rsConsulta.reset();
    });
    // The remembered widths must be in place before CalcularAncho adds them up.
    paso([&] { LeerAnchosColumnas(); });
    paso([&] { CalcularAncho(); });
    paso([&] { gFunciones->PrepararFormulario(this, false); });
    if (paso.failed()) AplicarEstiloForm(this, true, -1);
}

// Makes one column and one filter box per field of the open recordset. Errors are shown here and
// not passed on, so Form_Load carries on with the columns made so far.
void Lib_FrmCons3::Encolumnar() {
    try {
        vb::ColumnHeaders cabeceras = ListView1->ColumnHeaders();
        cabeceras.Clear();
        if (!rsConsulta) vb::Raise(vb::err::ObjectNotSet, QStringLiteral("Encolumnar"));
        auto& campos = rsConsulta->Fields();
        const bool articulos = contiene(sql, QStringLiteral("V_MA_ARTICULOS")) ||
                               contiene(sql, QStringLiteral("STK_MA_ARTICULOS"));
        for (int i = 0; i < campos.Count(); ++i) {
            vb::ado::Field& campo = campos.Item(i);
            // The width is counted in characters: the field's defined size, 12 for ADO's currency
            // and numeric types (6 and 131), and 60 at most. A text field of 200 gets 60.
            double w = double(campo.DefinedSize());
            if (campo.Type() == 6 || campo.Type() == 131) w = 12;
            // Box 0 is used without loading it; the others are loaded as the fields need them.
            if (i > 0) CargarFiltro(i);
            // Keeps the real field name, since the title may be replaced below. The F5 filter
            // builds its condition from this Tag.
            CmbSearch[size_t(i)]->setProperty("Tag", campo.Name());
            CmbSearch[size_t(i)]->setVisible(true);
            if (w >= 60) w = 60;
            QString texto = campo.Name();
            if (articulos) {
                // In article lists the fields PRECIO1 to PRECIO8 take their titles from the
                // configuration.
                for (int k = 1; k <= 8; ++k) {
                    if (igual(texto, QStringLiteral("PRECIO") + QString::number(k))) {
                        QString aux;
                        texto = Cfg(QStringLiteral("NOM_PCLASE") + QString::number(k), aux,
                                    QStringLiteral("DATOS"));
                        break;
                    }
                }
            } else if (igual(ValoresDefault, QStringLiteral("@10"))) {
                // Added after the limit of 60, so such a column can reach 70 characters.
                w += 10;
            }
            // The count becomes a width by measuring that many X characters: 12 gives the width of
            // twelve.
            cabeceras.Add(QString(), texto, float(TextWidth(vb::String(long(w), QChar(u'X')))));
        }
        // Boxes left over from an earlier statement with more fields are hidden, not removed. Box
        // 0 stays visible.
        for (size_t i = size_t(campos.Count()); i < CmbSearch.size(); ++i)
            if (i > 0) CmbSearch[i]->setVisible(false);
    } catch (const vb::VbError& e) {
        vb::Dialogs().MsgBox(e.Description, vb::vbOKOnly);
    }
}

// Fills the list from the recordset, one row per record, with check marks and stock colours. It
// expects the columns from Encolumnar and ignores both parameters.
void Lib_FrmCons3::Leer(long, int) {
    // A statement that did not open has been reported by the opener: the list stays empty.
    if (!RecordsetAbierto(rsConsulta)) return;
    bool sinColumnasStock = false;
    // A missing field only raises the flag and the reading goes on. Other errors go to the form's
    // usual handler.
    vb::Steps paso([&](const vb::VbError& e) {
        if (e.Number == kErrItemNoEncontrado) {
            sinColumnasStock = true;
            return vb::kAnswerIgnore;
        }
        return manejaFormLoad(e);
    });
    vb::ado::Recordset& rs = *rsConsulta;
    bool bof = false;
    // Just after opening, Bof is true only when the result has no rows.
    paso([&] { bof = rs.Bof(); });
    if (bof || paso.left()) return;
    const bool colorear = igual(MuestraStock, QStringLiteral("SI"));
    // The codes to pre-check stand between bars; a row is checked by its whole code, and an empty
    // code never is.
    QSet<QString> codigosMarcados;
    // "A1||b2" gives the two codes A1 and B2. Capitals on both sides make the later comparison
    // ignore case.
    for (const QString& codigo : ValoresDefault.split(QLatin1Char('|')))
        if (!vb::Trim(codigo).isEmpty()) codigosMarcados.insert(vb::Trim(codigo).toUpper());
    vb::ListItems filas = ListView1->ListItems();
    const int nCampos = rs.Fields().Count();
    while (!paso.left() && !rs.Eof()) {
        vb::Variant color;
        if (EsConsultaArticulos) {
            // Cleared for each row, because the handler may have raised it while reading the row
            // before.
            sinColumnasStock = false;
            vb::Currency pp{};
            vb::Currency s{};
            paso([&] {
                pp = moneda(gFunciones->ValorATexto(rs.Fields(QStringLiteral("PUNTOPEDIDO")).Value()));
            });
            paso([&] { s = moneda(gFunciones->ValorATexto(rs.Fields(QStringLiteral("Stock")).Value())); });
            const vb::Currency cero{};
            // With an order point of 10, a stock of 12 gets StkNivel2, 7 gets StkNivel3 and
            // exactly 10 gets StkNivel4. With an order point of 0, a positive stock gets StkNivel1
            // and the rest StkNivel4.
            if (pp.scaled == cero.scaled && s.scaled > 0)
                color = StkNivel1;
            else if (pp.scaled > 0 && s.scaled > pp.scaled)
                color = StkNivel2;
            else if (pp.scaled > 0 && s.scaled < pp.scaled)
                color = StkNivel3;
            else
                color = StkNivel4;
            // Without both stock fields the levels mean nothing: the empty colour makes pintar
            // false below.
            if (sinColumnasStock) color = vb::Variant(QString());
        }
        vb::ListItem fila;
        paso([&] { fila = filas.Add(); });
        if (paso.left()) return;
        paso([&] { fila.SetText(vb::Trim(gFunciones->ValorATexto(rs.Fields(0).Value()))); });
        paso([&] {
            if (!CheckBoxes) return;
            // CampoDevuelto is looked up here as a field name. If the recordset lacks it, the
            // handler ignores the error and the row stays unchecked.
            const vb::Variant v = rs.Fields(CampoDevuelto).Value();
            if (v.isNull()) return;
            if (codigosMarcados.contains(vb::Trim(gFunciones->ValorATexto(v)).toUpper()))
                fila.SetChecked(true);
        });
        const bool pintar = colorear && EsConsultaArticulos && !vb::Trim(vb::CStr(color)).isEmpty();
        // Field 0 is already the row's text, so the sub-items start at 1.
        for (int i = 1; i < nCampos && !paso.left(); ++i) {
            paso([&] {
                fila.SetSubItems(i,
                                 gFunciones->FormatearCodigo(gFunciones->ValorATexto(rs.Fields(i).Value())));
            });
            if (!pintar) continue;
            try {
                const qint32 c = qint32(vb::CLng(color));
                fila.SetBold(true);
                fila.SetForeColor(c);
                // Each sub-item has its own colour and weight, so painting the row alone would not
                // reach them.
                fila.SetSubItemForeColor(i, c);
                fila.SetSubItemBold(i, true);
            } catch (const vb::VbError&) {
                // A colour that cannot be used leaves the row as it is.
            }
        }
        paso([&] { rs.MoveNext(); });
    }
}

// Arrow and page keys move from the box to the list. F5 adds the typed text to the statement as a
// condition and loads again.
void Lib_FrmCons3::CmbSearch_KeyDown(int Index, int& KeyCode, int) {
    QComboBox* caja = CmbSearch[size_t(Index)];
    vb::Steps paso(vb::ResumeNext);
    if (KeyCode == vb::vbKeyDown || KeyCode == vb::vbKeyUp || KeyCode == vb::vbKeyPageDown ||
        KeyCode == vb::vbKeyPageUp) {
        paso([&] {
            // A copy is passed, so ListView1_KeyDown cannot clear this event's own KeyCode.
            int tecla = KeyCode;
            ListView1_KeyDown(tecla, 0);
        });
        paso([&] { ListView1->setFocus(); });
        return;
    }
    if (KeyCode != vb::vbKeyF5) return;
    // Options the caller listed have no query to filter: a re-query would only lose them.
    if (vb::Trim(sql).isEmpty()) return;
    const QString tag = caja->property("Tag").toString();
    paso([&] { SqlOrden.clear(); });
    // Only the statement's own clauses count: a subquery's, inside parentheses, stays where it is.
    paso([&] {
        // The clauses that must follow the new condition are cut off here and put back after it.
        const int p = PosicionPalabraPropia(sql, QStringLiteral("order by"));
        if (p < 0) return;
        SqlOrden = sql.mid(p);
        SqlBase_ = sql.left(p);
    });
    paso([&] {
        const int p = PosicionPalabraPropia(sql, QStringLiteral("group by"));
        if (p < 0) return;
        const QString g = sql.mid(p);
        // A GROUP BY stands before the ORDER BY, so its tail holds both. For "group by A order by
        // B" this replaces the "order by B" found above with the whole text, and SqlBase_ ends
        // before the GROUP BY.
        if (!vb::Trim(g).isEmpty()) SqlOrden = g;
        SqlBase_ = sql.left(p);
    });
    QString prefijo;
    // Qualifies the field with the article table the statement already uses. If both names appear,
    // v_ma_articulos wins because it is tested last.
    paso([&] {
        if (contiene(SqlBase_, QStringLiteral("stk_ma_articulos.")))
            prefijo = QStringLiteral("stk_ma_articulos.");
        if (contiene(SqlBase_, QStringLiteral("v_ma_articulos.")))
            prefijo = QStringLiteral("v_ma_articulos.");
    });
    QString union_;
    paso([&] {
        union_ = TienePalabraPropia(sql, QStringLiteral("where")) ? QStringLiteral(" and ")
                                                                  : QStringLiteral(" where ");
    });
    paso([&] {
        // The typed text goes inside a quoted literal: its quotes are doubled. A typed "%" or "_"
        // means itself; only the blanks (contains mode) and "*" (starts-with mode) are wildcards.
        const QString escrito = literales_sql::PatronLiteral(
            vb::Replace(caja->currentText(), QStringLiteral("'"), QStringLiteral("''")));
        // Typing "pin roj" gives like '%pin%roj%' in contains mode, and "pin*roj" gives like
        // 'pin%roj%' otherwise. The wildcards are put in after PatronLiteral, so they are not
        // treated as typed characters.
        if (CfgUsaConsultaLIKE) {
            const QString texto = vb::Replace(escrito, QStringLiteral(" "), QStringLiteral("%"));
            sql = SqlBase_ + union_ + prefijo + tag + QStringLiteral(" like '%") + texto +
                  QStringLiteral("%' ") + SqlOrden;
        } else {
            const QString texto = vb::Replace(escrito, QStringLiteral("*"), QStringLiteral("%"));
            sql = SqlBase_ + union_ + prefijo + tag + QStringLiteral(" like '") + texto +
                  QStringLiteral("%' ") + SqlOrden;
        }
    });
    // The typed text is now part of sql, so the box is emptied for the next filter. Filters add
    // up: a second F5 narrows the result of the first.
    paso([&] { caja->setEditText(QString()); });
    paso([&] { SqlBase_ = sql; });
    paso([&] { Form_Load(); });
}

// Drops the conditions added with F5 by going back to the statement of the first load.
void Lib_FrmCons3::CmdNueva_Click() {
    sql = SqlInicial_;
    Form_Load();
    CmbSearch[0]->setFocus();
}

// Re-queries ordered by the clicked column, whose title is used as the name in the ORDER BY. A
// statement that already contains "order" is loaded again as it stands.
void Lib_FrmCons3::OrdenarPorFecha(const QString& Cual) {
    if (vb::Trim(sql).isEmpty()) return;  // listed options: the list's own sort is all there is
    const QString copia = sql;
    if (!contiene(sql, QStringLiteral("order"))) {
        // The list's own sort has to be off before the reload, or it would rearrange the rows the
        // server has ordered.
        ListView1->SetSorted(false);
        ListView1->SetSortKey(0);
        OrdenarPorLwv = false;
        sql += QStringLiteral(" order by ") + Cual;
        if (igual(Cual, QStringLiteral("fechahorafinromaneo"))) sql += QStringLiteral(" desc ");
    }
    Form_Load();
    // Takes the added ORDER BY out again. If it stayed, the next click on a date column would find
    // "order" in sql and not add its own.
    sql = copia;
}
