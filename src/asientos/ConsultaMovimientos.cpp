/*
 * Writes the SELECT that lists journal movements by date and account, and looks up one movement's
 * voucher keys by its ID. The first job only assembles text; the second opens a recordset through
 * DbPrincipal and closes it again. They share no state, only the table MV_ASIENTOS.
 */
#include "ConsultaMovimientos.h"

#include "DB_Dll.h"
#include "Globales.h"
#include "SentenciasDB.h"
#include "StepRunner.h"
#include "Strings.h"

namespace {

bool Vacio(const QString& texto) {
    return vb::StrComp(texto, QString(), vb::vbTextCompare) == 0;
}

}  // namespace

QString SentenciaMovimientos(const QString& codigo, const QString& fhDesde, const QString& fhHasta) {
    QString c;
    // Each date given adds its own bound, both ends inclusive; with neither, c stays empty for the
    // tests below.
    if (Vacio(fhDesde) && Vacio(fhHasta)) {
        c.clear();
    } else if (Vacio(fhDesde)) {
        c = QStringLiteral(" (Fecha <=") + sentencias::Entrecomillar(fhHasta) + QStringLiteral(")");
    } else if (Vacio(fhHasta)) {
        c = QStringLiteral(" (Fecha >=") + sentencias::Entrecomillar(fhDesde) + QStringLiteral(")");
    } else {
        c = QStringLiteral(" (Fecha >= ") + sentencias::Entrecomillar(fhDesde) +
            QStringLiteral(" and fecha <=") + sentencias::Entrecomillar(fhHasta) + QStringLiteral(")");
    }
    // From "01/02/2024" alone with account "1101" gives WHERE (Fecha >='01/02/2024') and CUENTA
    // ='1101'.
    if (!Vacio(codigo) && vb::StrComp(codigo, QStringLiteral("*"), vb::vbTextCompare) != 0) {
        const QString cuenta = QStringLiteral(" CUENTA =") + sentencias::Entrecomillar(codigo);
        c = c.isEmpty() ? cuenta : c + QStringLiteral(" and") + cuenta;
    }
    // The 2000 floor applies only when there is no condition at all: an account alone lists its
    // movements of any date.
    const QString w =
        c.isEmpty() ? QStringLiteral(" WHERE fecha >= '01/01/2000'") : QStringLiteral(" WHERE ") + c;
    return QStringLiteral(
               "SELECT Cuenta,Fecha,TC,SUCURSAL as Suc,NUMERO as Nro,LETRA as Let,CASE WHEN [DEBE-HABER]='D' "
               "THEN IMPORTE ELSE 0 END AS DEBE,CASE WHEN [DEBE-HABER]='H' THEN IMPORTE ELSE 0 END AS "
               "HABER,[DEBE-HABER],Importe,Detalle,Vencimiento,NroComprobanteBancario FROM MV_ASIENTOS ") +
           w;
}

bool LeerClaveMovimiento(const QString& id, ClaveMovimiento& clave) {
    bool numero = false;
    const qlonglong n = id.toLongLong(&numero);
    if (!numero) return false;
    RecordsetRef rs;
    bool hallado = false;
    vb::RunSteps(
        {[&] {
             // The parsed number is written, not the caller's text, so it needs no quoting.
             QString s =
                 QStringLiteral(
                     "SELECT TC, SUCURSAL, NUMERO, LETRA, CUENTA FROM MV_ASIENTOS with(nolock) WHERE ID = ") +
                 QString::number(n);
             DbPrincipal->AbrirRecordset(s, rs, nullptr, 0, 1, -1, true);
         },
         [&] {
             // Returning ends this step alone; hallado stays false and closing is a separate step.
             if (!rs || rs->State() != vb::ado::adStateOpen || rs->Eof()) return;
             const auto texto = [&](const char* campo) {
                 return gFunciones->ValorATexto(rs->Fields(QString::fromLatin1(campo)).Value());
             };
             // All five texts are read before clave is assigned, and hallado is set last, so true
             // means a complete key.
             clave = {texto("TC"), texto("SUCURSAL"), texto("NUMERO"), texto("LETRA"), texto("CUENTA")};
             hallado = true;
         },
         [&] { DbPrincipal->CierraRecordset(rs); }},
        [](const vb::VbError& e) {
            return gFunciones->MostrarError(e, vb::Variant(), QStringLiteral("LeerClaveMovimiento"));
        });
    return hallado;
}
