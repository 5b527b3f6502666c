// A form being torn down: its inner controls go on reporting focus and signals after the form's own
// part is gone, so nothing they report may reach the form any more.
#include "SoltarHijos.h"

#include "Application.h"
#include "ComboBox.h"
#include "ListView.h"
#include "Teclado.h"
#include "TreeView.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QWidget>

namespace {

TEST(SoltarHijos, NothingAChildReportsReachesTheFormAfterwards) {
    vqtest::EnsureApplication();
    QWidget form;
    auto* caja = new vb::ComboBox(&form);
    caja->setEditable(true);
    auto* otra = new QLineEdit(&form);
    otra->move(0, 40);
    auto* lista = new vb::ListView(&form);
    auto* arbol = new vb::TreeView(&form);
    int llamadas = 0;
    caja->GotFocus = [&] { ++llamadas; };
    caja->LostFocus = [&] { ++llamadas; };
    caja->KeyDown = [&](int&, int) { ++llamadas; };
    caja->KeyPress = [&](int&) { ++llamadas; };
    lista->DblClick = [&] { ++llamadas; };
    lista->KeyDown = [&](int&, int) { ++llamadas; };
    arbol->KeyDown = [&](int&, int) { ++llamadas; };
    QObject::connect(caja, &QComboBox::editTextChanged, &form, [&] { ++llamadas; });
    vqtest::Activar(&form);
    vqtest::Clic(caja);
    ASSERT_EQ(QApplication::focusWidget(), caja);
    llamadas = 0;

    vb::SoltarHijos(&form);
    vqtest::Escribir(QStringLiteral("abc"));
    vqtest::Clic(otra);
    ASSERT_EQ(QApplication::focusWidget(), otra);
    EXPECT_EQ(caja->currentText(), QStringLiteral("abc"));
    EXPECT_EQ(llamadas, 0);
    EXPECT_FALSE(caja->LostFocus);
    EXPECT_FALSE(lista->DblClick);
    EXPECT_FALSE(arbol->KeyDown);
}

}  // namespace
