#pragma once

#include "PictureBox.h"
#include "Workbook.h"

#include <QString>
#include <QStringList>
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
// Shared by both exports: one cell by the typing rules, the totals row, the last step.
void EscribirCelda(vb::Workbook::Sheet& hoja, int fila, int columna, const vb::Variant& valor, long tipo,
                   const QString& nombre, Qt::CaseSensitivity sensible);
void Terminar(vb::Workbook& libro, bool Preview, const QString& ElNombre);
void RegistrarLibro(const QString& archivo);
}  // namespace exportar
