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
// spreadsheet program) or saved under a name. A workbook of that name is replaced only once the
// new one is complete; a failure leaves it and tells the user why.
void ExportarExcelPorRS(const QString& sql, bool Preview, const QString& ElTitulo, const QString& ElTitulo1,
                        const QString& ElNombre, vb::PictureBox* PicMsg, short cantHojas,
                        const QString& CamposTotaliza);
// The workbook of the export under way, to be written where the export leaves it.
void NuevoLibroExcel(short& sheets);
void EncabezadoExcel(int count, const QStringList& names, const std::vector<long>& widths);
// Column letters of a 0-based column index: 0 "A", 25 "Z", 26 "AA", 16383 "XFD"; "" beyond.
QString LetraColumna(int index);

// The module's spreadsheet application: the workbook being written (Nothing between exports), and
// where the last shown or saved workbook went.
std::unique_ptr<vb::Workbook>& ExcelAplicacion();
QString UltimoLibroExcel();

namespace exportar {

// What sets the two exports apart; the rest of the road is shared.
struct Exportacion {
    QString sql;
    bool Preview = false;
    QString titulo;
    QString subtitulo;
    QString nombre;
    QString totales;
    Qt::CaseSensitivity sensible = Qt::CaseSensitive;
    bool conTitulo = false;
    // The new workbook at the given file, and its title lines and column headers (returns the
    // headers' row).
    std::function<vb::Workbook*(const QString& archivo)> abrir;
    std::function<int(const QStringList& nombres, const std::vector<long>& anchos)> encabezar;
    // Progress: shown when the rows start, drawn a few times a second with the records written
    // (and once more with all of them while the file is finished), and closed at the end,
    // cancelled or not. `cancelado` is asked before every record.
    std::function<void()> mostrar;
    std::function<void(long hechas, long total)> avance;
    std::function<bool()> cancelado;
    std::function<void(bool cancelado)> cerrar;
};

// The whole export: statement, size check, header, rows, totals, saving and showing.
void Exportar(const Exportacion& e);

// The title row (when conTitulo, dated by fecha), the subtitle row and the column headers,
// returning the headers' row.
int EscribirEncabezado(vb::Workbook& libro, int count, const QStringList& names,
                       const std::vector<long>& widths, bool conTitulo, const QString& titulo,
                       const QString& subtitulo, const std::function<vb::Variant()>& fecha);
void RegistrarLibro(const QString& archivo);

}  // namespace exportar
