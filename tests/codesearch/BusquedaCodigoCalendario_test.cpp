/*
 * Drives the search control in its date mode and checks that the text box, the month and year
 * combos and the 42-cell day grid stay in step. A date enters by set-up text, click, typing,
 * pasting or combo choice, and leaves through `codigos`, where the tests read what was handed
 * over. The grid's weeks start on Sunday, so day d sits in cell (weekday of the 1st, Sunday being
 * 0) + d - 1; the cell numbers used below follow from that. Tests that need "today" to differ from
 * the date under test set `reloj` before calling Configurar, since set-up reads the clock.
 */
#include "CodigoFixture.h"

#include "ImageControl.h"
#include "OptionButton.h"
#include "Teclado.h"
#include "Twips.h"
#include "VbColor.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>

namespace codigotest {
namespace {

// The captions come in cell order, so a position in the list is also a grid position and whole
// runs of blank cells can be compared at once.
QStringList Captions(const BusquedaCodigo& c) {
    QStringList captions;
    for (const vb::OptionButton* celda : c.OptDia) captions << celda->Caption();
    return captions;
}

// Gives -1 when no cell is selected, so a test that indexes OptDia with the result relies on a
// selection being there.
int Seleccionada(const BusquedaCodigo& c) {
    int indice = -1;
    // The loop goes on after the first hit so that a second selected cell is reported; stopping
    // early would hide it.
    for (int i = 0; i < c.OptDia.size(); ++i)
        if (c.OptDia[i]->Value()) {
            EXPECT_EQ(indice, -1) << "two cells selected";
            indice = i;
        }
    return indice;
}

// A click as a person gives it; `doble` adds the second press of a double-click.
void Clic(QWidget* w, bool doble = false) {
    // This click comes first in both cases, because Qt delivers a double-click as press, release,
    // double-click, release.
    vqtest::Clic(w);
    if (!doble) return;
    const QPoint p = w->rect().center();
    // A release reports the left button as its cause but no button as still held, hence the two
    // different button arguments.
    QMouseEvent alta(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                     Qt::NoModifier);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    // sendEvent delivers synchronously, so both events can live on the stack and their effects are
    // complete when the helper returns.
    QApplication::sendEvent(w, &dbl);
    QApplication::sendEvent(w, &alta);
}

TEST_F(CodigoTest, DateModeStartsOnTodayWithAnEmptyBox) {
    EXPECT_TRUE(Configurar(QStringLiteral("FECHA")));
    EXPECT_FALSE(control->Calendar->isHidden());
    EXPECT_TRUE(control->LstBusqueda->isHidden());
    EXPECT_EQ(control->TxtBusqueda->text(), QString());
    EXPECT_EQ(control->CmbMes->currentText(), QStringLiteral("Marzo"));
    EXPECT_EQ(control->CmbAño->currentText(), QStringLiteral("2024"));
    // March 2024 begins on a Friday; the clock stands on the 5th.
    EXPECT_EQ(Seleccionada(*control), 9);
    // Set-up leaves the general limit of 50; the limit of 10 appears once a date has been typed,
    // as TypingADateInTheBoxMovesTheCalendar checks.
    EXPECT_EQ(control->TxtBusqueda->maxLength(), 50);
    EXPECT_TRUE(control->imgMas->isHidden());
    EXPECT_EQ(control->CmbMes->count(), 12);
    ASSERT_EQ(control->CmbAño->count(), 120);
    EXPECT_EQ(control->CmbAño->itemText(0), QStringLiteral("1930"));
    // The years are consecutive: 1930 + 119 = 2049.
    EXPECT_EQ(control->CmbAño->itemText(119), QStringLiteral("2049"));
}

TEST_F(CodigoTest, APendingDateBuildsItsMonth) {
    // The clock is moved to another month and year, so March 2024 can only come from the pending
    // text.
    reloj->Set(QDateTime(QDate(2023, 7, 20), QTime(9, 0)));
    control->Buscar = QStringLiteral("05/03/2024");
    EXPECT_TRUE(Configurar(QStringLiteral("FECHA")));
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("05/03/2024"));
    const QStringList captions = Captions(*control);
    // Friday is column 5, so cells 0 to 4 are blank, days 1 to 31 fill cells 5 to 35, and six
    // blanks complete the grid: 5 + 31 + 6 = 42.
    EXPECT_EQ(captions.mid(0, 5), QStringList(5, QStringLiteral(".")));
    EXPECT_EQ(captions[5], QStringLiteral("1"));
    EXPECT_EQ(captions[35], QStringLiteral("31"));
    EXPECT_EQ(captions.mid(36), QStringList(6, QStringLiteral(".")));
    EXPECT_EQ(Seleccionada(*control), 9);
    EXPECT_EQ(control->CmbMes->currentText(), QStringLiteral("Marzo"));
    EXPECT_EQ(control->CmbAño->currentText(), QStringLiteral("2024"));
    for (int i = 0; i < 42; ++i) {
        const vb::OptionButton* celda = control->OptDia[i];
        EXPECT_TRUE(celda->FontBold());
        // A dot marks a cell outside the month. It must be disabled as well, or a click there
        // would have no day to write.
        if (celda->Caption() == QLatin1String(".")) {
            EXPECT_FALSE(celda->isEnabled());
            EXPECT_EQ(celda->ForeColor(), 0);
            continue;
        }
        const int dia = celda->Caption().toInt();
        // With the 1st on a Friday, the 2nd is a Saturday and the 3rd a Sunday; the other weekend
        // days follow in steps of seven.
        const bool finDeSemana = QList<int>({2, 3, 9, 10, 16, 17, 23, 24, 30, 31}).contains(dia);
        EXPECT_EQ(celda->ForeColor(), finDeSemana ? vb::vbRed : vb::vbBlue) << dia;
        EXPECT_TRUE(celda->isEnabled());
    }
}

TEST_F(CodigoTest, ADateNotTenCharactersLongLeavesTheGrid) {
    // Eight characters instead of ten: the text stays in the box as given, but the calendar falls
    // back on the clock's month.
    control->Buscar = QStringLiteral("5/3/2024");
    reloj->Set(QDateTime(QDate(2023, 7, 20), QTime(9, 0)));
    Configurar(QStringLiteral("FECHA"));
    EXPECT_EQ(control->CmbMes->currentText(), QStringLiteral("Julio"));
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("5/3/2024"));
}

TEST_F(CodigoTest, DayClickWritesTheDateAndDoubleClickHandsItOver) {
    Configurar(QStringLiteral("FECHA"));
    // Cell 11 follows from 5 + 7 - 1.
    Clic(control->OptDia[11]);  // 7 March 2024
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("07/03/2024"));
    EXPECT_EQ(Seleccionada(*control), 11);
    // A single click only fills the box; nothing reaches the caller until a double-click or Enter.
    EXPECT_TRUE(codigos.isEmpty());
    Clic(control->OptDia[11], true);
    EXPECT_EQ(codigos, QStringList({QStringLiteral("07/03/2024")}));
    EXPECT_TRUE(control->Calendar->isHidden());
}

TEST_F(CodigoTest, EnterOnADayHandsTheDateOver) {
    Configurar(QStringLiteral("FECHA"));
    // Two-digit days and months alike, in another month and year too.
    control->CmbAño->setCurrentIndex(control->CmbAño->findText(QStringLiteral("2023")));
    // The combo counts from 0, so index 10 is November.
    control->CmbMes->setCurrentIndex(10);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it. The year was set beforehand, which lets one rebuild pick up both values.
    emit control->CmbMes->activated(10);
    vqtest::Activar(control.get());
    // Wednesday is column 3, so cell 30 holds day 30 - 3 + 1 = 28.
    Clic(control->OptDia[30]);  // November 2023 begins on a Wednesday
    // Enter where the picked day left the focus.
    ASSERT_TRUE(vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    EXPECT_EQ(codigos, QStringList({QStringLiteral("28/11/2023")}));
}

TEST_F(CodigoTest, APickedDayStaysADateWhileTheUserTypesOverIt) {
    Configurar(QStringLiteral("FECHA"));
    vqtest::Activar(control.get());
    Clic(control->OptDia[11]);  // 7 March 2024
    // The focus is back in the box, the caret after the date.
    QWidget* foco = QApplication::focusWidget();
    ASSERT_EQ(foco, control->TxtBusqueda);
    ASSERT_EQ(control->TxtBusqueda->text(), QStringLiteral("07/03/2024"));
    // Position 10 is the end of the text. The digit typed there has no place of its own, so it
    // overwrites the last one instead of being dropped.
    EXPECT_EQ(control->TxtBusqueda->cursorPosition(), 10);
    // One more digit replaces the year's last one.
    vqtest::Pulsar(Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("07/03/2021"));
    // The combos and the selected cell follow the edited text at once, without Enter.
    EXPECT_EQ(control->CmbAño->currentText(), QStringLiteral("2021"));
    EXPECT_EQ(control->OptDia[Seleccionada(*control)]->Caption(), QStringLiteral("7"));
    // Back to the start of the box, a new day.
    vqtest::Pulsar(Qt::Key_Home);
    // At the start of the box the digit overwrites the 0 of "07" and leaves the rest alone, giving
    // the 17th.
    vqtest::Pulsar(Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("17/03/2021"));
    vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(codigos, QStringList({QStringLiteral("17/03/2021")}));
}

// A mistyped digit corrected with Backspace: the digit typed next fills the emptied place, and the
// date handed over is the one the user typed.
TEST_F(CodigoTest, ADigitTypedAfterBackspaceReplacesTheErasedOne) {
    struct Caso {
        bool diaElegido;  // 7 March 2024 picked in the calendar first
        const char* antes;
        int borrados;
        const char* despues;
        const char* fecha;
    };
    // In the first case one Backspace removes the 4 of 2024 and the 3 takes its place. In the
    // second, "25/13" loses its last 3, then 2 completes month 12 and 2023 the year. In the third,
    // two erasures remove "24" from the picked date and "23" replaces them.
    const Caso casos[] = {
        {false, "25122024", 1, "3", "25/12/2023"},
        {false, "2513", 1, "22023", "25/12/2023"},
        {true, "", 2, "23", "07/03/2023"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.antes) + " " + c.despues);
        // A new control and an emptied `codigos` keep one case's text and result from reaching the
        // next.
        NuevoControl();
        codigos.clear();
        Configurar(QStringLiteral("FECHA"));
        vqtest::Activar(control.get());
        // The two routes both have to end with the focus in the box, since the keys below go to
        // the focused widget.
        if (c.diaElegido)
            Clic(control->OptDia[11]);
        else
            Clic(control->TxtBusqueda);
        ASSERT_EQ(QApplication::focusWidget(), control->TxtBusqueda);
        vqtest::Escribir(QString::fromLatin1(c.antes));
        for (int i = 0; i < c.borrados; ++i)
            vqtest::Pulsar(Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
        vqtest::Escribir(QString::fromLatin1(c.despues));
        EXPECT_EQ(control->TxtBusqueda->text(), QString::fromLatin1(c.fecha));
        vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_EQ(codigos, QStringList({QString::fromLatin1(c.fecha)}));
    }
}

// The date box's mask takes digits only, and lets the standard editing keys through: select all,
// copy, select with Shift, paste over.
TEST_F(CodigoTest, TheDateBoxTakesTheStandardEditingKeys) {
    Configurar(QStringLiteral("FECHA"));
    vqtest::Activar(control.get());
    Clic(control->OptDia[11]);  // 7 March 2024; the focus is back in the box
    QLineEdit* caja = control->TxtBusqueda;
    ASSERT_EQ(QApplication::focusWidget(), caja);
    vqtest::Pulsar(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(caja->selectedText(), QStringLiteral("07/03/2024"));
    vqtest::Pulsar(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("07/03/2024"));
    vqtest::Pulsar(Qt::Key_End);
    // From the end, four Shift+Left steps cover exactly the year and stop at the slash.
    for (int i = 0; i < 4; ++i) vqtest::Pulsar(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(caja->selectedText(), QStringLiteral("2024"));
    vqtest::Pulsar(Qt::Key_Home);
    vqtest::Pulsar(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(caja->selectedText(), QStringLiteral("07/03/2024"));
    // Replaces what the copy above left there, so the pasted date cannot be mistaken for the old
    // one. The whole text is selected at this point, so the paste replaces it.
    QGuiApplication::clipboard()->setText(QStringLiteral("15/11/2023"));
    vqtest::Pulsar(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(caja->text(), QStringLiteral("15/11/2023"));
    vqtest::Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(codigos, QStringList({QStringLiteral("15/11/2023")}));
}

// A date pending in the box is read day first: a month written first shows no month of its own.
TEST_F(CodigoTest, APendingDateWithTheMonthFirstIsNoDate) {
    // Ten characters long, so it is not the length that rules it out: 13 is no month when the day
    // is read first. Swapping the two parts would show March 2024 instead of the clock's July
    // 2023.
    control->Buscar = QStringLiteral("03/13/2024");
    reloj->Set(QDateTime(QDate(2023, 7, 20), QTime(9, 0)));
    Configurar(QStringLiteral("FECHA"));
    EXPECT_EQ(control->CmbMes->currentText(), QStringLiteral("Julio"));
    EXPECT_EQ(control->CmbAño->currentText(), QStringLiteral("2023"));
}

TEST_F(CodigoTest, TypingADateInTheBoxMovesTheCalendar) {
    Configurar(QStringLiteral("FECHA"));
    control->TxtBusqueda->setFocus();
    control->TxtBusqueda->setCursorPosition(0);
    // Only digits are typed; the box supplies the slashes. The eighth digit comes separately
    // because it is the one that completes the date.
    Teclear(QStringLiteral("1402202"));
    Teclear(QStringLiteral("3"));
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("14/02/2023"));
    EXPECT_EQ(control->CmbMes->currentText(), QStringLiteral("Febrero"));
    EXPECT_EQ(control->CmbAño->currentText(), QStringLiteral("2023"));
    EXPECT_EQ(control->OptDia[Seleccionada(*control)]->Caption(), QStringLiteral("14"));
    EXPECT_EQ(control->TxtBusqueda->maxLength(), 10);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(codigos, QStringList({QStringLiteral("14/02/2023")}));
}

TEST_F(CodigoTest, MonthAndYearCombosRebuildTheGrid) {
    Configurar(QStringLiteral("FECHA"));
    // June 2024 begins on a Saturday and has 30 days; a 31-day month so placed uses cell 36.
    control->CmbMes->setCurrentIndex(5);
    // Saturday is column 6, so 30 days end in cell 6 + 30 - 1 = 35.
    emit control->CmbMes->activated(5);
    EXPECT_EQ(Captions(*control)[6], QStringLiteral("1"));
    EXPECT_EQ(Captions(*control)[35], QStringLiteral("30"));
    // Browsing to another month picks no day, not even the clock's day number.
    EXPECT_EQ(Seleccionada(*control), -1);
    control->CmbMes->setCurrentIndex(7);  // August 2020 begins on a Saturday
    control->CmbAño->setCurrentIndex(control->CmbAño->findText(QStringLiteral("2020")));
    // The argument 0 is not the index of 2020, which is 90, so the grid must be built from what
    // the combos show.
    emit control->CmbAño->activated(0);
    EXPECT_EQ(Captions(*control)[36], QStringLiteral("31"));
    EXPECT_EQ(control->TxtBusqueda->text(), QString());

    // A month name that is not in the list yields an entirely blank grid rather than keeping the
    // previous month.
    control->CmbMes->setEditText(QStringLiteral("Mes que no existe"));
    emit control->CmbMes->activated(0);
    EXPECT_EQ(Captions(*control), QStringList(42, QStringLiteral(".")));
}

TEST_F(CodigoTest, MonthNamesAndLengths) {
    EXPECT_EQ(control->NombreMes(9), QStringLiteral("Septiembre"));
    EXPECT_EQ(control->NombreMes(13), QString());
    EXPECT_EQ(control->Nromes(QStringLiteral("marzo")), 3);
    EXPECT_EQ(control->Nromes(QStringLiteral("MARZO")), 3);
    // Letter case is ignored but a trailing space is not, and 0 means that no month matched.
    EXPECT_EQ(control->Nromes(QStringLiteral("Marzo ")), 0);
    struct Caso {
        int mes;
        int año;
        int dias;
    };
    // December checks the end of the year, where there is no month 13 to lean on; the two
    // Februaries separate a leap year from a common one.
    for (const Caso& c :
         {Caso{12, 2023, 31}, Caso{2, 2024, 29}, Caso{2, 2023, 28}, Caso{4, 2024, 30}, Caso{1, 1930, 31}})
        EXPECT_EQ(control->CantidadDeDiasDelmes(c.mes, c.año), c.dias) << c.mes << "/" << c.año;
    EXPECT_EQ(control->CantidadDeDiasDelmes(QStringLiteral("2"), QStringLiteral("2024")), 29);
}

TEST_F(CodigoTest, CaptionIndexIgnoresCaseAndDefaultsToTheFirstCell) {
    control->ArmarAlmanaque(3, 2024);
    EXPECT_EQ(control->IndCaption(5), 9);
    EXPECT_EQ(control->IndCaption(QStringLiteral("31")), 35);
    // A miss also gives 0, so the result alone does not tell it from a match in the first cell.
    EXPECT_EQ(control->IndCaption(QStringLiteral("x")), 0);
}

}  // namespace
}  // namespace codigotest
