/*
 * Builds a form that stacks a toolbar, one text box and three grids, and adds an MSComm object
 * outside the layout. Its event is connected to a slot with an empty body, and the public
 * operations ignore their arguments.
 */
#include "FrmMvVentas.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

FrmMvVentas::FrmMvVentas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmMvVentas"));
    auto* layout = new QVBoxLayout(this);

    tbarimp = new QToolBar(this);
    tbarimp->setObjectName(QStringLiteral("tbarimp"));
    layout->addWidget(tbarimp);

    auto* field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("txtfields"));
    txtfields.append(field);
    layout->addWidget(field);

    // Pointers to the members let one loop create and assign the grids; i + 1 makes the object
    // names match, so i = 0 gives "MSFlexGrid1".
    QTableWidget** grids[] = {&MSFlexGrid1, &MSFlexGrid2, &MSFlexGrid3};
    for (int i = 0; i < 3; ++i) {
        *grids[i] = new QTableWidget(this);
        (*grids[i])->setObjectName(QStringLiteral("MSFlexGrid%1").arg(i + 1));
        layout->addWidget(*grids[i]);
    }

    MSComm1 = new MSComm(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    connect(MSComm1, &MSComm::OnComm, this, &FrmMvVentas::MSComm1_OnComm);
}

void FrmMvVentas::AgregoRegargo(const vb::Variant& /*cualquierimporte*/) {}

void FrmMvVentas::AnulacionCompleta(const vb::Variant& /*TC*/, const vb::Variant& /*Sucursal*/,
                                    const vb::Variant& /*Numero*/, const vb::Variant& /*Letra*/) {}

void FrmMvVentas::ObtieneBorrador() {}

void FrmMvVentas::MSComm1_OnComm() {}
