/*
 * Turns the text of start parameters into the values the query form opens with, padding the
 * voucher numbers and raising the codes to upper case, and converts month and entry number to
 * integers when the form asks for them.
 */
#include "ParametrosConsulta.h"

#include "Conversions.h"
#include "Format.h"
#include "Globales.h"
#include "ParametrosLinea.h"
#include "Strings.h"

namespace {

QString Leer(const QString& cadena, const char* clave) {
    return vb::Trim(ObtenerParametro(cadena, QString::fromUtf8(clave), QStringLiteral("|")).toString());
}

}  // namespace

ParametrosConsulta ParametrosConsulta::Leer(const QString& cadena) {
    ParametrosConsulta p;
    // The leading :: picks the helper above; without it the name would resolve to this static
    // member, which takes one argument.
    p.FhDesde = ::Leer(cadena, "@FhDesde");
    p.FhHasta = ::Leer(cadena, "@FhHasta");
    p.Cuenta = ::Leer(cadena, "@Cuenta");
    p.TC = vb::UCase(::Leer(cadena, "@TC"));
    // Padded to four digits: "3" becomes "0003".
    p.Sucursal = vb::Format(::Leer(cadena, "@sucursal"), QStringLiteral("0000"));
    p.Numero = vb::Format(::Leer(cadena, "@Numero"), QStringLiteral("00000000"));
    p.Letra = vb::UCase(::Leer(cadena, "@Letra"));
    p.MesOperativo = vb::UCase(::Leer(cadena, "@Mes_Operativo"));
    p.NumeroAsiento = vb::UCase(::Leer(cadena, "@Numero_Asiento"));
    return p;
}

short ParametrosConsulta::Mes() const {
    return short(vb::CInt(vb::Variant(gFunciones->TextoANumero(MesOperativo))));
}

long ParametrosConsulta::NumeroAsientoEntero() const {
    return gFunciones->TextoAEntero(NumeroAsiento);
}
