#pragma once

#include "MSComm.h"
#include "Variant.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QTableWidget;
class QToolBar;

// The sales movement form: its controls and public members are kept for callers; it does nothing.
class FrmMvVentas : public QWidget {
    Q_OBJECT

public:
    explicit FrmMvVentas(QWidget* parent = nullptr);

    void AgregoRegargo(const vb::Variant& cualquierimporte);
    void AnulacionCompleta(const vb::Variant& TC, const vb::Variant& Sucursal, const vb::Variant& Numero,
                           const vb::Variant& Letra);
    void ObtieneBorrador();

    QList<QLineEdit*> txtfields;  // control array
    QTableWidget* MSFlexGrid1 = nullptr;
    QTableWidget* MSFlexGrid2 = nullptr;
    QTableWidget* MSFlexGrid3 = nullptr;
    QToolBar* tbarimp = nullptr;
    MSComm* MSComm1 = nullptr;

public slots:
    void MSComm1_OnComm();
};
