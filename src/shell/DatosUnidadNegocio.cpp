/*
 * Resolves a business unit's fiscal data in two passes: first from the unit's row and the keys
 * that end in its code, then from the company's keys for each output still empty. An empty code or
 * a unit that is not found skips the first pass. The VAT condition reached at the end is also
 * published in the two globals, so other code can read it without asking again.
 */
#include "DatosUnidadNegocio.h"

#include "Cfg.h"
#include "Conversions.h"
#include "DB_Dll.h"
#include "Globales.h"
#include "Strings.h"

QString CondicionIvaTexto;
int CondicionIvaEmpresa = 0;

namespace {

// The unit's row, or nothing.
RecordsetRef buscarUnidad(const QString& codigoFormateado) {
    RecordsetRef rs;
    if (DbPrincipal->ExisteEnTabla(QStringLiteral("v_ta_unidadNegocio"), codigoFormateado,
                                   QStringLiteral("codigo"), &rs, vb::Variant(8), QString(), true))
        return rs;
    // Closed on a miss as well, so the caller has to close only a recordset it receives.
    DbPrincipal->CierraRecordset(rs);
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
                // The suffix is the caller's code trimmed, not the form padded for the lookup, so
                // the keys must end in the code as callers write it.
                const QString sufijo = vb::Trim(codigo);
                inicioActividades = vb::Trim(Cfg(QStringLiteral("INICIO_ACTIVIDADES_UN_") + sufijo));
                ingresosBrutos = vb::Trim(Cfg(QStringLiteral("INGRESOS_BRUTOS_UN_") + sufijo));
                condicionIva = vb::Trim(Cfg(QStringLiteral("CONDICIONIVA_UN_") + sufijo));
                domicilio = vb::Trim(Cfg(QStringLiteral("DOMICILIO_UN_") + sufijo));
            } else {
                // Without a CUIT the row's name is dropped too, so the second pass takes the whole
                // identity from the company and never mixes both. Only the point of sale still
                // comes from the unit.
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

    // These tests see what the caller passed in as well: an output that arrives filled and was not
    // overwritten blocks its company value. The point of sale has no company value.
    if (nombre.isEmpty()) nombre = Cfg(QStringLiteral("NOMBRE"));
    if (cuit.isEmpty()) cuit = Cfg(QStringLiteral("cuit"));
    if (condicionIva.isEmpty()) condicionIva = Cfg(QStringLiteral("CONDIVAEMPRESA"));
    if (inicioActividades.isEmpty()) inicioActividades = vb::Trim(Cfg(QStringLiteral("INICIOACTIVIDADES")));
    if (ingresosBrutos.isEmpty()) ingresosBrutos = vb::Trim(Cfg(QStringLiteral("NROINGRESOSBRUTOS")));
    if (domicilio.isEmpty())
        domicilio = Cfg(QStringLiteral("CALLE")) + QStringLiteral(" ") + Cfg(QStringLiteral("NUMERO")) +
                    QStringLiteral("  ") + Cfg(QStringLiteral("PISO")) + QStringLiteral(" ") +
                    Cfg(QStringLiteral("Departamento"));

    CondicionIvaTexto = condicionIva;
    CondicionIvaEmpresa = vb::CInt(vb::Variant(condicionIva));
}
