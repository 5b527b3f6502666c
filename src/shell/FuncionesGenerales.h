#pragma once

#include "PictureBox.h"
#include "Variant.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Small procedures of the start-up module that the grid, the exports, the audit rows and the date
// presets call.

// DecimalesCantidad and UtilizarFechaDia are loaded with the most-used settings.
#include "CfgMasUsadas.h"

// Codes of FmtMoneda's decimals besides a plain count.
constexpr int kFmtSinFormato = -3;       // the text as it is
constexpr int kFmtDecimalesConfig = -1;  // DecimalesCantidad
constexpr int kFmtDecimalesMoneda = 0;   // the locale's currency digits
constexpr int kFmtSinDecimales = -2;

// An amount for display (-1: DecimalesCantidad of the most-used settings): the number the text holds
// (TextoANumero), rounded half to even to the decimals and formatted with the locale's separators, thousands
// grouped when asked; with a width above 0 (at most 25, written back) right-aligned in it. Conversion errors
// reach the caller.
vb::Variant FmtMoneda(const QString& valor, const vb::Variant& decimales, bool& separadorMiles, short& ancho);

// True when the file (double quotes removed from the name) can be opened for reading.
bool ExisteArchivo(const QString& ruta);

// A percentage bar over a centred caption ("texto 45%") in the picture box: the bar inverts what it
// covers (not-XOR pen), so the caption stays readable over it. A percentage that is not a number
// raises error 13.
void MostrarProgreso(vb::PictureBox& cuadro, const vb::Variant& porcentaje, qint32 color,
                     const QString& texto);
// The caption: the text, a blank, the whole percentage without leading zeros (none for 0) and "%".
QString TextoProgreso(const QString& texto, const vb::Variant& porcentaje);

// Day of the last day of the month; a month or year that is not a number raises error 13.
short UltimoDiaMes(const QString& mes, const QString& anio);

// The database server's date and time to the second; without an answer from the server, the
// configured operating date FECHAOPERHASTA (when UtilizarFechaDia and it is a date) or the workstation's
// clock.
QDateTime FechaServidor();

// A date as the user types it: day first, dd/mm/yyyy (day and month of one or two digits, the year of
// four, within the years a datetime column holds), blanks around it ignored. Nothing for any other
// text: a month written first ("01/13/2026") or a day the month lacks ("31/02/2026") is no date.
std::optional<QDate> LeerFechaDMA(const QString& texto);
