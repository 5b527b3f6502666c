// The date mode: a month calendar under the box.
#include "BusquedaCodigo.h"

#include "Conversions.h"
#include "DateTime.h"
#include "Format.h"
#include "FuncionesGenerales.h"
#include "OptionButton.h"
#include "StepRunner.h"
#include "Strings.h"
#include "VbColor.h"
#include "VbFont.h"
#include "VbKeys.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>

namespace {

// Six weeks of seven days. That fits any month: the first day falls at most six cells in, and 6 +
// 31 = 37.
constexpr int kCeldas = 42;
// Colours are in VB order, with blue in the high byte and red in the low one.
constexpr qint32 kAzul = 0xFF0000;
constexpr qint32 kRojo = 255;

// Month m is at index m - 1. NombreMes and Nromes both read this table, so the names shown in
// CmbMes are the ones recognised when read back.
const char* const kMeses[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                              "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

// Day 1 of a month given as numbers or texts, read as the date text "1/month/year" is, so month 0
// or 13 is no date (error 13).
QDate PrimeroDeMes(const vb::Variant& mes, const vb::Variant& año) {
    const long m = vb::CLng(mes);
    const long a = vb::CLng(año);
    const QDate d(int(a), int(m), 1);
    // The month is tested as the long it was read as, so a huge number cannot pass after being
    // narrowed to int.
    if (m < 1 || m > 12 || !d.isValid() || !vb::InDateRange(d)) vb::Raise(vb::err::TypeMismatch);
    return d;
}

}  // namespace

// Builds the calendar once, hidden and without dates. CargarCalendario fills the lists and shows
// it, and ArmarAlmanaque gives the cells their days.
void BusquedaCodigo::crearCalendario() {
    Calendar = new QFrame(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setFrameShape(QFrame::Box);
    Calendar->setAutoFillBackground(true);
    colocar(Calendar, 0, 240, 2775, 3255);
    Calendar->setVisible(false);

    CmbMes = new QComboBox(Calendar);
    CmbMes->setObjectName(QStringLiteral("CmbMes"));
    CmbMes->setEditable(true);
    // Typed text is never added to the list. CargarCalendario takes fewer than two items to mean
    // that the lists are still to be filled.
    CmbMes->setInsertPolicy(QComboBox::NoInsert);
    colocar(CmbMes, 120, 240, 1335, 315);

    CmbAño = new QComboBox(Calendar);
    CmbAño->setObjectName(QStringLiteral("CmbAño"));
    CmbAño->setEditable(true);
    CmbAño->setInsertPolicy(QComboBox::NoInsert);
    colocar(CmbAño, 1680, 240, 975, 315);

    for (int i = 0; i < kCeldas; ++i) {
        auto* celda = new vb::OptionButton(Calendar);
        celda->setObjectName(QStringLiteral("OptDia_%1").arg(i));
        celda->SetStyle(vb::vbButtonGraphical);
        celda->setFont(vb::MakeFont(QStringLiteral("Arial"), 8.25));
        // The dot marks a cell without a day. ArmarAlmanaque writes the same mark and Seleccionar
        // looks for it, so it must change in all three places.
        celda->SetCaption(QStringLiteral("."));
        // Column i % 7, row i / 7. Cell 41 is column 6, row 5, at 2280, 2760, and ends at 2640,
        // 3120, inside the 2775 by 3255 frame.
        colocar(celda, 120 + 360 * (i % 7), 960 + 360 * (i / 7), 360, 360);
        OptDia << celda;
    }
    // The frame's top edge lies under the box, which stays whole above it.
    TxtBusqueda->raise();
}

// Shows the calendar in place of the result list. It opens on the current month the first time and
// then moves to the date in Buscar, if that holds a full one. Each step runs even when an earlier
// one failed.
void BusquedaCodigo::CargarCalendario() {
    const QDate hoy = vb::Date().date();
    vb::Steps paso(vb::ResumeNext);
    paso([&] { Calendar->setVisible(true); });
    paso([&] { LstBusqueda->setVisible(false); });
    paso([&] { TxtBusqueda->setMaxLength(10); });
    paso([&] { ponerTexto(Buscar); });
    paso([&] {
        const int largo = TxtBusqueda->text().size();
        // A stored caret position outside the text, such as -1 or 15 in a text of 10, becomes the
        // end of the text.
        TxtBusqueda->setCursorPosition(
            mSelStartInicial <= largo && mSelStartInicial >= 0 ? int(mSelStartInicial) : largo);
    });
    // First use only. On later calls the calendar keeps the month it last showed unless Buscar
    // holds a date.
    if (CmbMes->count() < 2) {
        paso([&] { CargarMesAño(); });
        paso([&] { ArmarAlmanaque(hoy.month(), hoy.year()); });
        // Must follow ArmarAlmanaque, because IndCaption finds the cell by the captions written
        // there.
        paso([&] { Seleccionar(IndCaption(hoy.day()), false); });
        paso([&] { CmbMes->setEditText(NombreMes(hoy.month())); });
        paso([&] { CmbAño->setEditText(QString::number(hoy.year())); });
    }
    QDate fecha;
    paso([&] {
        // Day first only: "01/13/2026" is no date to show, not the 13th of January.
        if (vb::Len(vb::Trim(Buscar)) == 10) fecha = LeerFechaDMA(Buscar).value_or(QDate());
    });
    // A text of another length or one that is no date leaves the date invalid, and the month and
    // text stay as they are.
    if (fecha.isValid()) {
        const QString buscado = Buscar;
        paso([&] { ArmarAlmanaque(fecha.month(), fecha.year()); });
        paso([&] {
            ponerTexto(vb::Format(vb::Variant(vb::CDate(vb::Trim(buscado))), QStringLiteral("dd/MM/YYYY")));
        });
        paso([&] { Seleccionar(IndCaption(fecha.day()), false); });
        paso([&] { CmbMes->setEditText(NombreMes(fecha.month())); });
        paso([&] { CmbAño->setEditText(QString::number(fecha.year())); });
    }
    paso([&] { TxtBusqueda->setFocus(); });
}

// Finds the cell with exactly this caption, so "1" does not match "11". With no match it returns
// 0, which is also the index of the first cell.
int BusquedaCodigo::IndCaption(const vb::Variant& Caption) {
    const QString buscado = vb::CStr(Caption);
    for (int i = 0; i < OptDia.size(); ++i)
        if (OptDia[i]->Caption().compare(buscado, Qt::CaseInsensitive) == 0) return i;
    return 0;
}

// Appends without clearing, so a second call would list every month and year twice. The count test
// in CargarCalendario prevents that.
void BusquedaCodigo::CargarMesAño() {
    const QDate hoy = vb::Date().date();
    for (int m = 1; m <= 12; ++m) CmbMes->addItem(NombreMes(m));
    CmbMes->setCurrentIndex(hoy.month() - 1);
    for (int a = 1930; a <= 2049; ++a) CmbAño->addItem(QString::number(a));
    CmbAño->setCurrentIndex(CmbAño->findText(QString::number(hoy.year())));
    // Beyond 2049 findText gives -1 and nothing is selected; the year is then still shown as typed
    // text.
    CmbAño->setEditText(QString::number(hoy.year()));
}

// Lays a month over the 42 cells, weeks starting on Sunday. March 2024 begins on a Friday, weekday
// 6, so the offset is 5 and its 31 days fill cells 5 to 35. Month 0, which Nromes gives for an
// unknown name, fails both first steps; offset and day count stay 0 and all cells become blank.
void BusquedaCodigo::ArmarAlmanaque(const vb::Variant& Mes, const vb::Variant& año) {
    int desplazamiento = 0;
    int dias = 0;
    vb::Steps paso(vb::ResumeNext);
    paso([&] { desplazamiento = vb::Weekday(vb::Variant(PrimeroDeMes(Mes, año))) - 1; });
    paso([&] { dias = CantidadDeDiasDelmes(Mes, año); });
    int dia = 1;
    for (int i = 0; i < kCeldas; ++i) {
        vb::OptionButton* celda = OptDia[i];
        paso([&] { celda->SetFontBold(true); });
        paso([&] {
            if (i < desplazamiento || i > desplazamiento + dias - 1) {
                celda->SetCaption(QStringLiteral("."));
                celda->setEnabled(false);
                celda->SetForeColor(0);
            } else {
                celda->SetCaption(QString::number(dia));
                celda->setEnabled(true);
                const QDate fecha = PrimeroDeMes(Mes, año).addDays(dia - 1);
                const int semana = vb::Weekday(vb::Variant(fecha));
                // Weekday 1 is Sunday and 7 is Saturday.
                celda->SetForeColor(semana == 1 || semana == 7 ? kRojo : kAzul);
                ++dia;
            }
        });
        paso([&] {
            // While this is false OptDia_Click returns at once, so releasing the cells cannot
            // write a date into the box.
            AlmanaqueListo = false;
            celda->SetValue(false);
        });
    }
    AlmanaqueListo = true;
}

int BusquedaCodigo::CantidadDeDiasDelmes(const vb::Variant& Mes, const vb::Variant& año) {
    // December is answered directly because PrimeroDeMes refuses month 13.
    if (vb::CLng(Mes) == 12) return 31;
    const QDate desde = PrimeroDeMes(Mes, año);
    const QDate hasta = PrimeroDeMes(vb::CLng(Mes) + 1, año);
    // Days between two first days, so leap years need no rule: 1 February to 1 March 2024 gives
    // 29.
    return int(desde.daysTo(hasta));
}

// Takes a cell index, not a day number, so callers translate the day through IndCaption first. It
// presses the cell and leaves the text of the box alone.
void BusquedaCodigo::Seleccionar(const vb::Variant& DIA, bool /*Asignar*/) {
    for (vb::OptionButton* celda : OptDia)
        if (celda->Caption() == QLatin1String(".")) celda->SetForeColor(0);
    const long indice = vb::CLng(DIA);
    // Raised before the flag is lowered, so a wrong index does not leave clicks ignored.
    if (indice < 0 || indice >= OptDia.size()) vb::Raise(vb::err::SubscriptOutOfRange);
    // OptDia_Click calls this method; the flag stops a click caused by SetValue from entering it
    // again.
    AlmanaqueListo = false;
    OptDia[int(indice)]->SetValue(true);
    AlmanaqueListo = true;
}

QString BusquedaCodigo::NombreMes(int Nromes) {
    if (Nromes < 1 || Nromes > 12) return QString();
    return QString::fromUtf8(kMeses[Nromes - 1]);
}

// The reverse of NombreMes, ignoring letter case: "marzo" gives 3. Any other text gives 0, which
// PrimeroDeMes rejects.
int BusquedaCodigo::Nromes(const QString& NombreMes) {
    for (int m = 1; m <= 12; ++m)
        if (NombreMes.compare(QString::fromUtf8(kMeses[m - 1]), Qt::CaseInsensitive) == 0) return m;
    return 0;
}

namespace {

// The picked day as the box's mask holds a date, day and month with two digits: 07/03/2024.
QString TextoDelDia(const QString& caption, int mes, const QString& año) {
    const QString dosCifras = QStringLiteral("00");
    // The caption becomes a number first so that the "00" pattern can pad it. The year is only
    // trimmed, not checked.
    return vb::Format(vb::Variant(vb::CDbl(vb::Variant(vb::Trim(caption)))), dosCifras) +
           QStringLiteral("/") + vb::Format(vb::Variant(mes), dosCifras) + QStringLiteral("/") +
           vb::Trim(año);
}

}  // namespace

void BusquedaCodigo::OptDia_Click(int Index) {
    if (!AlmanaqueListo) return;
    const QString caption = OptDia[Index]->Caption();
    ponerTexto(TextoDelDia(caption, Nromes(vb::Trim(CmbMes->currentText())), CmbAño->currentText()));
    Seleccionar(IndCaption(caption), false);
}

// Writes the date itself, whatever AlmanaqueListo says, and then goes on to ObtieneCodigo with it
// in the box.
void BusquedaCodigo::OptDia_DblClick(int Index) {
    const QString caption = OptDia[Index]->Caption();
    ponerTexto(TextoDelDia(caption, Nromes(vb::Trim(CmbMes->currentText())), CmbAño->currentText()));
    ObtieneCodigo(false);
}

void BusquedaCodigo::OptDia_KeyPress(int /*Index*/, int KeyAscii) {
    // Enter writes no date first; the box keeps the text it has. An error in the step is passed
    // over.
    if (KeyAscii == vb::vbKeyReturn) vb::RunSteps({[&] { ObtieneCodigo(false); }}, vb::ResumeNext);
}

// Redraws from both lists, so either one can change alone. No day is left pressed and the text of
// the box does not change.
void BusquedaCodigo::CmbMes_Click() {
    ArmarAlmanaque(Nromes(CmbMes->currentText()), CmbAño->currentText());
}

void BusquedaCodigo::CmbAño_Click() {
    ArmarAlmanaque(Nromes(CmbMes->currentText()), CmbAño->currentText());
}
