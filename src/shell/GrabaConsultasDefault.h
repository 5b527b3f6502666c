#pragma once

#include "RandomFile.h"

#include <QString>

// The lookup-definition file CONSULTAS.TVX: a plain array of fixed-length records, one per table
// or view, telling the generic lookup which columns to show.

// RegistroConsulta: Titulo 100, Tabla 100, Campos 500 ("|COL1|COL2|"), Condicion 500 and
// FinRegistro (CR LF), 1,202 bytes in all; Windows-1252 text padded with blanks.
const vb::RecordLayout& LayoutRegistroConsulta();
constexpr int kLargoRegistroConsulta = 1202;

// The file's name in the program folder, as the start-up names it.
inline const QString kArchivoConsultas = QStringLiteral("consultas.tvx");

// Appends the eleven default definitions to the file at `ruta` (created when missing), after its
// last whole record. No error is trapped: a file that cannot be written raises to the caller.
void GrabaConsultasDefault(const QString& ruta);
