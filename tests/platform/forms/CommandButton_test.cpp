#include "CommandButton.h"
#include "Application.h"
#include "Bandas.h"
#include "Capturas.h"
#include "PinturaCopiada.h"
#include "Teclado.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>

namespace {

// A button laid down from its last paint is the button painted, pixel for pixel, in the window and
// rendered alone: in every state that changes its look, over a window whose back and a label under
// part of it show through its corners; a change under it, or a look it was not painted in, paints it.
class BotonCopiado : public ::testing::Test {
protected:
    void SetUp() override {
        vqtest::EnsureApplication();
        ventana_ = std::make_unique<QWidget>();
        QWidget& ventana = *ventana_;
        ventana.resize(320, 160);
        ventana.setAutoFillBackground(true);
        QPalette p = ventana.palette();
        p.setColor(QPalette::Window, QColor(0x30, 0x60, 0x90));
        ventana.setPalette(p);
        campo = new QLineEdit(&ventana);
        campo->setGeometry(10, 10, 120, 22);
        debajo = new QLabel(&ventana);
        debajo->setGeometry(0, 60, 150, 80);
        debajo->setAutoFillBackground(true);
        ColorDebajo(QColor(0xE0, 0x20, 0x20));
        boton = new vb::CommandButton(QStringLiteral("&Aceptar"), &ventana);
        boton->setGeometry(100, 80, 140, 26);
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        ASSERT_TRUE(ventana.windowHandle()->isExposed());
    }
    void TearDown() override {
        vb::SetPintarEnBandas(true);
        ventana_.reset();
    }

    void ColorDebajo(const QColor& c) {
        QPalette p = debajo->palette();
        p.setColor(QPalette::Window, c);
        debajo->setPalette(p);
    }

    // The button painted again, from its kept paint or by Qt (see vqtest::PinturaCopiada).
    QImage EnVentana(bool copia, bool* copiada = nullptr, const QRect& recorte = {}) {
        return Pintura().EnVentana(copia, copiada, recorte);
    }
    QImage Render(bool copia, bool* copiada = nullptr) { return Pintura().Render(copia, copiada); }
    void Comparar(const std::string& paso, bool seCopia = true) { Pintura().Comparar(paso, seCopia); }
    vqtest::PinturaCopiada Pintura() {
        return vqtest::PinturaCopiada(*ventana_, *boton, *ventana_, *boton, &vb::CommandButton::Copies);
    }

    std::unique_ptr<QWidget> ventana_;
    QLineEdit* campo = nullptr;
    QLabel* debajo = nullptr;
    vb::CommandButton* boton = nullptr;
};

// Each state met right after another: the look kept from the one before must not stand for it.
TEST_F(BotonCopiado, EnCadaEstado) {
    const QPointF centro = QRectF(boton->rect()).center();
    const auto raton = [&](QEvent::Type tipo, Qt::MouseButtons botones) {
        QMouseEvent e(tipo, centro, boton->mapToGlobal(centro), Qt::LeftButton, botones, Qt::NoModifier);
        QApplication::sendEvent(boton, &e);
    };
    QPixmap icono(16, 16);
    icono.fill(QColor(0x20, 0xA0, 0x40));
    QPalette paleta = boton->palette();
    paleta.setColor(QPalette::Button, QColor(0xF0, 0xE0, 0x90));
    paleta.setColor(QPalette::ButtonText, QColor(0x80, 0, 0));
    QFont fuente = boton->font();
    fuente.setPointSizeF(fuente.pointSizeF() + 2);
    const vqtest::PasoCopiado pasos[] = {
        {"as shown", [] {}},
        {"the focus from the keyboard",
         [&] {
             campo->setFocus();
             ASSERT_TRUE(vqtest::Pulsar(Qt::Key_Tab));
             ASSERT_EQ(QApplication::focusWidget(), boton);
         }},
        {"the focus gone",
         [&] {
             vqtest::Clic(campo);
             ASSERT_EQ(QApplication::focusWidget(), campo);
         }},
        {"default", [&] { boton->setDefault(true); }},
        {"not default", [&] { boton->setDefault(false); }},
        {"pressed",
         [&] {
             raton(QEvent::MouseButtonPress, Qt::LeftButton);
             ASSERT_TRUE(boton->isDown());
         }},
        {"released",
         [&] {
             raton(QEvent::MouseButtonRelease, Qt::NoButton);
             ASSERT_FALSE(boton->isDown());
         }},
        // What Qt marks on the widget the mouse enters and leaves.
        {"the mouse over it", [&] { boton->setAttribute(Qt::WA_UnderMouse, true); }},
        {"the mouse gone", [&] { boton->setAttribute(Qt::WA_UnderMouse, false); }},
        {"checked",
         [&] {
             boton->setCheckable(true);
             boton->setChecked(true);
         }},
        {"unchecked", [&] { boton->setChecked(false); }},
        {"flat", [&] { boton->setFlat(true); }},
        {"raised", [&] { boton->setFlat(false); }},
        {"disabled", [&] { boton->setEnabled(false); }},
        {"enabled", [&] { boton->setEnabled(true); }},
        {"right to left", [&] { boton->setLayoutDirection(Qt::RightToLeft); }},
        {"left to right", [&] { boton->setLayoutDirection(Qt::LeftToRight); }},
        {"another caption", [&] { boton->setText(QStringLiteral("&Cancelar")); }},
        {"an icon", [&] { boton->setIcon(QIcon(icono)); }},
        {"new colours", [&] { boton->setPalette(paleta); }},
        {"a larger font", [&] { boton->setFont(fuente); }},
        {"resized", [&] { boton->resize(160, 30); }},
        {"a style sheet", [&] { boton->setStyleSheet(QStringLiteral("QPushButton { color: #800000; }")); },
         false},
        {"no style sheet", [&] { boton->setStyleSheet(QString()); }},
    };
    for (const auto& p : pasos) {
        p.hacer();
        Comparar(p.paso, p.seCopia);
    }
}

// What is under the button changes: the first paint over a new back is Qt's; a back met before, as
// each tab of a tabbed control under the button is, lays down the look kept over it.
TEST_F(BotonCopiado, OtroFondoDebajo) {
    EnVentana(true);
    const QColor rojo(0xE0, 0x20, 0x20), verde(0x20, 0xC0, 0x20);
    const struct {
        QColor color;
        bool seCopia;
    } pasos[] = {{verde, false}, {rojo, true}, {verde, true}, {rojo, true}};
    for (const auto& p : pasos) {
        const qint64 antes = vb::CommandButton::Copies();
        ColorDebajo(p.color);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_EQ(vb::CommandButton::Copies() > antes, p.seCopia) << p.color.name().toStdString();
        const QImage vista = vqtest::EnLaVentana(*ventana_, *ventana_);
        EXPECT_EQ(vqtest::PixelesDistintos(vista, EnVentana(false), "over " + p.color.name().toStdString()),
                  0);
    }
    Comparar("kept over the new colour");
}

// A paint of part of the button lays down that part.
TEST_F(BotonCopiado, PintadoEnParte) {
    for (const QRect& recorte : {QRect(0, 0, 30, 12), QRect(20, 5, 90, 10), QRect(120, 14, 20, 12)}) {
        SCOPED_TRACE(recorte.x());
        bool copiada = false;
        EnVentana(true);
        const QImage copia = EnVentana(true, &copiada, recorte);
        EXPECT_TRUE(copiada);
        EnVentana(false);
        EXPECT_EQ(vqtest::PixelesDistintos(copia, EnVentana(false, nullptr, recorte), "in part"), 0);
    }
}

}  // namespace
