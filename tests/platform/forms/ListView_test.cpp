/*
 * Exercises the list view and tree view wrappers through their public calls: sorted insertion,
 * check marks, keyed nodes and the error numbers raised for bad requests. Each test builds its own
 * control and never shows it; the fixture only sees to it that the Qt application exists first.
 * Rows, columns and nodes are addressed from 1, and ErrorOf turns a raised error into a number
 * that can be compared.
 */
#include "ListView.h"
#include "Application.h"
#include "ErrorOf.h"
#include "TreeView.h"
#include "VbError.h"

#include <gtest/gtest.h>
#include <QStringList>

using vqtest::ErrorOf;

namespace {

class Controles : public ::testing::Test {
protected:
    void SetUp() override { vqtest::EnsureApplication(); }
};

QStringList Textos(vb::ListView& lista) {
    QStringList t;
    for (int i = 1; i <= lista.ListItems().Count(); ++i) t << lista.ListItems().Item(i).Text();
    return t;
}

TEST_F(Controles, ListaOrdenaComoTextoSinMayusculasYAgregaEnSuLugar) {
    vb::ListView lista;
    lista.ColumnHeaders().Add(QString(), QStringLiteral("A"), 1440);
    lista.ColumnHeaders().Add(QString(), QStringLiteral("B"), 1500);
    EXPECT_EQ(lista.ColumnHeaders().Count(), 2);
    EXPECT_EQ(lista.ColumnHeaders().Item(2).Left(), 1440);
    EXPECT_EQ(lista.ColumnHeaders().Item(2).Width(), 1500);
    for (const char* t : {"beta", "Alfa", "10", "9"}) lista.ListItems().Add().SetText(QString::fromLatin1(t));
    lista.SetSorted(true);
    // The order is textual with case ignored, so "10" comes before "9" because '1' sorts below
    // '9'.
    EXPECT_EQ(Textos(lista), (QStringList{"10", "9", "Alfa", "beta"}));
    lista.SetSortOrder(vb::lvwDescending);
    // The row is added blank and gets its text afterwards, with sorting already on, so setting the
    // text must move it. Descending, "ALFA2" goes ahead of its own prefix "Alfa" and becomes row
    // 2.
    lista.ListItems().Add().SetText(QStringLiteral("ALFA2"));
    EXPECT_EQ(Textos(lista), (QStringList{"beta", "ALFA2", "Alfa", "9", "10"}));
    EXPECT_EQ(lista.ListItems().Item(2).Index(), 2);

    lista.ColumnHeaders().Clear();
    EXPECT_EQ(lista.ColumnHeaders().Count(), 0);
    // The list holds five rows here, so 9 is past the end.
    EXPECT_EQ(ErrorOf([&] { lista.ListItems().Item(9); }), 35600);
    lista.ListItems().Clear();
    EXPECT_EQ(lista.ListItems().Count(), 0);
}

TEST_F(Controles, MarcasSobrevivenAlCambioDeCasillas) {
    vb::ListView lista;
    lista.ColumnHeaders().Add(QString(), QStringLiteral("A"), 1440);
    vb::ListItem fila = lista.ListItems().Add();
    // The mark is kept although it cannot be read yet; turning the check boxes on brings it out.
    fila.SetChecked(true);
    EXPECT_FALSE(fila.Checked());  // no check boxes shown: nothing is checked
    lista.SetCheckboxes(true);
    EXPECT_TRUE(fila.Checked());
    int avisos = 0;
    lista.ItemCheck = [&](vb::ListItem) { ++avisos; };
    fila.item()->setCheckState(0, Qt::Unchecked);  // as the user's click does
    EXPECT_EQ(avisos, 1);
    EXPECT_FALSE(fila.Checked());
}

TEST_F(Controles, ArbolConClavesYRelaciones) {
    vb::TreeView arbol;
    vb::Nodes nodos = arbol.Nodes();
    nodos.Add(QStringLiteral("A"), QStringLiteral("Raiz"));
    nodos.Add(QStringLiteral("A"), vb::tvwChild, QStringLiteral("A1"), QStringLiteral("uno"));
    nodos.Add(QStringLiteral("A"), vb::tvwChild, QStringLiteral("A2"), QStringLiteral("dos"));
    // A0 goes in just before its sibling A2, so the children run A1, A0, A2 while the collection
    // still counts it fourth.
    nodos.Add(QStringLiteral("A2"), vb::tvwPrevious, QStringLiteral("A0"), QStringLiteral("cero"));
    EXPECT_EQ(nodos.Count(), 4);
    EXPECT_EQ(nodos.Item(4).Key(), QStringLiteral("A0"));  // collection order is the order of adding
    EXPECT_EQ(nodos.Item(QStringLiteral("A")).Child().Next().Key(), QStringLiteral("A0"));
    EXPECT_EQ(nodos.Item(QStringLiteral("A")).Children(), 3);
    // Both refused additions, a repeated key and an unknown relative, must leave the tree as it
    // was, with four nodes.
    EXPECT_EQ(ErrorOf([&] { nodos.Add(QStringLiteral("A"), vb::tvwChild, QStringLiteral("A1"), QString()); }),
              vb::kErrKeyNotUnique);
    EXPECT_EQ(ErrorOf([&] { nodos.Add(QStringLiteral("X"), vb::tvwChild, QStringLiteral("X1"), QString()); }),
              vb::kErrNodeNotFound);
    EXPECT_EQ(nodos.Count(), 4);
    nodos.Clear();
    EXPECT_EQ(nodos.Count(), 0);
    EXPECT_EQ(ErrorOf([&] { nodos.Item(QStringLiteral("A")); }), vb::kErrNodeNotFound);
}

}  // namespace
