/*
 * Reads single settings from TA_CONFIGURACION over the main connection and passes trapped errors
 * to the message routine of gFunciones.
 */
#include "ServiciosShell.h"

#include "DB_Dll.h"
#include "Globales.h"
#include "Strings.h"

QString CfgDatos(const QString& clave) {
    DB_Dll& db = *DbPrincipal;
    if (!db.gOpenFlag) return {};
    QString sql =
        QStringLiteral("SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = ") +
        db.SQLValue(vb::Trim(clave), QStringLiteral("'")).toString();
    RecordsetRef rs;
    // The blank survives when no row matches; a VbError replaces it with empty text, which keeps
    // the two cases apart.
    QString valor = QStringLiteral(" ");
    try {
        db.AbrirRecordset(sql, rs, nullptr, 0, 1);
        if (rs && !rs->Eof()) valor = gFunciones->ValorATexto(rs->Fields(QStringLiteral("Valor")).Value());
    } catch (const vb::VbError&) {
        valor.clear();
    }
    db.CierraRecordset(rs);
    return valor;
}

int ManejaErrorShell(const vb::VbError& error, const QString& rutina) {
    return gFunciones->MostrarError(error, {}, rutina);
}
