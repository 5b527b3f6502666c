#pragma once

#include "GrabaConsultasDefault.h"
#include "RandomFile.h"

#include <QString>
#include <functional>

// The lookup-definition file CONSULTAS.TVX (per table: title, columns "|A|B|", condition) and the
// column-width file CONSULTASLEN.TVX of the list dialog, both in the program folder.

// Row limit of the generated lookups: Val of "TopConsArt", 1000 when that is 0.
extern long TopConsultas;
long LeerTopConsultas();

// The program folder ready for a file name.
QString CarpetaConsultas();
inline const QString kArchivoAnchos = QStringLiteral("CONSULTASLEN.TVX");
inline const QString kArchivoAnchosAux = QStringLiteral("CONSULTASLEN.AUX");

// A record's key: its Tabla without Chr(0) and Chr(255), trimmed.
QString ClaveRegistroConsulta(const vb::Record& registro);

// Reads the records of the definition file at `ruta` in order until `acepta` returns true; that
// record is returned. False when the file is missing or no record was accepted.
bool BuscarRegistroConsulta(const QString& ruta, const std::function<bool(const vb::Record&)>& acepta,
                            vb::Record& encontrado);

// Appends the tropa definition (and its default widths) when `tabla` is one of the tropa views;
// failures are passed over in silence.
void GrabaConsultasTropa(QString& tabla);

// The column list of `tabla` ready for a SELECT ("*" when the file holds none) and its first
// column (the whole list when it has a single column). `campos` is not cleared on entry.
void LeerCamposConsulta(QString& tabla, QString& campos, QString& primera, int noUsado = 4);

// Stores the width list of `tabla` as the last line of CONSULTASLEN.TVX (other tables' lines kept),
// through the work file CONSULTASLEN.AUX. Failing steps are skipped.
void GrabaAnchosConsulta(QString& tabla, QString& anchos);

// Start-up's settings of the controller once the main connection is open: its connection text, the
// use of the definition file and its path (program folder & "consultas.tvx").
void ConfigurarClsConsultas();
// Makes ConfigurarClsConsultas the start-up's step for the controller, run once connected.
void InstalarPreparadorConsultas();

// Whether `sql` holds `palabra` as a word of its own, ignoring case: not inside a longer name
// ("MA_WHEREHOUSE", "[where]") nor inside a quoted text.
bool TienePalabra(const QString& sql, const QString& palabra);
// The same test, and the place (0-based, -1 when absent), on the statement's own level only: a
// subquery's WHERE or ORDER BY, inside parentheses, is not the statement's.
bool TienePalabraPropia(const QString& sql, const QString& palabra);
int PosicionPalabraPropia(const QString& sql, const QString& palabra);
