#include "SSTab.h"
#include "Application.h"
#include "Bandas.h"
#include "Capturas.h"
#include "CommandButton.h"
#include "Teclado.h"
#include "Twips.h"
#include "VbError.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHoverEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPalette>
#include <QTabBar>
#include <QWindow>

namespace {

// The query form's tabbed control: its three captions over its own opaque back.
vb::SSTab* TabDelFormulario(QWidget& ventana, const QRect& geometria) {
    auto* tab = new vb::SSTab(&ventana);
    tab->setGeometry(geometria);
    tab->SetTabCaption(0, QStringLiteral("Datos del &Asiento"));
    tab->SetTabCaption(1, QStringLiteral("Datos Libro de &IVA"));
    tab->SetTabCaption(2, QStringLiteral("Cuenta"));
    tab->setAutoFillBackground(true);
    QPalette paleta = tab->palette();
    paleta.setColor(QPalette::Window, QColor(0xEC, 0xE9, 0xD8));
    tab->setPalette(paleta);
    return tab;
}

TEST(SSTab, SoloSeVenLosControlesDeLaPestanaActual) {
    vqtest::EnsureApplication();
    vb::SSTab tab;
    tab.SetTabs(3);
    tab.SetTabCaption(0, QStringLiteral("Datos del &Asiento"));
    vb::SetGeometryTwips(&tab, 0, 0, 6000, 4000);
    auto* enCero = new QLabel(tab.TabContainer(0));
    auto* enDos = new QLabel(tab.TabContainer(2));
    vb::SetGeometryTwips(enDos, 120, 450, 1000, 300);
    tab.show();

    std::vector<int> anteriores;
    QObject::connect(&tab, &vb::SSTab::Click, [&](int previa) { anteriores.push_back(previa); });
    EXPECT_EQ(tab.Tab(), 0);
    EXPECT_TRUE(enCero->isVisible());
    EXPECT_FALSE(enDos->isVisible());

    tab.SetTab(2);
    EXPECT_EQ(tab.Tab(), 2);
    EXPECT_FALSE(enCero->isVisible());
    EXPECT_TRUE(enDos->isVisible());
    // Positions count from the control's corner, tab row included.
    EXPECT_EQ(enDos->mapTo(&tab, QPoint(0, 0)), QPoint(vb::TwipsToPixels(120), vb::TwipsToPixels(450)));
    tab.SetTab(2);  // no change, no Click

    tab.findChild<QTabBar*>()->setCurrentIndex(1);  // the user clicks a tab
    EXPECT_EQ(tab.Tab(), 1);
    EXPECT_EQ(anteriores, (std::vector<int>{0, 2}));
    EXPECT_EQ(tab.TabCaption(0), QStringLiteral("Datos del &Asiento"));
}

TEST(SSTab, PestanaFueraDeRango) {
    vqtest::EnsureApplication();
    vb::SSTab tab;
    for (int malo : {-1, 3}) {
        try {
            tab.SetTab(malo);
            ADD_FAILURE() << malo;
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.Number, 380);
        }
    }
    EXPECT_EQ(tab.Tab(), 0);
}

}  // namespace

namespace {

// As in VB, a control whose tab goes out of view keeps the keyboard until the user takes the focus
// elsewhere; Tab moves it on as usual, and the control has it again when its tab comes back.
TEST(SSTab, ElControlQueSaleDeVistaConservaElTeclado) {
    vqtest::EnsureApplication();
    QWidget ventana;
    auto* tab = new vb::SSTab(&ventana);
    vb::SetGeometryTwips(tab, 0, 0, 6000, 4000);
    auto* campo = new QLineEdit(tab->TabContainer(2));
    auto* otro = new QLineEdit(&ventana);
    otro->move(0, 300);
    tab->SetTab(2);
    vqtest::Activar(&ventana);
    vqtest::Clic(campo);
    ASSERT_EQ(QApplication::focusWidget(), campo);

    tab->SetTab(0);
    EXPECT_FALSE(campo->isVisible());
    ASSERT_TRUE(vqtest::Escribir(QStringLiteral("ab")));
    EXPECT_EQ(campo->text(), QStringLiteral("ab"));
    tab->SetTab(1);
    ASSERT_TRUE(vqtest::Escribir(QStringLiteral("c")));
    EXPECT_EQ(campo->text(), QStringLiteral("abc"));
    tab->SetTab(2);
    EXPECT_EQ(QApplication::focusWidget(), campo);

    // Taken elsewhere, the keyboard stays there.
    tab->SetTab(0);
    vqtest::Clic(otro);
    ASSERT_EQ(QApplication::focusWidget(), otro);
    ASSERT_TRUE(vqtest::Escribir(QStringLiteral("x")));
    EXPECT_EQ(campo->text(), QStringLiteral("abc"));
    EXPECT_EQ(otro->text(), QStringLiteral("x"));
    tab->SetTab(2);
    EXPECT_EQ(QApplication::focusWidget(), otro);
}

// The frame drawn band by band, or copied from its last drawing, is the frame drawn whole, pixel
// for pixel: at sizes under and over a band, for the whole control and for parts of it (a region of
// several rects too), and drawn anew when its colours or its size change.
TEST(SSTab, ElMarcoPintadoPorBandasEsElMismo) {
    vqtest::EnsureApplication();
    struct Caso {
        int ancho, alto;
        QRegion region;  // empty: the whole control
    };
    const Caso casos[] = {
        {300, 60, {}},
        {400, 200, {}},
        {705, 425, {}},
        {705, 425, QRegion(30, 50, 200, 300)},
        {705, 425, QRegion(0, 130, 705, 100) + QRegion(600, 0, 105, 425)},
        {640, 480, QRegion(5, 400, 300, 80)},
    };
    for (const Caso& c : casos) {
        vb::SSTab tab;
        tab.SetTabCaption(0, QStringLiteral("Datos del &Asiento"));
        tab.SetTabCaption(1, QStringLiteral("Datos Libro de &IVA"));
        tab.resize(c.ancho, c.alto);
        tab.show();
        const auto pintar = [&](bool bandas) {
            vb::SetPintarEnBandas(bandas);
            QImage img(tab.size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::magenta);
            tab.render(&img, QPoint(), c.region);
            vb::SetPintarEnBandas(true);
            return img;
        };
        // The whole drawing last: it lets go of the copy kept.
        const auto comparar = [&](const char* paso, const QImage& bandas) {
            const QImage entero = pintar(false);
            ASSERT_EQ(entero.size(), bandas.size()) << paso;
            int distintos = 0;
            for (int y = 0; y < entero.height(); ++y)
                for (int x = 0; x < entero.width(); ++x)
                    if (entero.pixel(x, y) != bandas.pixel(x, y) && distintos++ == 0)
                        ADD_FAILURE() << c.ancho << "x" << c.alto << " " << paso << ": pixel " << x << ","
                                      << y << " differs";
            EXPECT_EQ(distintos, 0) << c.ancho << "x" << c.alto << " " << paso;
            // The frame was drawn at all: its side differs from the magenta under it.
            if (c.region.isEmpty()) {
                EXPECT_NE(bandas.pixel(bandas.width() - 1, bandas.height() / 2 + 10),
                          QColor(Qt::magenta).rgb())
                    << paso;
            }
        };
        pintar(true);
        comparar("copied", pintar(true));
        pintar(true);
        QPalette paleta = tab.palette();
        paleta.setColor(QPalette::Window, QColor(0xC0, 0xD0, 0xE0));
        tab.setPalette(paleta);
        comparar("new colours", pintar(true));
        pintar(true);
        tab.resize(c.ancho + 40, c.alto + 30);
        comparar("resized", pintar(true));
    }
}

// The tab row copied from a look it kept is the row drawn live, pixel for pixel, as the window shows
// it and as the control renders: in each state that changes its look, each met again after another,
// so that a look kept must never stand for a state it was not drawn in.
TEST(SSTab, LaFilaDePestanasCopiadaEsLaDibujada) {
    vqtest::EnsureApplication();
    QWidget ventana;
    ventana.resize(760, 480);
    auto* tab = TabDelFormulario(ventana, QRect(10, 10, 705, 425));
    auto* campo = new QLineEdit(tab->TabContainer(2));
    campo->setGeometry(20, 60, 120, 22);
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_TRUE(ventana.windowHandle()->isExposed());
    auto* barra = tab->findChild<QTabBar*>();
    ASSERT_NE(barra, nullptr);

    // What the window shows of the control, after the row alone is painted again.
    const auto enVentana = [&](bool copia) {
        vb::SetPintarEnBandas(copia);
        barra->repaint();
        vb::SetPintarEnBandas(true);
        return vqtest::EnLaVentana(ventana, *tab);
    };
    const auto renderizada = [&](bool copia) {
        vb::SetPintarEnBandas(copia);
        const QImage img = vqtest::Renderizada(*tab);
        vb::SetPintarEnBandas(true);
        return img;
    };
    const auto comparar = [&](const char* paso, bool seCopia) {
        for (const bool ventanaEntera : {true, false}) {
            const qint64 antes = vb::SSTab::TabRowCopies();
            const QImage copia = ventanaEntera ? enVentana(true) : renderizada(true);
            const bool copiada = vb::SSTab::TabRowCopies() > antes;
            const QImage viva = ventanaEntera ? enVentana(false) : renderizada(false);
            ASSERT_EQ(copia.size(), viva.size()) << paso;
            int distintos = 0;
            for (int y = 0; y < viva.height(); ++y)
                for (int x = 0; x < viva.width(); ++x)
                    if (copia.pixel(x, y) != viva.pixel(x, y) && distintos++ == 0)
                        ADD_FAILURE() << paso << (ventanaEntera ? " (window)" : " (render)") << ": pixel "
                                      << x << "," << y << " differs";
            EXPECT_EQ(distintos, 0) << paso;
            EXPECT_EQ(copiada, seCopia) << paso << (ventanaEntera ? " (window)" : " (render)");
        }
    };
    // Each look drawn twice: the second is a copy.
    const auto estado = [&](const char* paso, bool seCopia = true) {
        renderizada(true);
        comparar(paso, seCopia);
    };
    estado("tab 0");
    tab->SetTab(1);
    estado("tab 1");
    tab->SetTab(2);
    estado("tab 2");
    campo->setFocus();
    tab->SetTab(0);
    ASSERT_TRUE(barra->hasFocus());
    estado("tab 0, the row holding the focus");
    tab->SetTab(2);
    ASSERT_FALSE(barra->hasFocus());
    estado("tab 2 again, the focus back on its field");
    tab->SetTab(0);
    estado("tab 0 with the focus again");
    // Moved by the keyboard (an access key), the focus shows its frame: the look kept before must not
    // stand for it.
    barra->clearFocus();
    barra->setFocus(Qt::ShortcutFocusReason);
    ASSERT_TRUE(barra->hasFocus());
    ASSERT_TRUE(ventana.testAttribute(Qt::WA_KeyboardFocusChange));
    estado("the row holding the focus from the keyboard");
    // The mouse over a tab, then over another, then away.
    const auto raton = [&](QEvent::Type tipo, QPoint donde) {
        QHoverEvent h(tipo, QPointF(donde), QPointF(barra->mapToGlobal(donde)), QPointF(-1, -1));
        QApplication::sendEvent(barra, &h);
    };
    raton(QEvent::HoverEnter, barra->tabRect(1).center());
    estado("the mouse over tab 1");
    raton(QEvent::HoverMove, barra->tabRect(0).center());
    estado("the mouse over tab 0");
    raton(QEvent::HoverLeave, QPoint(-1, -1));
    estado("the mouse gone");
    tab->setEnabled(false);
    estado("disabled");
    tab->setEnabled(true);
    QPalette paleta = tab->palette();
    paleta.setColor(QPalette::Window, QColor(0xC0, 0xD0, 0xE0));
    paleta.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    tab->setPalette(paleta);
    estado("new colours");
    tab->resize(300, 200);
    // Its scroll buttons are drawn over it, live.
    estado("narrower than its captions", false);
    tab->resize(705, 425);
    tab->SetTabCaption(1, QStringLiteral("Otra &pestaña"));
    estado("a caption changed");
    tab->SetTab(1);
    estado("the changed caption current");
    QFont fuente = tab->font();
    fuente.setPointSizeF(fuente.pointSizeF() + 2);
    tab->setFont(fuente);
    estado("a larger font");

    // The row rendered alone, without the control under it, is the row drawn live.
    renderizada(true);
    const auto sola = [&](bool copia) {
        vb::SetPintarEnBandas(copia);
        QImage img(barra->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        barra->render(&img);
        vb::SetPintarEnBandas(true);
        return img;
    };
    const qint64 antes = vb::SSTab::TabRowCopies();
    EXPECT_TRUE(sola(true) == sola(false));
    EXPECT_EQ(vb::SSTab::TabRowCopies(), antes);
}

// Where what lies under the row is not known, the row is drawn live every time.
TEST(SSTab, SinFondoPropioLaFilaSeDibujaSiempre) {
    vqtest::EnsureApplication();
    vb::SSTab tab;
    tab.resize(400, 200);
    tab.show();
    const qint64 antes = vb::SSTab::TabRowCopies();
    for (int i = 0; i < 2; ++i) {
        QImage img(tab.size(), QImage::Format_ARGB32_Premultiplied);
        tab.render(&img);
    }
    EXPECT_EQ(vb::SSTab::TabRowCopies(), antes);
}

}  // namespace

namespace {

// Over its own opaque back the control lays every pixel down itself, nothing painted under it first;
// what the window shows and what the control renders are what Qt's fill under it and the frame blended
// over it give, pixel for pixel: on every tab, switching between them, with new colours, resized, with
// a button over its bottom edge and a label under it. A back that is not one opaque colour, or none,
// is painted the way Qt paints it.
TEST(SSTab, ElFondoOpacoPropioEsElDeQt) {
    vqtest::EnsureApplication();
    QWidget ventana;
    ventana.resize(760, 500);
    ventana.setAutoFillBackground(true);
    QPalette paletaVentana = ventana.palette();
    paletaVentana.setColor(QPalette::Window, QColor(0x30, 0x60, 0x90));
    ventana.setPalette(paletaVentana);
    auto* debajo = new QLabel(QStringLiteral("debajo"), &ventana);
    debajo->setGeometry(600, 380, 150, 80);
    debajo->setAutoFillBackground(true);
    QPalette paletaDebajo = debajo->palette();
    paletaDebajo.setColor(QPalette::Window, QColor(0xE0, 0x20, 0x20));
    debajo->setPalette(paletaDebajo);
    auto* tab = TabDelFormulario(ventana, QRect(10, 10, 712, 437));
    (new QLabel(QStringLiteral("Asiento"), tab->TabContainer(0)))->setGeometry(20, 40, 200, 20);
    (new QLineEdit(tab->TabContainer(1)))->setGeometry(20, 60, 300, 22);
    auto* campo = new QLineEdit(tab->TabContainer(2));
    campo->setGeometry(20, 60, 120, 22);
    auto* boton = new vb::CommandButton(QStringLiteral("&Aceptar"), &ventana);
    boton->setGeometry(250, 437, 193, 17);
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_TRUE(ventana.windowHandle()->isExposed());

    // What the window shows and what the control renders after `paso`, its own way or Qt's (the
    // switch off, the control stops claiming its area before the window paints).
    struct Vista {
        QImage ventana, render;
        bool opaco = false;  // it claimed its area and laid it down from the copy
    };
    const auto ver = [&](bool propio, const std::function<void()>& paso) {
        vb::SetPintarEnBandas(propio);
        const qint64 antes = vb::SSTab::OpaqueCopies();
        paso();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        Vista v{vqtest::EnLaVentana(ventana, ventana), vqtest::Renderizada(*tab),
                tab->testAttribute(Qt::WA_OpaquePaintEvent) && vb::SSTab::OpaqueCopies() > antes};
        vb::SetPintarEnBandas(true);
        return v;
    };
    const auto comparar = [&](const std::string& nombre, bool opaco, const std::function<void()>& paso) {
        SCOPED_TRACE(nombre);
        const Vista qt = ver(false, paso);
        EXPECT_FALSE(qt.opaco);
        const Vista propia = ver(true, paso);
        EXPECT_EQ(propia.opaco, opaco);
        EXPECT_EQ(vqtest::PixelesDistintos(propia.ventana, qt.ventana, nombre + " (window)"), 0);
        EXPECT_EQ(vqtest::PixelesDistintos(propia.render, qt.render, nombre + " (render)"), 0);
    };
    const auto cambiar = [&](int a) {
        return [&, a] {
            tab->SetTab((a + 1) % 3);
            tab->SetTab(a);
        };
    };
    comparar("tab 0", true, cambiar(0));
    comparar("tab 1", true, cambiar(1));
    comparar("tab 2", true, cambiar(2));
    comparar("tab 2 to 0", true, [&] {
        tab->SetTab(2);
        QApplication::processEvents();
        tab->SetTab(0);
    });
    comparar("the row holding the focus", true, [&] {
        tab->SetTab(2);
        campo->setFocus();
        tab->SetTab(1);
    });
    const QPalette paleta = tab->palette();
    QPalette nueva = paleta;
    nueva.setColor(QPalette::Window, QColor(0xC0, 0xD0, 0xE0));
    comparar("new colours", true, [&] {
        tab->setPalette(paleta);
        QApplication::processEvents();
        tab->setPalette(nueva);
    });
    comparar("resized", true, [&] {
        tab->resize(712, 437);
        QApplication::processEvents();
        tab->resize(650, 420);
    });
    comparar("a part repainted", true, [&] { tab->repaint(300, 400, 200, 37); });
    comparar("no fill", false, [&] {
        tab->setAutoFillBackground(true);
        QApplication::processEvents();
        tab->setAutoFillBackground(false);
    });
    comparar("the fill back", true, [&] {
        tab->setAutoFillBackground(false);
        QApplication::processEvents();
        tab->setAutoFillBackground(true);
    });
    // From an opaque back to another and back again.
    const auto aPaleta = [&](const QPalette& p) {
        return [&, p] {
            tab->setPalette(paleta);
            QApplication::processEvents();
            tab->setPalette(p);
        };
    };
    QPalette translucida = paleta;
    translucida.setColor(QPalette::Window, QColor(0xC0, 0xD0, 0xE0, 0x80));
    comparar("translucent", false, aPaleta(translucida));
    QLinearGradient degradado(0, 0, 0, 400);
    degradado.setColorAt(0, Qt::white);
    degradado.setColorAt(1, QColor(0x80, 0x90, 0xA0));
    QPalette degradada = paleta;
    degradada.setBrush(QPalette::Window, QBrush(degradado));
    comparar("gradient", false, aPaleta(degradada));
    comparar("opaque again", true, [&] {
        tab->setPalette(degradada);
        QApplication::processEvents();
        tab->setPalette(paleta);
    });
}

}  // namespace
