#pragma once

#include <QString>

// The VAT condition of the last DatosUnidadNegocio: as text, and as a whole number (kept when the
// text is not a number).
extern QString CondicionIvaTexto;
extern int CondicionIvaEmpresa;

// The fiscal identity of a business unit: a unit of v_ta_unidadNegocio with a CUIT gives its name
// and point of sale from the view and the rest from the keys named after the unit; what is still
// empty comes from the company's keys. `codigo` is not changed; an output that is not filled
// keeps what the caller put in it. A VAT condition that is not a number raises after
// CondicionIvaTexto is set.
void DatosUnidadNegocio(const QString& codigo, QString& nombre, QString& cuit, QString& inicioActividades,
                        QString& ingresosBrutos, QString& condicionIva, QString& puntoVenta,
                        QString& domicilio);
