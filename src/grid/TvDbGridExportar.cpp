#include "App.h"
#include "Conversions.h"
#include "DateTime.h"
#include "Events.h"
#include "Format.h"
#include "FuncionesGenerales.h"
#include "ModExportarExcel.h"
#include "StepRunner.h"
#include "Strings.h"
#include "TvDbGrid.h"

#include <QFile>
#include <QProgressBar>
#include <QPushButton>

namespace {

void paso(const vb::Step& s) {
    vb::RunSteps({s}, vb::ResumeNext);
}

}  // namespace

QStringList& TvDbGrid::ProgramasExportacionPropia() {
    static QStringList programas{QStringLiteral("vq451ges"), QStringLiteral("vq451cja")};
    return programas;
}

void TvDbGrid::Toolbar1_ButtonClick(const QString& Key) {
    const QString k = Key.toUpper();
    if (k == QLatin1String("BUSCAR")) {
        BuscarTexto();
    } else if (k == QLatin1String("ACTUALIZAR")) {
        Filtro_.clear();
        CantRegistros_ = 0;
        CancelarCarga_ = false;
        CargarPaginas();
    } else if (k == QLatin1String("AJUSTACOL")) {
        AjustarColumnas();
        emit ColumnasAjustadas();
    } else if (k == QLatin1String("EXCEL")) {
        bool propia = false;
        for (const QString& p : ProgramasExportacionPropia())
            propia = propia || p.compare(vb::App().EXEName, Qt::CaseInsensitive) == 0;
        if (propia)
            ExportarExcelPorRsOSCX(SqlCompleto_, true, {}, {}, {}, PicMsg, 0, {});
        else
            ExportarExcelPorRS(SqlCompleto_, true, {}, {}, {}, nullptr, 0, {});
    }
}

bool TvDbGrid::AbrirLibroExcel(short sheets) {
    try {
        if (!libroExcel_) libroExcel_ = std::make_unique<vb::Workbook>(sheets);
        return libroExcel_->SheetCount() != 0;
    } catch (const vb::VbError&) {
        return false;
    }
}

bool TvDbGrid::FormatearHojaExcel(int count, const QStringList& names, const std::vector<long>& widths) {
    try {
        filaExcel_ = exportar::EscribirEncabezado(libroExcel_->ActiveSheet(), count, names, widths,
                                                  !vb::Trim(tituloExcel_).isEmpty(), tituloExcel_,
                                                  subtituloExcel_, [] { return vb::Variant(vb::Date()); });
        return true;
    } catch (const vb::VbError&) {
        return false;
    }
}

void TvDbGrid::ExportarExcelPorRsOSCX(const QString& sql, bool Preview, const QString& ElTitulo,
                                      const QString& ElTitulo1, const QString& ElNombre,
                                      vb::PictureBox* PicMsg, short /*cantHojas*/,
                                      const QString& CamposTotaliza) {
    RecordsetRef rs;
    bool bof = true;
    paso([&] {
        if (ExisteArchivo(ElNombre)) QFile::remove(vb::Replace(ElNombre, QStringLiteral("\""), QString()));
    });
    paso([&] {
        tituloExcel_ = ElTitulo;
        subtituloExcel_ = ElTitulo1;
        filaExcel_ = 1;
    });
    paso([&] {
        QString t = sql;
        DbPrincipal->AbrirRecordset(t, rs, nullptr, 0, 1, -1, true);
        bof = !rs || rs->State() != vb::ado::adStateOpen || rs->Bof();
    });
    if (bof) return;
    QStringList nombres{QString()};
    std::vector<long> anchos{0};
    paso([&] { exportar::Columnas(rs->Fields(), nombres, anchos, Qt::CaseInsensitive); });
    AbrirLibroExcel(2);
    if (libroExcel_) FormatearHojaExcel(int(nombres.size()), nombres, anchos);
    paso([&] {
        CmdCancel->setVisible(true);
        Pbar->setVisible(false);
        if (PicMsg) PicMsg->setVisible(true);
    });
    long fila = long(short(filaExcel_));
    const long total = rs->RecordCount();
    bool cancelado = false;
    auto porcentaje = [&] { return double(rs->AbsolutePosition()) * 100.0 / double(total); };
    long mostrada = -1;  // drawn once per row, as the percentage only moves per row
    auto progreso = [&] {
        if (fila == mostrada) return;
        mostrada = fila;
        ProgressBar(
            PicMsg, vb::Variant(porcentaje()), 255,
            ElTitulo + QStringLiteral(" Leidos: %1 DE %2 Avance: ").arg(rs->AbsolutePosition()).arg(total));
    };
    vb::Workbook::Sheet* hoja = libroExcel_ ? &libroExcel_->ActiveSheet() : nullptr;
    while (hoja && !rs->Eof()) {
        vb::DoEvents();
        vb::ado::Fields& campos = rs->Fields();
        for (int i = 0; i < campos.Count(); ++i) {
            vb::DoEvents();
            paso(progreso);
            if (CancelarCarga_) {
                paso([&] {
                    ProgressBar(PicMsg, vb::Variant(porcentaje()), 255,
                                ElTitulo + QStringLiteral(" *** CANCELADO *** "));
                });
                cancelado = true;
                break;
            }
            exportar::EscribirCampo(*hoja, fila, campos, i, Qt::CaseInsensitive);
            paso(progreso);
        }
        if (cancelado) break;
        ++fila;
        paso([&] { rs->MoveNext(); });
    }
    if (hoja && !cancelado) {
        exportar::EscribirTotales(*hoja, rs->Fields(), fila, CamposTotaliza, Qt::CaseInsensitive);
        paso([&] {
            if (PicMsg) PicMsg->setVisible(false);
        });
    }
    paso([&] {
        if (libroExcel_) exportar::Terminar(*libroExcel_, Preview, ElNombre);
    });
    paso([&] { DbPrincipal->CierraRecordset(rs); });
    libroExcel_.reset();
    CmdCancel->setVisible(false);
}

void TvDbGrid::ProgressBar(vb::PictureBox* PicMsg, const vb::Variant& Percent, qint32 Color,
                           const QString& mensaje) {
    if (!PicMsg) return;
    MostrarProgreso(*PicMsg, Percent, Color, mensaje);
}
