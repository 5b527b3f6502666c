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
        vb::Workbook::Sheet& hoja = libroExcel_->ActiveSheet();
        int fila = 1;
        auto rojo = [](vb::Workbook::Cell& c) {
            c.fontColor = 255;
            c.fontSize = 16;
            c.bold = true;
        };
        if (!vb::Trim(tituloExcel_).isEmpty()) {
            hoja.SetValue(fila, 2, vb::Variant(tituloExcel_));
            hoja.SetValue(fila, count - 1,
                          vb::Variant(vb::Format(vb::Variant(vb::Date()), QStringLiteral("DD/MM"))));
            rojo(hoja.Cells(fila, 2));
            rojo(hoja.Cells(fila, count - 1));
            ++fila;
        }
        if (!subtituloExcel_.isEmpty()) {
            hoja.SetValue(fila, 1, vb::Variant(subtituloExcel_));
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
        filaExcel_ = fila;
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
    paso([&] {
        vb::ado::Fields& campos = rs->Fields();
        for (int i = 0; i < campos.Count(); ++i) {
            if (campos.Item(i).Name().compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0) continue;
            nombres << campos.Item(i).Name();
            anchos.push_back(qMax(500L, campos.Item(i).DefinedSize()));
        }
    });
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
            const int columna = i + 1;
            const int color = (fila + 1) % 2 == 0 ? 0 : 15;
            paso([&] {
                vb::ado::Field& f = campos.Item(i);
                exportar::EscribirCelda(*hoja, int(fila + 1), columna, f.Value(), f.Type(), f.Name(),
                                        Qt::CaseInsensitive);
            });
            paso([&] { hoja->SetFillIndex(int(fila + 1), columna, color); });
            paso(progreso);
        }
        if (cancelado) break;
        ++fila;
        paso([&] { rs->MoveNext(); });
    }
    if (hoja && !cancelado) {
        const QStringList totales = vb::Split(CamposTotaliza, QStringLiteral(","));
        vb::ado::Fields& campos = rs->Fields();
        for (const QString& nombre : totales)
            for (int k = 0; k < campos.Count(); ++k)
                if (campos.Item(k).Name().compare(nombre, Qt::CaseInsensitive) == 0)
                    paso([&] {
                        const QString L = LetraColumna(k);
                        hoja->Cells(int(fila + 1), k + 1).bold = true;
                        hoja->SetFormula(int(fila + 1), k + 1,
                                         QStringLiteral("=SUM(") + L + QStringLiteral("3:") + L +
                                             QString::number(fila) + QStringLiteral(")"));
                    });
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
