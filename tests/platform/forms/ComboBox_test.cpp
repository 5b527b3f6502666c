// The editable combo box and the command button as a keyboard reaches them: keys go to the widget
// that holds the focus after a click or a Tab.
#include "ComboBox.h"

#include "Application.h"
#include "CaptionFit.h"
#include "CommandButton.h"
#include "Teclado.h"
#include "VbKeys.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace {

using vqtest::Pulsar;

// A form with a text box, an editable combo that logs its events, and a command button.
class ComboForm : public ::testing::Test {
protected:
    void SetUp() override {
        vqtest::EnsureApplication();
        form = std::make_unique<QWidget>();
        texto = new QLineEdit(form.get());
        combo = new vb::ComboBox(form.get());
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems({QStringLiteral("uno"), QStringLiteral("dos")});
        combo->setEditText(QString());
        boton = new vb::CommandButton(QStringLiteral("Cargar"), form.get());
        combo->move(0, 40);
        boton->move(0, 80);
        QWidget::setTabOrder(texto, combo);
        QWidget::setTabOrder(combo, boton);
        combo->GotFocus = [this] { log << QStringLiteral("GotFocus"); };
        combo->LostFocus = [this] { log << QStringLiteral("LostFocus"); };
        combo->KeyDown = [this](int& k, int s) {
            log << QStringLiteral("KeyDown %1 %2").arg(k).arg(s);
            if (k == soltarKeyDown) k = 0;
        };
        combo->KeyPress = [this](int& a) {
            log << QStringLiteral("KeyPress %1").arg(a);
            if (a >= 'a' && a <= 'z') a = a - 'a' + 'A';  // typed in capitals
            if (a == '-') a = 0;
        };
        combo->KeyUp = [this](int& k, int) { log << QStringLiteral("KeyUp %1").arg(k); };
        QObject::connect(boton, &QPushButton::clicked, [this] { ++pulsado; });
        vqtest::Activar(form.get());
        texto->setFocus(Qt::OtherFocusReason);
    }

    std::unique_ptr<QWidget> form;
    QLineEdit* texto = nullptr;
    vb::ComboBox* combo = nullptr;
    vb::CommandButton* boton = nullptr;
    QStringList log;
    int soltarKeyDown = -1;
    int pulsado = 0;
};

TEST_F(ComboForm, LasTeclasDelComboLleganASusEventosYAlTexto) {
    vqtest::Clic(combo);
    ASSERT_EQ(QApplication::focusWidget(), combo);
    EXPECT_EQ(log, QStringList{QStringLiteral("GotFocus")});
    log.clear();

    Pulsar(Qt::Key_F5);
    vqtest::Escribir(QStringLiteral("a-b"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("AB"));  // changed by KeyPress; "-" dropped
    EXPECT_EQ(log, (QStringList{"KeyDown 116 0", "KeyUp 116", "KeyDown 65 0", "KeyPress 97", "KeyUp 65",
                                "KeyDown 189 0", "KeyPress 45", "KeyUp 189", "KeyDown 66 0", "KeyPress 98",
                                "KeyUp 66"}));
    log.clear();

    // Enter, Esc and the arrows reach KeyDown too; a key KeyDown drops is not acted on.
    soltarKeyDown = vb::vbKeyDown;
    Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    Pulsar(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    Pulsar(Qt::Key_Down);
    Pulsar(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(log, (QStringList{"KeyDown 13 0", "KeyPress 13", "KeyUp 13", "KeyDown 27 0", "KeyPress 27",
                                "KeyUp 27", "KeyDown 40 0", "KeyUp 40", "KeyDown 40 1", "KeyUp 40"}));
    EXPECT_EQ(combo->currentText(), QStringLiteral("AB"));  // Down was dropped: no item chosen

    // Tab leaves: LostFocus, and the button gets the focus.
    log.clear();
    Pulsar(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), boton);
    EXPECT_EQ(log.value(0), QStringLiteral("LostFocus"));
}

TEST_F(ComboForm, LaListaDesplegadaNoEsPerderElFoco) {
    Pulsar(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), combo);
    log.clear();
    combo->showPopup();
    QApplication::processEvents();
    combo->hidePopup();
    QApplication::processEvents();
    EXPECT_EQ(log, QStringList());
}

TEST_F(ComboForm, EnterEnElBotonConFocoLoPulsa) {
    Pulsar(Qt::Key_Tab);
    Pulsar(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), boton);
    Pulsar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(pulsado, 1);
    Pulsar(Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    EXPECT_EQ(pulsado, 2);
    Pulsar(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(pulsado, 3);
    // Ctrl+Enter is no press.
    Pulsar(Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
    EXPECT_EQ(pulsado, 3);
}

}  // namespace

namespace {

// Captions designed for a narrower face are narrowed until they show whole; those that fit, and
// texts of several lines, are left as they are.
TEST(CaptionFit, NarrowsOnlyWhatDoesNotFit) {
    vqtest::EnsureApplication();
    QWidget form;
    auto* corta = new QLabel(QStringLiteral("Hasta:"), &form);
    auto* holgada = new QLabel(QStringLiteral("Hasta:"), &form);
    auto* lineas = new QLabel(QStringLiteral("Fecha: 01/01/2024\nConcepto: x"), &form);
    auto* boton = new QPushButton(QStringLiteral("&Nueva Busqueda"), &form);
    const int ancho = int(QFontMetricsF(corta->font()).horizontalAdvance(QStringLiteral("Hasta:")));
    corta->setGeometry(0, 0, ancho - 4, 20);
    holgada->setGeometry(0, 20, ancho + 20, 20);
    lineas->setGeometry(0, 40, 20, 40);
    const int botonAncho =
        int(QFontMetricsF(boton->font()).horizontalAdvance(QStringLiteral("Nueva Busqueda")));
    boton->setGeometry(0, 80, botonAncho, 25);
    vb::FitCaptions(&form);
    EXPECT_LE(QFontMetricsF(corta->font()).horizontalAdvance(corta->text()), corta->contentsRect().width());
    EXPECT_LT(corta->font().stretch(), 100);
    EXPECT_EQ(holgada->font(), form.font());
    EXPECT_EQ(lineas->font(), form.font());
    EXPECT_LE(QFontMetricsF(boton->font()).horizontalAdvance(QStringLiteral("Nueva Busqueda")),
              boton->width() - 8);
}

}  // namespace
