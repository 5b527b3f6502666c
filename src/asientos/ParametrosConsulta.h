#pragma once

#include <QString>

// The query form's own start parameters, items "@key=value|" inside "@ParametroAdicional", read once
// at start. Keys match whole, so "@Numero" never reads "@Numero_Asiento".
struct ParametrosConsulta {
    QString FhDesde;
    QString FhHasta;
    QString Cuenta;         // "*": no account
    QString TC;             // upper case; not empty: open that entry at start
    QString Sucursal;       // "0000"
    QString Numero;         // "00000000"
    QString Letra;          // upper case
    QString MesOperativo;   // upper case, a number when used
    QString NumeroAsiento;  // upper case, a number when used

    static ParametrosConsulta Leer(const QString& parametroAdicional);

    // The entry's month and number as CargarDatos takes them (TextoANumero rounded to a 16-bit
    // integer, TextoAEntero). A text beyond their range raises error 6.
    short Mes() const;
    long NumeroAsientoEntero() const;
};
