/*
 * Tests how ClsControles looks up form fields by name, moves the focus with the keyboard and
 * filters typed characters. The tests share QueryForm, a small form whose line edits carry their
 * field name and kind as dynamic properties. These properties, not the object names, decide which
 * field is found and which filter applies.
 */
#include "ClsControles.h"
#include "Application.h"
#include "VbKeys.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <array>

namespace {

const ClsControles c;

QLineEdit* Field(QWidget* parent, const char* fieldName, const char* kind) {
    auto* e = new QLineEdit(parent);
    // Each field gets the same object name, like the elements of a control array, so only the
    // properties tell them apart.
    e->setObjectName("txtfields");
    e->setProperty(ClsControles::kPropiedadCampo, QString::fromUtf8(fieldName));
    e->setProperty(ClsControles::kPropiedadTipo, QString::fromUtf8(kind));
    return e;
}

// A base class and not a member, because bases are built before members: the application must
// exist before QueryForm creates its first widget.
struct WithApplication {
    WithApplication() { vqtest::EnsureApplication(); }
};

// The filter frame of the query form: account, TO and FROM dates, in that array order.
struct QueryForm : WithApplication {
    QueryForm() {
        auto* layout = new QVBoxLayout(&form);
        txtfields = {Field(&form, "Cuenta", "CUENTAS"), Field(&form, "Fecha_HASTA", "FECHA"),
                     Field(&form, "Fecha_DESDE", "FECHA")};
        consultar = new QPushButton("Consultar", &form);
        // The layout order differs on purpose from the tab order, as does the order of creation.
        // Focus that followed either of them would fail the tests.
        for (QWidget* w : {static_cast<QWidget*>(txtfields[0]), static_cast<QWidget*>(consultar),
                           static_cast<QWidget*>(txtfields[2]), static_cast<QWidget*>(txtfields[1])})
            layout->addWidget(w);
        // Tab order: account, FROM, TO, then the button.
        QWidget::setTabOrder(txtfields[0], txtfields[2]);
        QWidget::setTabOrder(txtfields[2], txtfields[1]);
        QWidget::setTabOrder(txtfields[1], consultar);
        // Hidden widgets are skipped when the focus moves, and the children of a window that was
        // never shown are not visible.
        form.show();
    }
    QWidget form;
    QList<QLineEdit*> txtfields;
    QPushButton* consultar = nullptr;
};

TEST(IndiceCampo, FindsTheFieldByItsFieldNameIgnoringCase) {
    QueryForm f;
    EXPECT_EQ(c.IndiceCampo("Cuenta", f.txtfields), 0);
    EXPECT_EQ(c.IndiceCampo("FECHA_DESDE", f.txtfields), 2);
    EXPECT_EQ(c.IndiceCampo("fecha_hasta", f.txtfields), 1);
    EXPECT_EQ(c.IndiceCampo("Importe", f.txtfields), -1);
    EXPECT_EQ(c.IndiceCampo("txtfields", f.txtfields), -1);  // the object name is not the field name
    // Null entries and widgets without a field name are passed over, but they still count for the
    // index, so the account is found at 2.
    const std::array<QWidget*, 3> withGap = {nullptr, f.consultar, f.txtfields[0]};
    EXPECT_EQ(c.IndiceCampo("cuenta", withGap), 2);
}

TEST(EsTeclaMovimiento, EnterUpAndDown) {
    for (int key : {vb::vbKeyReturn, vb::vbKeyUp, vb::vbKeyDown})
        EXPECT_TRUE(c.EsTeclaMovimiento(key)) << key;
    for (int key : {vb::vbKeyTab, vb::vbKeyEscape, vb::vbKeyF5, vb::vbKeyPageUp, vb::vbKeyLeft, int('A')})
        EXPECT_FALSE(c.EsTeclaMovimiento(key)) << key;
}

TEST(MoverFoco, FollowsTheTabOrderSkippingWhatCannotTakeFocus) {
    QueryForm f;
    QLineEdit* cuenta = f.txtfields[0];
    QLineEdit* hasta = f.txtfields[1];
    QLineEdit* desde = f.txtfields[2];

    // The checks use the form's focusWidget(), which remembers the child that was last given the
    // focus even if the window is not active.
    c.MoverFoco(vb::vbKeyReturn, cuenta);
    EXPECT_EQ(f.form.focusWidget(), desde);
    c.MoverFoco(vb::vbKeyDown, desde);
    EXPECT_EQ(f.form.focusWidget(), hasta);
    c.MoverFoco(vb::vbKeyUp, hasta);
    EXPECT_EQ(f.form.focusWidget(), desde);

    // With FROM disabled, Enter goes from the account to TO. Once TO is hidden as well, it goes on
    // to the button.
    desde->setEnabled(false);
    c.MoverFoco(vb::vbKeyReturn, cuenta);
    EXPECT_EQ(f.form.focusWidget(), hasta);
    hasta->hide();
    c.MoverFoco(vb::vbKeyReturn, cuenta);
    EXPECT_EQ(f.form.focusWidget(), f.consultar);

    c.MoverFoco(vb::vbKeyF5, cuenta);  // not a movement key
    EXPECT_EQ(f.form.focusWidget(), f.consultar);
}

// The key code is changed in place, and 0 means that the key is dropped. Date fields take digits
// and turn "-" and "." into "/", account fields turn letters into capitals and refuse the
// apostrophe, and a field without a kind loses only code 13.
TEST(FiltrarTecla, ByTheFieldsKind) {
    QueryForm f;
    QLineEdit* cuenta = f.txtfields[0];
    QLineEdit* fecha = f.txtfields[1];
    QLineEdit other;
    struct Case {
        QLineEdit* field;
        int typed;
        int result;
    };
    // Codes are Windows-1252 bytes, not Unicode, so 0x9A must become 0x8A.
    const Case cases[] = {
        {fecha, '7', '7'},    {fecha, '/', '/'},  {fecha, '-', '/'},    {fecha, '.', '/'},
        {fecha, 'a', 0},      {fecha, ' ', 0},    {fecha, '\'', 0},     {fecha, 8, 8},
        {fecha, 22, 22},      {fecha, 13, 0},     {cuenta, 'a', 'A'},   {cuenta, 'Z', 'Z'},
        {cuenta, '1', '1'},   {cuenta, '.', '.'}, {cuenta, 0xF1, 0xD1},  // ñ -> Ñ
        {cuenta, 0x9A, 0x8A},                                            // š -> Š
        {cuenta, 0xB5, 0xB5},  // µ has no upper case in Windows-1252
        {cuenta, '\'', 0},    {cuenta, 13, 0},    {cuenta, 8, 8},       {&other, 'a', 'a'},
        {&other, '\'', '\''}, {&other, 13, 0},
    };
    for (const Case& k : cases) {
        // Works on a copy, because the table is const and the call overwrites its argument.
        int key = k.typed;
        c.FiltrarTecla(k.field, key);
        EXPECT_EQ(key, k.result) << k.field->property(ClsControles::kPropiedadTipo).toString().toStdString()
                                 << " " << k.typed;
    }
}

}  // namespace
