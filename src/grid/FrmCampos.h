#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;
class QFrame;

namespace vb {
class ListView;
}

// The column chooser of the paged grid: a check list of the query's fields in which the user picks
// the columns to show and their order. The grid fills the public variables, shows the form
// modally and reads them back after it hides itself.
class FrmCampos : public QWidget {
    Q_OBJECT

public:
    explicit FrmCampos(QWidget* parent = nullptr);

    QString gCampos;
    QString gCamposOrden;
    QString gCamposSel;
    QString gOrdinalSel;
    bool Cancelar = false;
    QString gCamposCheck;

    QLabel* Label1 = nullptr;
    vb::ListView* LstLista = nullptr;
    QPushButton* CmdAll = nullptr;
    QPushButton* CmdAplica = nullptr;
    QToolButton* ImgSube = nullptr;
    QToolButton* ImgSubir = nullptr;
    QToolButton* ImgBaja = nullptr;
    QToolButton* ImgBajar = nullptr;
    QToolButton* ImgCancelar = nullptr;
    QFrame* Shape1 = nullptr;

    void Form_Load();
    void CmdAplica_Click();
    void CmdAll_Click();
    void ImgSube_Click();
    void ImgSubir_Click() { ImgSube_Click(); }
    void ImgBaja_Click();
    void ImgBajar_Click();
    void ImgCancelar_Click();

    // Entries are numbered from 1, as the list shows them.
    int ListCount() const;
    QString ItemText(int index) const;
    bool ItemChecked(int index) const;
    void SetItemChecked(int index, bool checked);
    int SelectedIndex() const;  // 0 when none
    void SelectItem(int index);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void agregar(const QString& texto, bool marcado, int posicion = 0);
    void mover(int desde, int hasta, bool seleccionar);
    void quitar(int index);
    QString CampoOculto;
};
