// The list dialog's user actions: search as you type, column sort, list keys, accept, cancel,
// mark, the new-record launch and the missing-stock report.
#include "Conversions.h"
#include "DateTime.h"
#include "DialogService.h"
#include "Format.h"
#include "Globales.h"
#include "Lib_FrmCons3.h"
#include "MenuExes.h"
#include "ModErrores.h"
#include "Regional.h"
#include "SessionValues.h"
#include "StepRunner.h"
#include "Strings.h"
#include "VbKeys.h"

#include <QComboBox>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// InStr gives a 1-based position and 0 for no match, so anything above 0 means the part occurs
// somewhere in the text.
bool contiene(const QString& texto, const QString& parte) {
    return vb::InStr(texto, parte, vb::vbTextCompare) > 0;
}

// Compares whole texts without trimming: callers whose names may carry blanks trim both sides
// first.
bool igual(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The returned handler keeps only the pointer to rutina, so pass a string literal, which lives as
// long as the program. The answer of ManejaError goes back to the Steps object that ran the failed
// step.
vb::ErrorHandler manejador(const char* rutina) {
    return [rutina](const vb::VbError& e) {
        return ManejaError(e, vb::Variant(kBotonesError), vb::Variant(QString::fromLatin1(rutina)));
    };
}

// The suite's maintenance programs that "N&uevo" starts (deployment names).
const QString kProgramaTablas = QStringLiteral("vqTablasGenerales");
// Customers and suppliers share this program; CmdNuevo_Click tells them apart with the parameter
// "1" or "0".
const QString kProgramaClientes = QStringLiteral("vqClientesProveedores");
const QString kProgramaTecnicos = QStringLiteral("vqTecnicos");
const QString kProgramaVendedores = QStringLiteral("vqVendedores");
const QString kProgramaArticulos = QStringLiteral("vqArticulos");

// Doubles the single quotes but adds none around the text: D'ORO gives D''ORO, and the statement
// supplies the outer pair.
QString comillas(const QString& texto) {
    return vb::Replace(texto, QStringLiteral("'"), QStringLiteral("''"));
}

// What a key pressed on the list types into the filter box: letters (as capitals), digits from
// either row of the keyboard, the keypad's signs and the blank. Function, Windows and other keys
// type nothing.
QString textoDeTecla(int keyCode) {
    // The key codes of letters and main-row digits equal their character codes, capitals for the
    // letters, so they convert directly.
    if ((keyCode >= '0' && keyCode <= '9') || (keyCode >= 'A' && keyCode <= 'Z') || keyCode == vb::vbKeySpace)
        return QString(QChar(keyCode));
    // The keypad digits have consecutive codes: vbKeyNumpad0 + 7 becomes '0' + 7, the character
    // "7".
    if (keyCode >= vb::vbKeyNumpad0 && keyCode <= vb::vbKeyNumpad0 + 9)
        return QString(QChar('0' + keyCode - vb::vbKeyNumpad0));
    switch (keyCode) {
        case vb::vbKeyMultiply:
            return QStringLiteral("*");
        case vb::vbKeyAdd:
            return QStringLiteral("+");
        case vb::vbKeySubtract:
            return QStringLiteral("-");
        case vb::vbKeyDivide:
            return QStringLiteral("/");
        // The keypad's decimal key types the regional separator, whatever sign is printed on it.
        case vb::vbKeyDecimal:
            return QString(vb::Regional().decimalSeparator);
        default:
            return QString();
    }
}

// A quantity read with the regional separators ("1.234,5" under a decimal comma). A lone thousands
// separator where no group of thousands can stand ("12.5", the keypad's point) is the decimal
// separator the user meant. Nothing when the text is not a number.
std::optional<double> leerCantidad(const QString& texto) {
    const vb::RegionalSettings& r = vb::Regional();
    QString t = vb::Trim(texto);
    // Only a text with one thousands separator and no decimal one is ambiguous. "1.234.567" has
    // two and goes to the parser untouched.
    if (!t.contains(r.decimalSeparator) && t.count(r.thousandsSeparator) == 1) {
        const int separador = int(t.indexOf(r.thousandsSeparator));
        int enteros = 0;
        for (int i = separador - 1; i >= 0 && t.at(i).isDigit(); --i) ++enteros;
        int decimales = 0;
        for (int i = separador + 1; i < t.size() && t.at(i).isDigit(); ++i) ++decimales;
        // With a point for thousands, "1.234" has 1 digit before, 3 after and ends there (1 + 4 =
        // 5 characters), so it stays 1234. "12.5" has 1 digit after and "1234.567" has 4 before:
        // neither is a group, and the point becomes the decimal separator.
        const bool grupo = enteros >= 1 && enteros <= 3 && decimales == 3 && separador + 4 == t.size();
        if (!grupo) t[separador] = r.decimalSeparator;
    }
    const std::optional<double> n = vb::ParseNumber(t);
    // Infinity and NaN count as no number, so they cannot reach a cell or the sums made on it.
    if (!n || !std::isfinite(*n)) return std::nullopt;
    return n;
}

// Writes at least one whole digit and two decimals. Both ways of changing a quantity in
// ListView1_KeyDown store it through here, so the cells keep one format.
QString escribirCantidad(double cantidad) {
    return vb::Format(vb::Variant(cantidad), QStringLiteral("########0.00"));
}

}  // namespace

// Takes the 1-based column number that IndiceColumna returns. Column 1 is the row's own text and
// column 3 is sub-item 2, hence the c - 1.
QString Lib_FrmCons3::ValorColumna(const vb::ListItem& item, int c) {
    return c == 1 ? item.Text() : item.SubItems(c - 1);
}

// Returns the 1-based position of the first column with this title, or 0 when there is none or the
// list raises an error. It matches the title on show, not the field name, so a price column
// retitled by Encolumnar is found under its new title.
int Lib_FrmCons3::IndiceColumna(const QString& Columna) {
    try {
        vb::ColumnHeaders cabeceras = ListView1->ColumnHeaders();
        for (int i = 1; i <= cabeceras.Count(); ++i)
            if (igual(vb::Trim(cabeceras.Item(i).Text()), vb::Trim(Columna))) return i;
    } catch (const vb::VbError&) {
    }
    return 0;
}

// Returns the index of the first row whose cell starts with the value, ignoring case, or 0. Clave
// counts from 0: 0 is the row's text, 2 is sub-item 2. An empty value has length 0 and so matches
// the first row.
long Lib_FrmCons3::Busqueda(int Clave, const QString& QueValor) {
    try {
        const QString buscado = vb::Trim(QueValor);
        const int n = vb::Len(buscado);
        vb::ListItems filas = ListView1->ListItems();
        for (int i = 1; i <= filas.Count(); ++i) {
            vb::ListItem fila = filas.Item(i);
            const QString texto = vb::Trim(Clave < 1 ? fila.Text() : fila.SubItems(Clave));
            if (vb::Left(texto, n).compare(buscado, Qt::CaseInsensitive) == 0) return fila.Index();
        }
    } catch (const vb::VbError&) {
    }
    return 0;
}

// The box's index serves as the search key, since box 0 stands over the row's text and box n over
// sub-item n. A search that fails or finds nothing leaves n at 0, and the current selection stays.
void Lib_FrmCons3::CmbSearch_Change(int Index) {
    vb::Steps paso(vb::ResumeNext);
    int clave = 0;
    QString valor;
    long n = 0;
    paso([&] {
        clave = int(gFunciones->TextoAEntero(QString::number(Index)));
        valor = vb::Trim(CmbSearch[size_t(Index)]->currentText());
    });
    paso([&] { n = Busqueda(clave, valor); });
    paso([&] {
        if (n == 0) return;
        vb::ListItem fila = ListView1->ListItems().Item(int(n));
        ListView1->SetSelectedItem(fila);
        fila.EnsureVisible();
    });
}

void Lib_FrmCons3::ListView1_ColumnClick(int columnIndex) {
    vb::Steps paso(vb::ResumeNext);
    QString texto;
    // Column numbers start at 1 but sort keys at 0, so a click on column 3 sorts by key 2.
    paso([&] {
        ListView1->SetSorted(true);
        ListView1->SetSortKey(columnIndex - 1);
    });
    // The direction flips at each click, also when the click lands on another column than the last
    // one.
    paso([&] {
        ListView1->SetSortOrder(ListView1->SortOrder() == vb::lvwAscending ? vb::lvwDescending
                                                                           : vb::lvwAscending);
    });
    // A title containing either word sends the column to OrdenarPorFecha, which orders in the
    // query. This step must stay last: OrdenarPorFecha can switch off the list's own sort, which
    // the first step has just switched on.
    paso([&] {
        texto = ListView1->ColumnHeaders().Item(columnIndex).Text();
        if (contiene(texto, QStringLiteral("fecha")) || contiene(texto, QStringLiteral("VENCIMIENTO")))
            OrdenarPorFecha(texto);
    });
}

// The order of the tests matters: keys with a meaning of their own are taken first, and what is
// left may be text for the filter box. Setting KeyCode to 0 marks a key as spent.
void Lib_FrmCons3::ListView1_KeyDown(int& KeyCode, int Shift) {
    vb::Steps paso(manejador("ListView1_KeyDown"));
    // SubItems counts one less than IndiceColumna: a quantity in column 4 is sub-item 3.
    auto columnaCantidad = [&] { return IndiceColumna(QStringLiteral("Cantidad")) - 1; };
    // With check boxes the blank is left to the list. Without this test textoDeTecla would type it
    // into the filter box.
    if (KeyCode == vb::vbKeySpace && CheckBoxes) return;
    if (KeyCode == vb::vbKeyReturn) {
        paso([&] { CmdAceptar_Click(); });
        return;
    }
    // Shift+Insert asks for the whole quantity, offering the present one as the default. Shift
    // must be the only modifier held.
    if (KeyCode == vb::vbKeyInsert && Shift == vb::vbShiftMask && UsaCantidades) {
        int c = 0;
        QString respuesta;
        paso([&] { c = columnaCantidad(); });
        paso([&] {
            vb::ListItem fila = ListView1->SelectedItem();
            // With no row chosen the error goes to the handler and respuesta stays empty, so the
            // test after this step ends the routine.
            if (fila.IsNothing()) vb::Raise(vb::err::ObjectNotSet, QStringLiteral("ListView1_KeyDown"));
            respuesta = vb::Dialogs().InputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                               QStringLiteral("Carga de Datos"), fila.SubItems(c));
        });
        // A cancelled box answers an empty text: the row stays as it was.
        if (vb::Trim(respuesta).isEmpty()) return;
        const std::optional<double> cantidad = leerCantidad(respuesta);
        if (!cantidad) {
            vb::Dialogs().MsgBox(QStringLiteral("La cantidad \"") + vb::Trim(respuesta) +
                                     QStringLiteral("\" no es un número válido."),
                                 vb::vbExclamation, QStringLiteral("Aviso al Operador"));
            return;
        }
        // The row is also checked, because in check box mode CmdAceptar_Click returns checked rows
        // only.
        paso([&] {
            vb::ListItem fila = ListView1->SelectedItem();
            fila.SetSubItems(c, escribirCantidad(*cantidad));
            fila.SetChecked(true);
        });
        return;
    }
    // Without Shift, Insert adds 1 to the quantity and Delete takes 1 away.
    if ((KeyCode == vb::vbKeyInsert || KeyCode == vb::vbKeyDelete) && Shift == 0 && UsaCantidades) {
        const bool sumar = KeyCode == vb::vbKeyInsert;
        paso([&] {
            vb::ListItem fila = ListView1->SelectedItem();
            if (fila.IsNothing()) vb::Raise(vb::err::ObjectNotSet, QStringLiteral("ListView1_KeyDown"));
            const int c = columnaCantidad();
            // A cell that holds no number counts from 0.
            const double v = leerCantidad(fila.SubItems(c)).value_or(0) + (sumar ? 1 : -1);
            if (sumar) {
                fila.SetSubItems(c, escribirCantidad(v));
                fila.SetChecked(true);
            } else {
                // Delete never writes below zero: 0.5 - 1 = -0.5 is stored as 0 and the row loses
                // its check. From 3 it goes to 2 and the check stays as it was.
                fila.SetSubItems(c, escribirCantidad(std::max(v, 0.0)));
                if (v <= 0) fila.SetChecked(false);
            }
        });
        return;
    }
    // A key typed into the filter box is spent there: the list's own type-ahead would move the row
    // the box's search just chose to the next one that starts alike.
    if (KeyCode == vb::vbKeyBack) {
        paso([&] {
            QComboBox* caja = CmbSearch.at(size_t(FiltroActual));
            // An empty box chops 0 characters, so Backspace there only moves the focus.
            caja->setEditText(caja->currentText().chopped(caja->currentText().isEmpty() ? 0 : 1));
            caja->setFocus();
        });
        KeyCode = 0;
        return;
    }
    const QString texto = textoDeTecla(KeyCode);
    // Arrows, page and function keys give no text, so they leave here with KeyCode intact for the
    // list to handle.
    if (texto.isEmpty()) return;
    paso([&] {
        QComboBox* caja = CmbSearch.at(size_t(FiltroActual));
        caja->setEditText(caja->currentText() + texto);
        caja->setFocus();
    });
    KeyCode = 0;
}

// With check boxes, each checked row adds its CampoDevuelto value to Valores. Without them, the
// selected row fills Valores with the columns named in CmpsDevueltos and ValorDevuelto with one
// value. The dialog is hidden, not destroyed, so the host can still read the results.
void Lib_FrmCons3::CmdAceptar_Click() {
    vb::Steps paso(manejador("CmdAceptar_Click"));
    QString v;
    vb::ListItems filas = ListView1->ListItems();
    if (CheckBoxes) {
        paso([&] {
            // A caller that named no field gets the first column.
            if (CampoDevuelto.isEmpty()) CampoDevuelto = ListView1->ColumnHeaders().Item(1).Text();
        });
        // The loop also stops when the error handler's answer ends the routine.
        for (int i = 1; i <= filas.Count() && !paso.left(); ++i) {
            paso([&] {
                vb::ListItem fila = filas.Item(i);
                if (!fila.Checked()) return;
                const int c = IndiceColumna(CampoDevuelto);
                // An unknown column adds nothing for the row, unlike the single-row mode below,
                // which keeps an empty place for it.
                if (c < 1) return;
                // Form_Load creates the collection and cmdCancelar_Click drops it, so it may be
                // missing here.
                if (!Valores) Valores = std::make_shared<vb::Collection>();
                Valores->Add(vb::Variant(ValorColumna(fila, c)));
            });
        }
    } else {
        vb::ListItem fila = ListView1->SelectedItem();
        // With no row selected nothing is stored, yet the dialog still closes.
        if (!fila.IsNothing()) {
            paso([&] {
                if (!CmpsDevueltos) return;
                // One value per requested column, in its place: a host reads them by position, so a
                // column the list lacks returns an empty value, not its neighbour's.
                for (const vb::Variant& nombre : *CmpsDevueltos) {
                    const int c = IndiceColumna(nombre.toString());
                    v = c >= 1 ? ValorColumna(fila, c) : QString();
                    if (!Valores) Valores = std::make_shared<vb::Collection>();
                    Valores->Add(vb::Variant(v));
                }
            });
            paso([&] {
                // When CampoDevuelto is blank, v keeps the last value read in the step before.
                // With CmpsDevueltos naming two columns, ValorDevuelto then receives the second
                // one's value.
                if (vb::Trim(CampoDevuelto).isEmpty()) return;
                const int c = IndiceColumna(CampoDevuelto);
                v = c >= 1 ? ValorColumna(fila, c) : QString();
            });
            paso([&] { ValorDevuelto = vb::Variant(v); });
        }
    }
    // After a failed step the dialog stays open, so the host does not take a partial result for an
    // accepted one.
    if (paso.failed()) return;
    hide();
}

// Clears both results before hiding, so no value of an earlier choice reaches the host.
// CmpsDevueltos goes too: a host that wants several columns must set it again before the next use.
void Lib_FrmCons3::cmdCancelar_Click() {
    ValorDevuelto = vb::Variant(QString());
    CmpsDevueltos.reset();
    Valores.reset();
    hide();
}

// Inverts each row's check instead of setting them all: with rows 1 and 3 of four checked, 2 and 4
// end up checked.
void Lib_FrmCons3::cmdTodos_Click() {
    vb::ListItems filas = ListView1->ListItems();
    for (int i = 1; i <= filas.Count(); ++i) {
        vb::ListItem fila = filas.Item(i);
        fila.SetChecked(!fila.Checked());
    }
}

void Lib_FrmCons3::CmdNuevo_Click() {
    vb::Steps paso(vb::ResumeNext);
    paso([&] {
        const QString t = vb::Trim(TablaConsulta_);
        // A table without a case of its own opens in the general tables program, which receives
        // the table's name as its parameter.
        QString programa = kProgramaTablas;
        QString parametro = TablaConsulta_;
        if (igual(t, QStringLiteral("VT_CLIENTES"))) {
            programa = kProgramaClientes;
            parametro = QStringLiteral("1");
        } else if (igual(t, QStringLiteral("VT_PROVEEDORES"))) {
            programa = kProgramaClientes;
            parametro = QStringLiteral("0");
        } else if (igual(t, QStringLiteral("V_TA_Tecnicos"))) {
            programa = kProgramaTecnicos;
            parametro.clear();
        } else if (igual(t, QStringLiteral("V_TA_VENDEDORES"))) {
            programa = kProgramaVendedores;
            parametro.clear();
        } else if (igual(t, QStringLiteral("V_MA_ARTICULOS")) ||
                   igual(t, QStringLiteral("VT_MA_ARTICULOS"))) {
            // Stk_ma_articulos also arrives here once LeerAnchosColumnas has renamed it to
            // VT_MA_ARTICULOS.
            programa = kProgramaArticulos;
            parametro.clear();
        }
        QString opcion = QStringLiteral("SHELL:") + programa;
        long resultado = 0;
        MenuExes(opcion, parametro, resultado);
    });
}

void Lib_FrmCons3::MNU_Llena_Click() {
    llena_ = QStringLiteral("-1");
}

// Handles two keys for the whole form: Escape cancels, and F12 reports the selected article as
// missing, in article lists only. Other keys pass with KeyCode unchanged.
void Lib_FrmCons3::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode == vb::vbKeyEscape) {
        KeyCode = 0;
        cmdCancelar_Click();
        return;
    }
    if (KeyCode != vb::vbKeyF12 || !EsConsultaArticulos) return;
    KeyCode = 0;
    vb::ListItem fila = ListView1->SelectedItem();
    if (fila.IsNothing()) return;  // nothing to report
    QString id;
    QString desc;
    // IndiceColumna gives 0 for a column the statement did not select. That text then stays empty,
    // and the question is still asked.
    const int ci = IndiceColumna(QStringLiteral("idarticulo"));
    const int cd = IndiceColumna(QStringLiteral("Descripcion"));
    if (ci >= 1) id = ValorColumna(fila, ci);
    if (cd >= 1) desc = ValorColumna(fila, cd);
    const int respuesta = vb::Dialogs().MsgBox(
        QStringLiteral("Desea informar el articulo ") + vb::Trim(id) + QStringLiteral(" ") + vb::Trim(desc) +
            QStringLiteral("\r\n") + QStringLiteral("como un faltante de stock?"),
        vb::vbQuestion + vb::vbYesNo, QStringLiteral("Atención!"));
    if (respuesta != vb::vbYes) return;
    // The connection's user signs the report when the host set no UsuarioActual.
    const QString usuario = UsuarioActual.isEmpty() ? DbPrincipal->gUsuario : UsuarioActual;
    // The code, description and user stand inside single quotes, so each goes through comillas. A
    // description such as TUBO 5' would otherwise end its literal early.
    QString sentencia =
        QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values('") +
        vb::CStr(vb::Variant(vb::Now())) + QStringLiteral("','") +
        comillas(gFunciones->FormatearCodigo(id, 25)) + QStringLiteral("','") + comillas(vb::Trim(desc)) +
        QStringLiteral("','") + comillas(usuario) + QStringLiteral("')");
    long registros = 0;
    DbPrincipal->EjecutaConsultaSQL(sentencia, registros);
}
