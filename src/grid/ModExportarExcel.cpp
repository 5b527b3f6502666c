#include "ModExportarExcel.h"

#include "Conversions.h"
#include "DB_Dll.h"
#include "Dll_Display.h"
#include "Events.h"
#include "Format.h"
#include "FuncionesGenerales.h"
#include "Globales.h"
#include "StepRunner.h"
#include "Strings.h"

#include <QFile>

namespace {

QString tituloExcel;
QString subtituloExcel;
double filaExcel = 1;
QString ultimoLibro;

void paso(const vb::Step& s) {
    vb::RunSteps({s}, vb::ResumeNext);
}

}  // namespace

std::unique_ptr<vb::Workbook>& ExcelAplicacion() {
    static std::unique_ptr<vb::Workbook> aplicacion;
    return aplicacion;
}

QString UltimoLibroExcel() {
    return ultimoLibro;
}

QString LetraColumna(int index) {
    static const QStringList letras =
        vb::Split(QStringLiteral("A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z,AA,AB,AC,AD,AE,AF,AG,"
                                 "AH,AI,AJ,AK,AL,AM,AN,AO,"
                                 "AP,AQ,AR,AS,AT,AU,AV,AW,AX,AY,AZ"),
                  QStringLiteral(","));
    return index >= 0 && index < letras.size() ? letras[index] : QString();
}

void NuevoLibroExcel(short& sheets) {
    if (sheets == 0) sheets = 2;
    ExcelAplicacion() = std::make_unique<vb::Workbook>(sheets);
}

void EncabezadoExcel(int count, const QStringList& names, const std::vector<long>& widths) {
    filaExcel = exportar::EscribirEncabezado(ExcelAplicacion()->ActiveSheet(), count, names, widths,
                                             !tituloExcel.isEmpty(), tituloExcel, subtituloExcel,
                                             [] { return vb::Variant(FechaServidor()); });
}

namespace exportar {

int EscribirEncabezado(vb::Workbook::Sheet& hoja, int count, const QStringList& names,
                       const std::vector<long>& widths, bool conTitulo, const QString& titulo,
                       const QString& subtitulo, const std::function<vb::Variant()>& fecha) {
    int fila = 1;
    auto rojo = [](vb::Workbook::Cell& c) {
        c.fontColor = 255;
        c.fontSize = 16;
        c.bold = true;
    };
    if (conTitulo) {
        hoja.SetValue(fila, 2, vb::Variant(titulo));
        hoja.SetValue(fila, count - 1, vb::Variant(vb::Format(fecha(), QStringLiteral("DD/MM"))));
        rojo(hoja.Cells(fila, 2));
        rojo(hoja.Cells(fila, count - 1));
        ++fila;
    }
    if (!subtitulo.isEmpty()) {
        hoja.SetValue(fila, 1, vb::Variant(subtitulo));
        rojo(hoja.Cells(fila, 1));
        ++fila;
    }
    hoja.SetAllFontSize(11);
    const int ultima = int(names.size()) - 1;
    for (int i = 1; i <= ultima; ++i) {
        vb::Workbook::Cell& c = hoja.Cells(fila, i);
        c.border = true;
        c.fillIndex = 5;
        c.fontColor = 0xFFFFFF;
        c.bold = true;
        hoja.SetValue(fila, i, vb::Variant(names[i]));
    }
    for (int i = 1; i <= ultima; ++i) hoja.SetColumnWidth(i, double(widths[size_t(i)]) / 90.0);
    return fila;
}

void EscribirCelda(vb::Workbook::Sheet& hoja, int fila, int columna, const vb::Variant& valor, long tipo,
                   const QString& nombre, Qt::CaseSensitivity sensible) {
    const QString T = valor.isNull() ? QString() : gFunciones->ValorATexto(valor);
    vb::Workbook::Cell& celda = hoja.Cells(fila, columna);
    if (valor.isNull()) return;  // a Null value leaves its cell empty
    if (gFunciones->TextoANumero(T).scaled != 0) {
        if (tipo == 131 || tipo == 6)
            celda.numberFormat = QStringLiteral("#,##0.00");
        else if (tipo != 3)
            celda.numberFormat = QStringLiteral("@");
        hoja.SetValue(fila, columna, valor);
        return;
    }
    if (vb::IsDate(valor)) {
        const bool ultimoCosto = nombre.compare(QStringLiteral("FhUltimoCosto"), sensible) == 0;
        if (!ultimoCosto && T.contains(QLatin1Char(':'))) {
            hoja.SetValue(fila, columna,
                          vb::Variant(vb::Format(vb::Variant(vb::Trim(T)), QStringLiteral("hh:mm:ss"))));
            hoja.SetColumnNumberFormat(columna, QStringLiteral("hh:mm:ss"));
        } else {
            hoja.SetValue(fila, columna,
                          vb::Variant(vb::Format(vb::Variant(vb::Trim(T)), QStringLiteral("yyyy/mm/dd"))));
            hoja.SetColumnNumberFormat(columna, QStringLiteral("dd/mm/yyyy"));
        }
        hoja.AutoFitColumns();
        return;
    }
    hoja.SetValue(fila, columna, vb::Variant(vb::Trim(T)));
}

void Columnas(vb::ado::Fields& campos, QStringList& nombres, std::vector<long>& anchos,
              Qt::CaseSensitivity sensible) {
    for (int i = 0; i < campos.Count(); ++i) {
        if (campos.Item(i).Name().compare(QStringLiteral("ID"), sensible) == 0) continue;
        nombres << campos.Item(i).Name();
        anchos.push_back(qMax(500L, campos.Item(i).DefinedSize()));
    }
}

void EscribirCampo(vb::Workbook::Sheet& hoja, long fila, vb::ado::Fields& campos, int i,
                   Qt::CaseSensitivity sensible) {
    const int columna = i + 1;
    const int color = (fila + 1) % 2 == 0 ? 0 : 15;
    paso([&] {
        vb::ado::Field& f = campos.Item(i);
        EscribirCelda(hoja, int(fila + 1), columna, f.Value(), f.Type(), f.Name(), sensible);
    });
    paso([&] { hoja.SetFillIndex(int(fila + 1), columna, color); });
}

void EscribirTotales(vb::Workbook::Sheet& hoja, vb::ado::Fields& campos, long fila,
                     const QString& CamposTotaliza, Qt::CaseSensitivity sensible) {
    const QStringList totales = vb::Split(CamposTotaliza, QStringLiteral(","));
    for (const QString& nombre : totales)
        for (int k = 0; k < campos.Count(); ++k)
            if (campos.Item(k).Name().compare(nombre, sensible) == 0)
                paso([&] {
                    const QString L = LetraColumna(k);
                    hoja.Cells(int(fila + 1), k + 1).bold = true;
                    hoja.SetFormula(int(fila + 1), k + 1,
                                    QStringLiteral("=SUM(") + L + QStringLiteral("3:") + L +
                                        QString::number(fila) + QStringLiteral(")"));
                });
}

void RegistrarLibro(const QString& archivo) {
    ultimoLibro = archivo;
}

void Terminar(vb::Workbook& libro, bool Preview, const QString& ElNombre) {
    if (!Preview && !ElNombre.isEmpty()) {
        libro.SaveAs(ElNombre);
        RegistrarLibro(ElNombre);
    } else {
        RegistrarLibro(vb::ShowWorkbook(libro, QStringLiteral("Exportacion")));
    }
}

}  // namespace exportar

void ExportarExcelPorRS(const QString& sql, bool Preview, const QString& ElTitulo, const QString& ElTitulo1,
                        const QString& ElNombre, vb::PictureBox* PicMsg, short /*cantHojas*/,
                        const QString& CamposTotaliza) {
    RecordsetRef rs;
    bool bof = true;
    paso([&] {
        if (ExisteArchivo(ElNombre)) QFile::remove(vb::Replace(ElNombre, QStringLiteral("\""), QString()));
    });
    paso([&] {
        tituloExcel = ElTitulo;
        subtituloExcel = ElTitulo1;
    });
    paso([&] {
        QString t = sql;
        DbPrincipal->AbrirRecordset(t, rs, nullptr, 0, 1, -1, true);
        bof = !rs || rs->State() != vb::ado::adStateOpen || rs->Bof();
    });
    if (bof) return;
    QStringList nombres{QString()};
    std::vector<long> anchos{0};
    paso([&] {
        filaExcel = 1;
        exportar::Columnas(rs->Fields(), nombres, anchos, Qt::CaseSensitive);
    });
    short hojas = 0;
    paso([&] { NuevoLibroExcel(hojas); });
    paso([&] { EncabezadoExcel(int(nombres.size()), nombres, anchos); });
    paso([&] {
        if (!ExcelAplicacion()) ExcelAplicacion() = std::make_unique<vb::Workbook>(1);
    });
    if (!PicMsg)
        paso([&] {
            vb::DoEvents();
            CartelDisplay->CartelInicio(QStringLiteral("Exportando a Excel"), true);
            vb::DoEvents();
        });
    long fila = long(short(filaExcel));
    bool cancelado = false;
    const long total = rs->RecordCount();
    // The progress shows the row counter: it is drawn (and the cancel button polled) once per row,
    // not for every cell, so a long export is not spent repainting the same text.
    long mostrada = -1;
    auto progreso = [&] {
        if (fila == mostrada) return;
        mostrada = fila;
        if (!PicMsg) {
            CartelDisplay->CartelMostrar(cancelado, vb::Variant(QStringLiteral("Exportando a Excel")),
                                         vb::Variant(QStringLiteral("Espere Por Favor")),
                                         vb::Variant(QStringLiteral("%1 de %2").arg(fila).arg(total)));
        } else {
            const double pct = double(rs->AbsolutePosition()) * 100.0 / double(total);
            MostrarProgreso(
                *PicMsg, vb::Variant(pct), 255,
                ElTitulo +
                    QStringLiteral(" Leidos: %1 DE %2 Avance: ").arg(rs->AbsolutePosition()).arg(total));
        }
    };
    vb::Workbook::Sheet* hoja = ExcelAplicacion() ? &ExcelAplicacion()->ActiveSheet() : nullptr;
    while (hoja && !cancelado && !rs->Eof()) {
        vb::DoEvents();
        vb::ado::Fields& campos = rs->Fields();
        for (int i = 0; i < campos.Count() && !cancelado; ++i) {
            vb::DoEvents();
            paso(progreso);
            if (cancelado) break;
            exportar::EscribirCampo(*hoja, fila, campos, i, Qt::CaseSensitive);
            paso(progreso);
        }
        if (cancelado) break;
        ++fila;
        paso([&] { rs->MoveNext(); });
    }
    if (hoja && !cancelado) {
        exportar::EscribirTotales(*hoja, rs->Fields(), fila, CamposTotaliza, Qt::CaseSensitive);
    }
    paso([&] { CartelDisplay->CartelCerrar(); });
    if (!PicMsg) paso([&] { CartelDisplay->CartelCerrar(); });
    paso([&] {
        if (ExcelAplicacion()) exportar::Terminar(*ExcelAplicacion(), Preview, ElNombre);
    });
    paso([&] { DbPrincipal->CierraRecordset(rs); });
    ExcelAplicacion().reset();
}
