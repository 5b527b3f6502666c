#include "App.h"
#include "DialogService.h"
#include "FrmCampos.h"
#include "Globales.h"
#include "ModalShow.h"
#include "StepRunner.h"
#include "Strings.h"
#include "TvDbGrid.h"
#include "TvDbGridTexto.h"

#include <QPushButton>

using vb::Replace;
using vb::Trim;

namespace {

// The program's name alone: the command line carries the session's password and changes from one
// launch to the next, so it must neither be stored in a shared table nor decide which row is read.
QString claveFormulario() {
    return gFunciones->RellenarTexto(vb::App().EXEName, 100);
}

QString claveUsuario() {
    return gFunciones->RellenarTexto(DbPrincipal->gUsuario, 50);
}

// Values are quoted as SQL texts: a quote in the command line must not end the literal.
QString q(const QString& t) {
    return Replace(t, QStringLiteral("'"), QStringLiteral("''"));
}

QString condicionFila(const QString& F, const QString& U, const QString& N) {
    return QStringLiteral(" WHERE FORMULARIO = '") + q(F) + QStringLiteral("' AND USUARIO= '") + q(U) +
           QStringLiteral("' and Nombre = '") + q(N) + QStringLiteral("'");
}

}  // namespace

void TvDbGrid::cmdColumnas_Click() {
    auto dialogo = std::make_unique<FrmCampos>();
    RecordsetRef rs;
    auto paso = [](const vb::Step& s) { vb::RunSteps({s}, vb::ResumeNext); };
    paso([&] {
        dialogo->gCampos = Replace(Replace(ListaCampos_, QStringLiteral(", "), QStringLiteral("|")),
                                   QStringLiteral(","), QStringLiteral("|")) +
                           QStringLiteral("|");
        dialogo->gOrdinalSel = OrdinalSel_;
        dialogo->gCamposSel = ListaCamposSel_;
    });
    paso([&] {
        // Over its grid, centred on the form that holds it.
        const QRect forma = window()->geometry();
        dialogo->move(forma.center() - QPoint(dialogo->width() / 2, dialogo->height() / 2));
    });
    paso([&] { vb::ShowModal(dialogo.get()); });
    if (dialogo->Cancelar) return;
    paso([&] {
        CamposSel_.clear();
        ListaCamposSel_.clear();
        // Nothing ticked keeps every column of the list, in the order the chooser showed them: "*"
        // would put the table's raw columns in place of the list's own (its computed amounts gone)
        // and save that.
        if (dialogo->gCamposSel.isEmpty()) dialogo->gCamposSel = dialogo->gCamposOrden;
    });
    paso([&] {
        QString lista = dialogo->gCamposSel;
        QString sentencia = QStringLiteral("SELECT TOP 1 ") + AplicarEquivalencias(lista) +
                            QStringLiteral(" FROM ") + TablaBase_;
        DbPrincipal->AbrirRecordset(sentencia, rs, nullptr, 0, 1, -1, true);
    });
    const QString K = Clave();
    const bool claveVisible =
        ListaCampos_.contains(QStringLiteral("[") + K + QStringLiteral("]"), Qt::CaseInsensitive);
    if (rs && rs->State() == vb::ado::adStateOpen) {
        vb::ado::Fields& campos = rs->Fields();
        int cuantos = campos.Count();
        // The dialog's hidden last entry is the key; the key is a column only when the statement shows it.
        if (cuantos > 0 && campos.Item(cuantos - 1).Name().compare(K, Qt::CaseInsensitive) == 0) --cuantos;
        for (int i = 0; i < cuantos; ++i) {
            paso([&] {
                vb::ado::Field& f = campos.Item(i);
                const QString N = f.Name();
                if (!claveVisible && N.compare(K, Qt::CaseInsensitive) == 0) return;
                const QString B = QStringLiteral("[") + N + QStringLiteral("]");
                if (f.Type() == 135) {
                    ListaCamposSel_ += (ListaCamposSel_.isEmpty() ? QString() : QStringLiteral(",")) + B;
                    CamposSel_ += (CamposSel_.isEmpty() ? QStringLiteral(" CONVERT(NVARCHAR,[")
                                                        : QStringLiteral(", CONVERT(NVARCHAR,[")) +
                                  N + QStringLiteral("],") + QString::number(FormatDate_) +
                                  QStringLiteral(") AS [") + N + QStringLiteral("]");
                } else {
                    ListaCamposSel_ += (ListaCamposSel_.isEmpty() ? QString() : QStringLiteral(", ")) + B;
                    CamposSel_ += (CamposSel_.isEmpty() ? QString() : QStringLiteral(", ")) + B;
                }
            });
        }
    }
    paso([&] { DbPrincipal->CierraRecordset(rs); });
    paso([&] { ListaCamposSel_ += (ListaCamposSel_.isEmpty() ? QString() : QStringLiteral(", ")) + K; });
    paso([&] {
        OrdinalSel_ = dialogo->gOrdinalSel;
        Campos_ = dialogo->gCamposOrden;
        dialogo.reset();
    });
    paso([&] { CargarCampos(); });
    paso([&] {
        if (!cmdColumnas->isHidden()) GrabaCampos();
    });
    paso([&] { CargarGrid(); });
}

void TvDbGrid::ElegidasDesdeCamposSel() {
    // The chooser shows a saved choice checked, in its order: the names of the chosen columns (an
    // item "expression AS [name]" by its name), then the key as the dialog's hidden last entry.
    const QString K = Clave();
    QStringList nombres;
    for (QString item : vb::ado::sqltext::SplitTopLevel(CamposSel_, QLatin1Char(','))) {
        item = Trim(item);
        if (const int as = tvdbgrid::posUltimaPalabra(item, QStringLiteral("as")); as >= 0)
            item = Trim(item.mid(as + 2));
        if (item.isEmpty() || tvdbgrid::sinCorchetes(item).compare(K, Qt::CaseInsensitive) == 0) continue;
        nombres << item;
    }
    ListaCamposSel_ = (nombres + QStringList{K}).join(QStringLiteral(", "));
    OrdinalSel_.clear();
    for (int i = 1; i <= nombres.size(); ++i) OrdinalSel_ += QString::number(i) + QStringLiteral("|");
}

void TvDbGrid::LeerCampos() {
    QString F, U, N;
    RecordsetRef rs;
    vb::RunSteps(
        {[&] {
             F = claveFormulario();
             U = claveUsuario();
             N = pOnlyObjectName.isEmpty() ? QStringLiteral("@TVDBGRID") : pOnlyObjectName;
             N = gFunciones->RellenarTexto(N, 50);
         },
         [&] {
             QString sentencia = QStringLiteral("SELECT * FROM TA_CONFIG_FORM") + condicionFila(F, U, N);
             DbPrincipal->AbrirRecordset(sentencia, rs, nullptr, 0, 1, -1, true);
         },
         [&] {
             if (rs && rs->State() == vb::ado::adStateOpen && !rs->Bof() && !rs->Eof()) {
                 CamposSel_ = Replace(gFunciones->ValorATexto(rs->Fields(QStringLiteral("valor")).Value()),
                                      QStringLiteral("|"), QStringLiteral(","));
                 ElegidasDesdeCamposSel();
             }
         },
         [&] { DbPrincipal->CierraRecordset(rs); }},
        vb::ResumeNext);
}

void TvDbGrid::GrabaCampos() {
    QString F, U, N, V;
    long registros = 0;
    // The row is written under the name LeerCampos reads it by.
    vb::RunSteps({[&] {
                      F = claveFormulario();
                      U = claveUsuario();
                      N = gFunciones->RellenarTexto(
                          pOnlyObjectName.isEmpty() ? QStringLiteral("@TVDBGRID") : pOnlyObjectName, 50);
                  },
                  [&] {
                      V = Replace(CamposSel_, QStringLiteral(","), QStringLiteral("|"), 1, -1,
                                  vb::vbTextCompare);
                      V = Replace(V, QStringLiteral(" "), QString(), 1, -1, vb::vbTextCompare);
                  }},
                 vb::ResumeNext);
    const QString tipo = gFunciones->RellenarTexto(QStringLiteral("@TvDbGrid"), 50);
    const QString propiedad = gFunciones->RellenarTexto(QStringLiteral("CamposSel"), 50);
    QString borrar = QStringLiteral("DELETE TA_CONFIG_FORM") + condicionFila(F, U, N);
    QString insertar = QStringLiteral(
                           "INSERT INTO TA_CONFIG_FORM "
                           "(FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) "
                           "VALUES ('") +
                       q(F) + QStringLiteral("','") + q(U) + QStringLiteral("','") + tipo +
                       QStringLiteral("','") + q(N) + QStringLiteral("','") + propiedad +
                       QStringLiteral("','") + tipo + QStringLiteral("','") + q(V) + QStringLiteral("')");
    // The old row goes only together with the new one: a failed insert keeps the previous choice.
    bool grabado = false;
    vb::RunSteps({[&] {
                     vb::ado::Connection& cn = DbPrincipal->Cnn();
                     cn.BeginTrans();
                     grabado = DbPrincipal->EjecutaConsultaSQL(borrar, registros) &&
                               DbPrincipal->EjecutaConsultaSQL(insertar, registros);
                     if (grabado)
                         cn.CommitTrans();
                     else
                         cn.RollbackTrans();
                 }},
                 vb::ResumeNext);
    if (!grabado)
        vb::Dialogs().MsgBox(
            QStringLiteral("No se pudo grabar la selección de columnas; se conserva la selección anterior."),
            vb::vbExclamation, QStringLiteral("Aviso al Usuario"));
}
