#pragma once

#include "Field.h"
#include "PictureBox.h"
#include "Workbook.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The rows of a query into a new spreadsheet workbook, previewed (opened with the desktop's
// spreadsheet program) or saved under a name. Every failing step is skipped without a message.
void ExportarExcelPorRS(const QString& sql, bool Preview, const QString& ElTitulo, const QString& ElTitulo1,
                        const QString& ElNombre, vb::PictureBox* PicMsg, short cantHojas,
                        const QString& CamposTotaliza);
void NuevoLibroExcel(short& sheets);
void EncabezadoExcel(int count, const QStringList& names, const std::vector<long>& widths);
// Column letters of a 0-based column index, "A" to "AZ"; "" beyond.
QString LetraColumna(int index);

// The module's spreadsheet application: the workbook being written (Nothing between exports), and
// where the last shown or saved workbook went.
std::unique_ptr<vb::Workbook>& ExcelAplicacion();
QString UltimoLibroExcel();

namespace exportar {
// Shared by both exports: the title row (when conTitulo, dated by fecha), the subtitle row and the
// column headers, returning the headers' row; one cell by the typing rules, the totals row, the last step.
int EscribirEncabezado(vb::Workbook::Sheet& hoja, int count, const QStringList& names,
                       const std::vector<long>& widths, bool conTitulo, const QString& titulo,
                       const QString& subtitulo, const std::function<vb::Variant()>& fecha);
void EscribirCelda(vb::Workbook::Sheet& hoja, int fila, int columna, const vb::Variant& valor, long tipo,
                   const QString& nombre, Qt::CaseSensitivity sensible);
// The exported fields' names and widths (the key field ID left out), after those already listed.
void Columnas(vb::ado::Fields& campos, QStringList& nombres, std::vector<long>& anchos,
              Qt::CaseSensitivity sensible);
// Field i of the current record into the row under `fila`, with the row's banding.
void EscribirCampo(vb::Workbook::Sheet& hoja, long fila, vb::ado::Fields& campos, int i,
                   Qt::CaseSensitivity sensible);
// The totals row under the last written row (fila), a sum for each field named in CamposTotaliza.
void EscribirTotales(vb::Workbook::Sheet& hoja, vb::ado::Fields& campos, long fila,
                     const QString& CamposTotaliza, Qt::CaseSensitivity sensible);
void Terminar(vb::Workbook& libro, bool Preview, const QString& ElNombre);
void RegistrarLibro(const QString& archivo);
}  // namespace exportar
