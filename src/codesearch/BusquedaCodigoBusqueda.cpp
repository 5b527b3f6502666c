// The search into the list, the keys of the box and the list, and the end of an entry.
#include "BusquedaCodigo.h"

#include "ClsFunciones.h"
#include "Connection.h"
#include "Conversions.h"
#include "DialogService.h"
#include "FuncionesGenerales.h"
#include "ImageControl.h"
#include "LiteralesSQL.h"
#include "Recordset.h"
#include "StepRunner.h"
#include "Strings.h"
#include "VbKeys.h"

#include <QFrame>
#include <QLineEdit>
#include <QListWidget>

namespace {

// Turns what is typed in the box into a table query that refills the list, and turns Enter, a
// double-click or a button into a code handed to the host. A text change stores the text in Buscar
// and runs the search, which consumes it. Picking a line copies its description back to the box,
// with a one-shot flag keeping that change from searching again. Entries end in ObtieneCodigo,
// which sets codigo before it emits the event. In date mode a digit mask takes the place of free
// typing.
constexpr int kSeparacion = 50;  // blanks between a line's description and its key

}  // namespace

// Buscar has to be set before the call: Busqueda builds its pattern from it, not from the box.
void BusquedaCodigo::TxtBusqueda_Change() {
    Buscar = TxtBusqueda->text();
    CodigoNoConfirmado = Buscar;
    Busqueda();
}

// The steps share rs, sql and patron, and an error in one goes to TratamientoErrores, whose answer
// decides how the run goes on. A finished search leaves Buscar empty, so calling this again
// without setting it clears the list instead of repeating the search.
void BusquedaCodigo::Busqueda() {
    if (calendarioVisible()) {
        // With the calendar open no table is queried: the text is passed on to the calendar, and a
        // blank box falls back on the pending Buscar.
        vb::RunSteps({[&] {
                          if (!vb::Trim(TxtBusqueda->text()).isEmpty()) {
                              TextoIngresado = TxtBusqueda->text();
                              Buscar = TextoIngresado;
                          } else {
                              TextoIngresado = Buscar;
                          }
                      },
                      [&] { CargarCalendario(); }, [&] { TxtBusqueda->setFocus(); }},
                     [this](const vb::VbError& e) {
                         return TratamientoErrores(e, {}, QStringLiteral("BuscaCodigo"));
                     });
        return;
    }
    // Set by LstBusqueda_Click for one change. It is reset here as it is used, and the return
    // comes before the list is cleared, so the clicked line stays current.
    if (OmitirBusqueda) {
        OmitirBusqueda = false;
        return;
    }
    std::shared_ptr<vb::ado::Recordset> rs;
    QString sql;
    QString patron;
    // Several description columns (a vehicle's plate, type, make and model) are searched and shown
    // one after the other.
    const QStringList descripciones = CampoDesc.split(QLatin1Char(','));
    vb::RunSteps(
        {[&] {
             LstBusqueda->clear();
             TextoIngresado = TxtBusqueda->text();
         },
         [&]() -> vb::Flow {
             if (mTabla.compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0) return vb::Flow::Exit;
             if (Buscar.isEmpty() || mTabla.isEmpty()) {
                 LstBusqueda->clear();
                 Buscar.clear();
                 return vb::Flow::Exit;
             }
             return vb::Flow::Next;
         },
         // Blanks are wildcards; a typed "%" or "_" means itself.
         [&] {
             // The order matters: typed wildcards are made literal first, and the blanks become
             // "%" afterwards, or those new wildcards would be made literal too. "caja chi" ends
             // up as '%caja%chi%' in the query and finds "Caja grande chica".
             patron = vb::Replace(literales_sql::PatronLiteral(Literal(Buscar)), QStringLiteral(" "),
                                  QStringLiteral("%"));
         },
         [&] {
             // A price list takes precedence over mTabla, which then plays no part in the
             // statement. The rows are still read through CampoDesc and CampoClave, so these must
             // name the two columns selected here.
             if (!vb::Trim(idLista).isEmpty()) {
                 // FmtLeerCodigo takes its argument by reference; the copy keeps idLista as the
                 // host set it.
                 QString lista = idLista;
                 sql = QStringLiteral(
                           "select top 100 DESCRIPCION, v_ma_articulos.IDarticulo from v_ma_articulos inner "
                           "join "
                           "v_ma_precios on v_ma_articulos.idarticulo = v_ma_precios.idarticulo and idlista "
                           "= '") +
                       Literal(FmtLeerCodigo(lista, 4)) +
                       QStringLiteral("'   where (v_ma_articulos.idarticulo like '%") + patron +
                       QStringLiteral("%' or Descripcion like '%") + patron + QStringLiteral("%')  ") +
                       FiltroExtra + QStringLiteral(" order by DESCRIPCION ");
             } else if (mTabla.compare(QLatin1String("MA_MODELOS"), Qt::CaseInsensitive) == 0) {
                 // The row holds NOMBRE alone, grouped so that a repeated name is listed once. The
                 // reading loop needs both CampoDesc and CampoClave to name it. FiltroExtra is not
                 // applied in this branch.
                 sql = QStringLiteral("select top 100 NOMBRE from MA_MODELOS where NOMBRE like '%") + patron +
                       QStringLiteral("%'  GROUP BY NOMBRE ");
             } else if (descripciones.size() > 1) {
                 QStringList condiciones;
                 for (const QString& c : descripciones)
                     condiciones << c + QStringLiteral(" like '%") + patron + QStringLiteral("%'");
                 // The parentheses hold the "or" terms together, so that FiltroExtra, appended
                 // right after them with its own leading operator, restricts them all and not just
                 // the last one.
                 sql = QStringLiteral("select top 100 ") + CampoDesc + QStringLiteral(",") + CampoClave +
                       QStringLiteral(" from ") + mTabla + QStringLiteral(" where (") +
                       condiciones.join(QStringLiteral(" or ")) + QStringLiteral(" or ") + CampoClave +
                       QStringLiteral(" like '%") + patron + QStringLiteral("%' )  ") + FiltroExtra +
                       QStringLiteral(" order by ") + descripciones.first();
             } else {
                 sql = QStringLiteral("select top 100 ") + CampoDesc + QStringLiteral(",") + CampoClave +
                       QStringLiteral(" from ") + mTabla + QStringLiteral(" where (") + CampoDesc +
                       QStringLiteral(" like '%") + patron + QStringLiteral("%' or ") + CampoClave +
                       QStringLiteral(" like '%") + patron + QStringLiteral("%' )  ") + FiltroExtra +
                       QStringLiteral(" order by ") + CampoDesc;
             }
         },
         [&] { rs = Ejecutar(sql); },
         [&] {
             // A search the user passed over (Ignore) found nothing: no second box about it.
             if (!rs || (rs->Bof() && rs->Eof())) return;
             while (!rs->Eof()) {
                 // Done inside the loop, so a search without rows does not bring up the list.
                 LstBusqueda->setVisible(true);
                 QStringList partes;
                 for (const QString& c : descripciones) {
                     const QString v = vb::Trim(FieldVal(rs->Fields(c).Value()).toString());
                     // Blank columns are dropped when there are several, so that no double blanks
                     // appear between the others. A single column is kept even when blank.
                     if (!v.isEmpty() || descripciones.size() == 1) partes << v;
                 }
                 const QString desc = descripciones.size() == 1
                                          ? FieldVal(rs->Fields(CampoDesc).Value()).toString()
                                          : partes.join(QStringLiteral(" "));
                 const QString clave = FieldVal(rs->Fields(CampoClave).Value()).toString();
                 // The key is in the line's text for display and again in UserRole for reading.
                 // descripcionDeLinea relies on exactly this layout.
                 auto* item = new QListWidgetItem(desc + vb::Space(kSeparacion) + clave);
                 item->setData(Qt::UserRole, clave);
                 LstBusqueda->addItem(item);
                 rs->MoveNext();
             }
             rs->Close();
         },
         [&] { Buscar.clear(); }},
        [this](const vb::VbError& e) { return TratamientoErrores(e, {}, QStringLiteral("BuscaCodigo")); });
}

QString BusquedaCodigo::lineaSeleccionada() const {
    // The list's current line is its ListIndex.
    const QListWidgetItem* item = LstBusqueda->currentItem();
    return item ? item->text() : QString();
}

QString BusquedaCodigo::codigoDeLinea(int fila) const {
    // The key is kept beside the line, so a long key comes back whole.
    const QListWidgetItem* item = LstBusqueda->item(fila);
    if (!item) return QString();
    return vb::Trim(item->data(Qt::UserRole).toString());
}

// Cutting kSeparacion characters off the end leaves the description plus as many blanks as the key
// is long, which Trim removes. "Caja chica" with key "12" makes 10 + 50 + 2 = 62 characters; the
// first 12 are kept and trimmed to 10. This holds for keys of up to 50 characters. A shorter line,
// or none, gives an empty text.
QString BusquedaCodigo::descripcionDeLinea(const QString& linea) const {
    return vb::Trim(vb::Left(linea, std::max(0, vb::Len(linea) - kSeparacion)));
}

// The event is a step of its own under ResumeNext, so the host is told even if reading the code
// failed. An empty codigo is also announced, which is how a cleared entry reaches the host.
void BusquedaCodigo::ObtieneCodigo(bool DesdeTxt) {
    vb::RunSteps({[&] {
                      if (DesdeTxt) {
                          codigo = vb::Trim(TxtBusqueda->text());
                      } else if (calendarioVisible()) {
                          codigo = vb::Trim(TxtBusqueda->text());
                          Calendar->setVisible(false);
                      } else {
                          const QListWidgetItem* item = LstBusqueda->currentItem();
                          // The current line counts only while it is selected; otherwise the host
                          // gets an empty code.
                          codigo =
                              item && item->isSelected() ? codigoDeLinea(LstBusqueda->row(item)) : QString();
                      }
                  },
                  [&] { emit CodigoSeleccionado(); }},
                 vb::ResumeNext);
}

// KeyAscii goes back as 0 when the key has been dealt with here. Enter offers a new row only if
// the "+" image is not hidden, the list is empty and the trimmed text has at least five
// characters.
void BusquedaCodigo::TxtBusqueda_KeyPress(int& KeyAscii) {
    if (KeyAscii == vb::vbKeyReturn) {
        KeyAscii = 0;
        const bool preguntar =
            !imgMas->isHidden() && LstBusqueda->count() == 0 && vb::Len(vb::Trim(TxtBusqueda->text())) > 4;
        if (!preguntar) {
            ObtieneCodigo(true);
            return;
        }
        QString nombre = mTabla;
        // The longer prefixes go first: "V_TA_MotivoCpra" becomes "MotivoCpra", while removing
        // "ta_" first would leave "V_MotivoCpra".
        for (const char* prefijo : {"v_ta_", "v_ma_", "ta_", "ma_"})
            nombre = vb::Replace(nombre, QString::fromLatin1(prefijo), QString(), 1, -1, vb::vbTextCompare);
        const int respuesta =
            vb::Dialogs().MsgBox(nombre + QStringLiteral("\r\nDesea dar de alta un registro nuevo?"),
                                 vb::vbYesNo, QStringLiteral("Aviso al operador"));
        if (respuesta == vb::vbYes) {
            // A successful creation calls ObtieneCodigo itself, so calling it here as well would
            // raise the event twice.
            imgMas_Click();
        } else {
            ObtieneCodigo(true);
        }
        return;
    }
    if (KeyAscii == vb::vbKeyEscape) {
        KeyAscii = 0;
        // Emptying the box first also runs the search with no text, which clears the list when the
        // calendar is closed; the event then carries an empty code.
        ponerTexto(QString());
        ObtieneCodigo(true);
        return;
    }
    ClsDatosOk(TxtBusqueda, KeyAscii);
}

void BusquedaCodigo::TxtBusqueda_KeyDown(int KeyCode, int /*Shift*/) {
    if (KeyCode != vb::vbKeyDown || calendarioVisible()) return;
    vb::RunSteps({[&] { LstBusqueda->setFocus(); },
                  [&] {
                      if (LstBusqueda->count() > 0) LstBusqueda->setCurrentRow(0);
                  }},
                 vb::ResumeNext);
}

void BusquedaCodigo::TxtBusqueda_GotFocus() {
    const int largo = TxtBusqueda->text().size();
    // The host's starting position is used only when it lies within the text, from 0 to its
    // length; otherwise the caret goes to the end.
    if (calendarioVisible() || mSelStartInicial > largo || mSelStartInicial < 0) {
        TxtBusqueda->setCursorPosition(largo);
    } else {
        TxtBusqueda->setCursorPosition(int(mSelStartInicial));
    }
}

void BusquedaCodigo::TxtBusqueda_MouseDown() {
    // Placing the caret where it already stands drops any selection.
    TxtBusqueda->setCursorPosition(TxtBusqueda->cursorPosition());
}

void BusquedaCodigo::LstBusqueda_Click() {
    vb::RunSteps({[&] {
                     const QString descripcion = descripcionDeLinea(lineaSeleccionada());
                     // Only the change this click makes goes unsearched: a click that changes nothing
                     // (the line already shown, a double-click's second) must not swallow the next one
                     // the user types.
                     OmitirBusqueda = TxtBusqueda->text() != descripcion;
                     ponerTexto(descripcion);
                 }},
                 vb::ResumeNext);
}

void BusquedaCodigo::LstBusqueda_DblClick() {
    ObtieneCodigo(false);
}

void BusquedaCodigo::LstBusqueda_KeyPress(int KeyAscii) {
    if (KeyAscii == vb::vbKeyReturn) ObtieneCodigo(false);
}

// Backspace in the list shortens the box's text without leaving the list, and the change searches
// again. The length is taken after trimming, so trailing blanks go together with the last
// character: "Caja " becomes "Caj".
void BusquedaCodigo::LstBusqueda_KeyUp(int KeyCode, int /*Shift*/) {
    if (KeyCode != vb::vbKeyBack) return;
    const QString texto = TxtBusqueda->text();
    const int largo = vb::Len(vb::Trim(texto));
    if (largo == 0) return;
    vb::RunSteps({[&] { ponerTexto(vb::Left(texto, largo - 1)); }}, vb::ResumeNext);
}

void BusquedaCodigo::IMGOK_Click() {
    if (!vb::Trim(lineaSeleccionada()).isEmpty()) {
        LstBusqueda_DblClick();
        return;
    }
    // A variable is needed because the handler writes the key back; with no current line, the
    // button acts as Enter in the box.
    int tecla = vb::vbKeyReturn;
    TxtBusqueda_KeyPress(tecla);
}

void BusquedaCodigo::ImgX_Click() {
    ponerTexto(QString());
    ObtieneCodigo(true);
}

// Keeps a date box in a ten-position layout with fixed slashes by rewriting the whole text on each
// key it handles. Keys that are neither digits, Backspace nor Enter are swallowed.
void BusquedaCodigo::ClsDatosOk(QLineEdit* Textos, int& KeyAscii) {
    if (!Textos ||
        Textos->property("Tag").toString().compare(QLatin1String("FECHA"), Qt::CaseInsensitive) != 0)
        return;
    // Control keys other than Backspace and Enter (Ctrl+A, C, V, X, Z) edit the box as in any other.
    if (KeyAscii < 32 && KeyAscii != vb::vbKeyBack && KeyAscii != vb::vbKeyReturn) return;
    QString s = Funciones().RellenarTexto(Textos->text(), 10);
    const int actual = Textos->cursorPosition();
    // The caret's offset doubles as the slot to write, counted from 1. In a blank box "1" goes to
    // slot 1 and the caret to 2, "5" goes to slot 2 and the caret to 3, and the next digit skips
    // the slash into slot 4.
    int p = actual == 0 ? 1 : actual;
    int cursor = p;
    // Positions count from 1; the slashes stand at 3 and 6.
    const auto poner = [&s](int posicion, QChar c) {
        if (posicion >= 1 && posicion <= s.size()) s[posicion - 1] = c;
    };
    poner(3, u'/');
    poner(6, u'/');
    const QString tecla = vb::KeyAsciiText(KeyAscii);
    if (KeyAscii >= '0' && KeyAscii <= '9') {
        if (p == 3) p = 4;
        if (p == 6) p = 7;
        // Backspace leaves the caret after the digit before the slot it emptied: the next digit fills
        // that slot instead of overwriting the digit a correction keeps.
        const auto digito = [&s](int posicion) {
            return posicion >= 1 && posicion <= s.size() && s.at(posicion - 1).isDigit();
        };
        const auto vacio = [&s](int posicion) {
            return posicion >= 1 && posicion <= s.size() && s.at(posicion - 1) == u' ';
        };
        // The next slot steps over a slash: after 2 comes 4, after 5 comes 7. In "15/03/2024" with
        // the caret at 5, Backspace blanks slot 5 and moves the caret to 4; the next digit finds
        // "0" in slot 4 and slot 5 blank, and goes to 5.
        const int siguiente = p + 1 == 3 || p + 1 == 6 ? p + 2 : p + 1;
        if (digito(p) && vacio(siguiente)) p = siguiente;
        poner(p, tecla.at(0));
        Textos->setText(s);
        cursor = p < Textos->maxLength() ? p + 1 : actual;
    } else if (KeyAscii == vb::vbKeyBack) {
        // A slash cannot be erased: Backspace on one empties the digit before it.
        if (p == 3) p = 2;
        if (p == 6) p = 5;
        poner(p, u' ');
        Textos->setText(s);
        cursor = p < 2 ? actual : p - 1;
    } else if (KeyAscii == vb::vbKeyReturn) {
        // Day first only: a month written first is no date of this box.
        if (!LeerFechaDMA(Textos->text())) {
            Textos->setText(QString());
            s.clear();
        }
    }
    // Whatever is not a digit outside the slashes becomes a blank, which keeps the positions
    // fixed. After a rejected date s is empty and the box stays empty.
    for (int i = 1; i <= s.size(); ++i)
        if (i != 3 && i != 6 && (s.at(i - 1) < u'0' || s.at(i - 1) > u'9')) s[i - 1] = u' ';
    Textos->setText(s);
    // setText moves the caret to the end, so it is placed last, and no further than the text
    // reaches.
    Textos->setCursorPosition(std::min(cursor, int(Textos->text().size())));
    KeyAscii = 0;
}
