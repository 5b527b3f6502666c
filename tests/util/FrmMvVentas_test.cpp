/*
 * Builds the form and checks that its controls can be found by object name and are the ones its
 * members point to, then calls its methods and emits OnComm to show that the text field and the
 * first grid stay as they were.
 */
#include "FrmMvVentas.h"
#include "Application.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableWidget>
#include <QToolBar>

TEST(FrmMvVentas, CarriesItsControlsAndDoesNothing) {
    vqtest::EnsureApplication();
    FrmMvVentas form;
    EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("txtfields")), form.txtfields.value(0));
    EXPECT_EQ(form.findChild<QToolBar*>(QStringLiteral("tbarimp")), form.tbarimp);
    EXPECT_EQ(form.findChild<QTableWidget*>(QStringLiteral("MSFlexGrid1")), form.MSFlexGrid1);
    EXPECT_EQ(form.findChild<QTableWidget*>(QStringLiteral("MSFlexGrid2")), form.MSFlexGrid2);
    EXPECT_EQ(form.findChild<QTableWidget*>(QStringLiteral("MSFlexGrid3")), form.MSFlexGrid3);
    ASSERT_EQ(form.findChild<MSComm*>(QStringLiteral("MSComm1")), form.MSComm1);
    // findChild gives null for a missing child, so two nulls would pass the comparison above; the
    // emit further down needs a real object.
    ASSERT_NE(form.MSComm1, nullptr);

    form.txtfields.value(0)->setText(QStringLiteral("12"));
    form.AgregoRegargo(vb::Variant(10.5));
    form.AnulacionCompleta(QStringLiteral("FC"), 1, 15, QStringLiteral("A"));
    form.ObtieneBorrador();
    emit form.MSComm1->OnComm();
    EXPECT_EQ(form.txtfields.value(0)->text(), QStringLiteral("12"));
    EXPECT_EQ(form.MSFlexGrid1->rowCount(), 0);
}
