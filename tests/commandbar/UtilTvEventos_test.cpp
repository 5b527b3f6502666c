/*
 * Sends mouse, focus and leave events and key codes to the bar and its parts, then checks what the
 * bar raises and which item ends up active or hovered. The fixture's handlers write each click and
 * CheckClick into registro, so comparing the whole list proves the order as well as the absence of
 * extra events. Delivery is synchronous, so a test can read the record right after sending. Mouse
 * clicks and function keys both end in the click event, but they follow different rules for
 * disabled bars, activation and errors.
 */
#include "BarFixture.h"
#include "UtilTv.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QMouseEvent>

using namespace bartest;

namespace {

class Eventos : public BarraTest {
protected:
    void SetUp() override {
        BarraTest::SetUp();
        // These handlers are connected before those a test adds, so an event is recorded even when
        // a later handler throws.
        bar->click.Conectar([this](QString& key) { registro << QStringLiteral("click ") + key; });
        bar->CheckClick.Conectar([this](const QString& caption, bool checked) {
            registro << QStringLiteral("CheckClick %1 %2").arg(caption, checked ? "True" : "False");
        });
    }
    static void Enviar(QWidget* w, QEvent::Type tipo) {
        const QPointF p(2, 2);
        // The left button counts as held except for moves, which therefore look like plain
        // hovering and not like a drag.
        QMouseEvent e(tipo, p, w->mapToGlobal(p), Qt::LeftButton,
                      tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // sendEvent returns only after the widget has handled the event, so the event can live on
        // the stack.
        QCoreApplication::sendEvent(w, &e);
    }
    static void Clic(QWidget* w) {
        Enviar(w, QEvent::MouseButtonPress);
        Enviar(w, QEvent::MouseButtonRelease);
    }
    void Tecla(short codigo) {
        short k = codigo;
        bar->KeyAnalisis(k);
        // The key code goes in by reference and must come back unchanged, whether or not it ran a
        // command.
        EXPECT_EQ(k, codigo);
    }
    QStringList registro;
};

TEST_F(Eventos, ClicksOnAnyPartOfATileRaiseClickWithTheUpperCaseKey) {
    bar->AddItem(QStringLiteral("files"), QStringLiteral("Archivos"));
    const int i = bar->FindItem(QStringLiteral("FILES"));
    // A click on the label, the picture or the badge counts for the whole tile. The key added as
    // files is reported in upper case, and the last tile clicked, 6, stays active.
    Clic(bar->LblText(i));
    Clic(bar->PicItem(0));
    Clic(bar->LblBadge(6));
    EXPECT_EQ(registro, QStringList({"click FILES", "click NUEVO", "click GRABAR"}));
    EXPECT_EQ(bar->ActiveIndex(), 6);
}

TEST_F(Eventos, ADoubleClickRunsTheCommandOnce) {
    // Qt may or may not deliver the second press before the double-click itself.
    const std::vector<std::vector<QEvent::Type>> secuencias = {
        {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
         QEvent::MouseButtonRelease},
        {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
         QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease},
    };
    bar->AddItem(QStringLiteral("filtro"), QStringLiteral("Filtrar"), {}, true);
    const int filtro = bar->FindItem(QStringLiteral("FILTRO"));
    for (const auto& secuencia : secuencias) {
        registro.clear();
        // Tile 6 is GRABAR. Both sequences must give one click, although the second holds two
        // presses before the double-click.
        for (QEvent::Type tipo : secuencia) Enviar(bar->PicItem(6), tipo);
        EXPECT_EQ(registro, QStringList({"click GRABAR"}));
        // A checkable item is toggled once, not back.
        registro.clear();
        // The state is read anew in each pass, because the first sequence leaves the item checked
        // and the second starts from there.
        const bool antes = bar->ItemChecked(QStringLiteral("FILTRO"));
        for (QEvent::Type tipo : secuencia) Enviar(bar->LblText(filtro), tipo);
        EXPECT_EQ(bar->ItemChecked(QStringLiteral("FILTRO")), !antes);
        // One toggle records two entries: CheckClick and then click.
        EXPECT_EQ(registro.size(), 2) << registro.join(QLatin1Char('|')).toStdString();
        // The next single click runs again.
        registro.clear();
        Clic(bar->PicItem(0));
        EXPECT_EQ(registro, QStringList({"click NUEVO"}));
    }
    // A double-click whose release went elsewhere does not swallow the next click.
    registro.clear();
    Enviar(bar->PicItem(6), QEvent::MouseButtonDblClick);
    Clic(bar->PicItem(0));
    EXPECT_EQ(registro, QStringList({"click NUEVO"}));
}

TEST_F(Eventos, CheckableItemsToggleBeforeClick) {
    bar->AddItem(QStringLiteral("filtro"), QStringLiteral("Filtrar"), {}, true);
    const int i = bar->FindItem(QStringLiteral("FILTRO"));
    Clic(bar->PicItem(i));
    Clic(bar->PicItem(i));
    // CheckClick comes first and already carries the new state, so a click handler that reads the
    // item sees the toggled value.
    EXPECT_EQ(registro, QStringList({"CheckClick Filtrar True", "click FILTRO", "CheckClick Filtrar False",
                                     "click FILTRO"}));
    EXPECT_EQ(bar->ActiveIndex(), i);
    registro.clear();
    // IMPRESORA is checkable in a new bar; COMPARTIR is not.
    bar->SetItemVisible(QStringLiteral("IMPRESORA"), true);
    bar->SetItemVisible(QStringLiteral("COMPARTIR"), true);
    Clic(bar->PicItem(16));
    Clic(bar->PicItem(17));
    EXPECT_TRUE(bar->ImpresoraChecked());
    EXPECT_EQ(registro, QStringList({"CheckClick Impresora True", "click IMPRESORA", "click COMPARTIR"}));
}

TEST_F(Eventos, ClicksThatDoNothing) {
    bar->LoadDefaultItemsReportes();
    // The report set has five items, yet the tiles of the larger default set still exist, so tile
    // 10 can receive a click that belongs to no item.
    Clic(bar->PicItem(10));  // beyond the items
    bar->LoadDefaultItems();
    Clic(bar->PicItem(8));  // CLIENTE is hidden
    bar->SetItemEnabled(QStringLiteral("NUEVO"), false);
    Clic(bar->PicItem(0));
    Clic(bar->LblText(0));
    bar->SetEnabled(false);
    // Item 1 is enabled itself; it is the disabled bar that blocks the click.
    Clic(bar->PicItem(1));
    EXPECT_TRUE(registro.isEmpty());
    EXPECT_EQ(bar->ActiveIndex(), -1);
}

TEST_F(Eventos, ErrorsOfTheHostAreSwallowedOnlyForMouseClicks) {
    bar->click.Conectar([](QString&) { throw vb::VbError(11); });
    // The error of the second handler must not leave the mouse event, or it would pass through
    // Qt's event delivery. KeyAnalisis is called by the host directly, so there the error reaches
    // the caller.
    Clic(bar->PicItem(6));
    EXPECT_EQ(registro, QStringList({"click GRABAR"}));
    short f2 = 113;
    EXPECT_THROW(bar->KeyAnalisis(f2), vb::VbError);
}

TEST_F(Eventos, AFailingCheckClickHandlerAbandonsTheClickWithoutEndingTheProgram) {
    bar->CheckClick.Conectar([](const QString&, bool) { throw vb::VbError(5); });
    bar->SetItemVisible(QStringLiteral("IMPRESORA"), true);
    Clic(bar->PicItem(16));
    // The item is toggled before CheckClick is raised, and the toggle is not undone when the
    // handler throws. Activation and click come later in the sequence, so neither happens.
    EXPECT_TRUE(bar->ImpresoraChecked());
    EXPECT_EQ(registro, QStringList({"CheckClick Impresora True"}));
    EXPECT_EQ(bar->ActiveIndex(), -1);
    Clic(bar->PicItem(0));  // the bar still works
    EXPECT_EQ(registro.last(), QStringLiteral("click NUEVO"));
}

TEST_F(Eventos, LeavingTheControlClearsTheActiveItem) {
    bar->SetActive(QStringLiteral("GRABAR"));
    // Losing focus because another window became active keeps the active item; moving on with Tab
    // clears it.
    QFocusEvent otraVentana(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(&*bar, &otraVentana);
    EXPECT_EQ(bar->ActiveIndex(), 6);
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&*bar, &tab);
    EXPECT_EQ(bar->ActiveIndex(), -1);
}

TEST_F(Eventos, FunctionKeys) {
    // All six commands are visible in the default set, so each code must raise exactly one click.
    const std::pair<short, const char*> teclas[] = {{113, "GRABAR"},    {114, "NUEVO"},  {115, "REPORTE"},
                                                    {116, "CONSULTAR"}, {121, "BORRAR"}, {27, "CANCELAR"}};
    for (const auto& [codigo, clave] : teclas) {
        registro.clear();
        Tecla(codigo);
        EXPECT_EQ(registro, QStringList({QStringLiteral("click ") + QLatin1String(clave)})) << codigo;
    }
    registro.clear();
    Tecla(117);  // PLANILLA is hidden
    Tecla(118);  // F7 means nothing
    EXPECT_TRUE(registro.isEmpty());
    // Esc falls back to CERRAR.
    bar->SetItemVisible(QStringLiteral("CANCELAR"), false);
    // Code 27 tries CANCELAR first and turns to CERRAR only when that one is not available. With
    // CERRAR disabled too, nothing is raised.
    Tecla(27);
    EXPECT_EQ(registro, QStringList({"click CERRAR"}));
    registro.clear();
    bar->SetItemEnabled(QStringLiteral("CERRAR"), false);
    Tecla(27);
    EXPECT_TRUE(registro.isEmpty());
    // Keys work on a disabled bar, and neither activate nor toggle.
    bar->SetEnabled(false);
    Tecla(113);
    // The state of the bar stops mouse clicks only; the state of the item, as CERRAR showed above,
    // stops keys as well.
    EXPECT_EQ(registro, QStringList({"click GRABAR"}));
    EXPECT_EQ(bar->ActiveIndex(), -1);
}

TEST_F(Eventos, HoverFollowsTheMouse) {
    Enviar(bar->PicItem(1), QEvent::MouseMove);
    EXPECT_EQ(bar->HoverIndex(), 1);
    Enviar(&*bar, QEvent::MouseMove);  // the bar's free area
    EXPECT_EQ(bar->HoverIndex(), -1);
    Enviar(bar->LblText(2), QEvent::MouseMove);
    EXPECT_EQ(bar->HoverIndex(), 2);
    bar->SetItemEnabled(QStringLiteral("REPORTE"), false);
    // Disabling the hovered item drops the hover at once, without waiting for the next mouse move.
    EXPECT_EQ(bar->HoverIndex(), -1);
    Enviar(bar->LblText(2), QEvent::MouseMove);  // a disabled item takes no hover
    EXPECT_EQ(bar->HoverIndex(), -1);
    // Leaving the bar leaves no item hovered.
    Enviar(bar->LblText(0), QEvent::MouseMove);
    ASSERT_EQ(bar->HoverIndex(), 0);
    // Leaving is a plain event without a position, so the bar has to clear the hover itself; no
    // further move would tell it that the mouse has gone.
    QEvent salida(QEvent::Leave);
    QCoreApplication::sendEvent(&*bar, &salida);
    EXPECT_EQ(bar->HoverIndex(), -1);
    Enviar(bar->LblText(0), QEvent::MouseMove);
    bar->SetEnabled(false);
    // Disabling the whole bar also clears the hover, and later moves over its tiles do not bring
    // it back.
    EXPECT_EQ(bar->HoverIndex(), -1);
    Enviar(bar->LblText(0), QEvent::MouseMove);
    EXPECT_EQ(bar->HoverIndex(), -1);
}

}  // namespace
