#include "DatosUnidadNegocio.h"

#include "Conversions.h"
#include "DB_Dll.h"
#include "Globales.h"
#include "ServiciosShell.h"
#include "Strings.h"

QString CondicionIvaTexto;
int CondicionIvaEmpresa = 0;

namespace {

// The unit's row, or nothing. The code goes into the statement as a quoted literal, so a code
// holding an apostrophe is looked up as written instead of breaking the statement.
RecordsetRef buscarUnidad(const QString& codigoFormateado) {
    DB_Dll& db = *DbPrincipal;
    QString sql = QStringLiteral("SELECT TOP 1  * FROM ") + QStringLiteral("v_ta_unidadNegocio") +
                  QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + QStringLiteral("codigo") +
                  QStringLiteral(")) =") +
                  db.SQLValue(vb::Trim(codigoFormateado), QStringLiteral("'")).toString();
    RecordsetRef rs;
    db.AbrirRecordset(sql, rs, nullptr, 0, 1);
    if (rs && rs->State() != 0 && !rs->Eof()) return rs;
    db.CierraRecordset(rs);
    return {};
}

QString campo(const RecordsetRef& rs, const char* nombre) {
    return gFunciones->ValorATexto(rs->Fields(QString::fromLatin1(nombre)).Value());
}

}  // namespace

void DatosUnidadNegocio(const QString& codigo, QString& nombre, QString& cuit, QString& inicioActividades,
                        QString& ingresosBrutos, QString& condicionIva, QString& puntoVenta,
                        QString& domicilio) {
    if (!codigo.isEmpty()) {
        if (RecordsetRef rs = buscarUnidad(gFunciones->FormatearCodigo(codigo, 4))) {
            nombre = campo(rs, "razon_social");
            cuit = campo(rs, "Cuit");
            if (!cuit.isEmpty()) {
                const QString sufijo = vb::Trim(codigo);
                inicioActividades = vb::Trim(CfgDatos(QStringLiteral("INICIO_ACTIVIDADES_UN_") + sufijo));
                ingresosBrutos = vb::Trim(CfgDatos(QStringLiteral("INGRESOS_BRUTOS_UN_") + sufijo));
                condicionIva = vb::Trim(CfgDatos(QStringLiteral("CONDICIONIVA_UN_") + sufijo));
                domicilio = vb::Trim(CfgDatos(QStringLiteral("DOMICILIO_UN_") + sufijo));
            } else {
                nombre.clear();
                inicioActividades.clear();
                ingresosBrutos.clear();
                condicionIva.clear();
                domicilio.clear();
            }
            puntoVenta = vb::Trim(campo(rs, "PDV"));
            DbPrincipal->CierraRecordset(rs);
        }
    }

    if (nombre.isEmpty()) nombre = CfgDatos(QStringLiteral("NOMBRE"));
    if (cuit.isEmpty()) cuit = CfgDatos(QStringLiteral("cuit"));
    if (condicionIva.isEmpty()) condicionIva = CfgDatos(QStringLiteral("CONDIVAEMPRESA"));
    if (inicioActividades.isEmpty())
        inicioActividades = vb::Trim(CfgDatos(QStringLiteral("INICIOACTIVIDADES")));
    if (ingresosBrutos.isEmpty()) ingresosBrutos = vb::Trim(CfgDatos(QStringLiteral("NROINGRESOSBRUTOS")));
    if (domicilio.isEmpty())
        domicilio = CfgDatos(QStringLiteral("CALLE")) + QStringLiteral(" ") +
                    CfgDatos(QStringLiteral("NUMERO")) + QStringLiteral("  ") +
                    CfgDatos(QStringLiteral("PISO")) + QStringLiteral(" ") +
                    CfgDatos(QStringLiteral("Departamento"));

    CondicionIvaTexto = condicionIva;
    CondicionIvaEmpresa = vb::CInt(vb::Variant(condicionIva));
}
