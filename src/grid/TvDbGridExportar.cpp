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
#include "TvDbGridTexto.h"

#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>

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
        const QString sentencia = SentenciaExportacion();
        if (propia)
            ExportarExcelPorRsOSCX(sentencia, true, {}, {}, {}, PicMsg, 0, {});
        else
            ExportarExcelPorRS(sentencia, true, {}, {}, {}, nullptr, 0, {});
    }
}

namespace {

// The grid's own text form of a column ("CONVERT(NVARCHAR,[Fecha],103) AS [Fecha]", amounts cut to
// two decimals) goes to the sheet as the column itself: the sheet formats dates and amounts in its
// own way, and the sort then names the column, never the text made of it.
QString valorDeColumna(const QString& item) {
    const int as = tvdbgrid::posUltimaPalabra(item, QStringLiteral("as"));
    if (as < 0) return item;
    const QString expresion = item.left(as).trimmed();
    const QString alias = item.mid(as + 2).trimmed();
    static const QRegularExpression convertir(QStringLiteral(R"re(^CONVERT\s*\()re"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = convertir.match(expresion);
    if (!m.hasMatch()) return item;
    const int abre = int(m.capturedEnd()) - 1;
    if (vb::ado::sqltext::MatchingParenthesis(expresion, abre) != expresion.size() - 1) return item;
    const QStringList argumentos = vb::ado::sqltext::SplitTopLevel(
        expresion.mid(abre + 1, expresion.size() - abre - 2), QLatin1Char(','));
    if (argumentos.size() < 2 || argumentos.size() > 3) return item;
    const QString columna = argumentos[1].trimmed();
    // A conversion of another column, or under another name, is the host's own column.
    if (tvdbgrid::sinCorchetes(columna).compare(tvdbgrid::sinCorchetes(alias), Qt::CaseInsensitive) != 0)
        return item;
    return columna;
}

}  // namespace

QString TvDbGrid::SentenciaExportacion() {
    // Joins, groupings and procedures are shown as their own statement gives them.
    if (sql_.trimmed().isEmpty() || tvdbgrid::sinPaginas(sql_) ||
        tvdbgrid::tienePalabra(sql_, QStringLiteral("exec")))
        return sql_;
    // The select list of the pages, as CargarGrid writes it ("|" stands for a comma until the end).
    QString lista;
    if (!CamposSel_.isEmpty()) {
        lista = vb::Replace(CamposSel_, QStringLiteral(","), QStringLiteral("|"));
    } else {
        lista = vb::Replace(Campos_, QStringLiteral("Decimal(10,2)"), QStringLiteral("Decimal(14â2)"), 1, -1,
                            vb::vbTextCompare);
        lista = vb::Replace(vb::Replace(lista, QStringLiteral(","), QStringLiteral("|")), QStringLiteral("â"),
                            QStringLiteral(","));
    }
    lista = vb::ado::sqltext::Replace(AplicarEquivalencias(lista), QStringLiteral("|"), QStringLiteral(","));
    QStringList columnas;
    for (const QString& item : vb::ado::sqltext::SplitTopLevel(lista, QLatin1Char(',')))
        if (!item.trimmed().isEmpty()) columnas << valorDeColumna(item.trimmed());
    // Every row of the list, the search included, in the order of its pages.
    ArmarWhere();
    return QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           TablaBase_ + QStringLiteral(" ") + CondicionWhere_ + OrdenConClave(OrderBy_, false);
}

namespace {

// Where the workbook that AbrirLibroExcel starts is written; one export runs at a time.
QString destinoPropio;

}  // namespace

bool TvDbGrid::AbrirLibroExcel(short sheets) {
    libroExcel_ = std::make_unique<vb::Workbook>(destinoPropio, sheets);
    return libroExcel_->SheetCount() != 0;
}

bool TvDbGrid::FormatearHojaExcel(int count, const QStringList& names, const std::vector<long>& widths) {
    filaExcel_ =
        exportar::EscribirEncabezado(*libroExcel_, count, names, widths, !vb::Trim(tituloExcel_).isEmpty(),
                                     tituloExcel_, subtituloExcel_, [] { return vb::Variant(vb::Date()); });
    return true;
}

void TvDbGrid::ExportarExcelPorRsOSCX(const QString& sql, bool Preview, const QString& ElTitulo,
                                      const QString& ElTitulo1, const QString& ElNombre,
                                      vb::PictureBox* PicMsg, short /*cantHojas*/,
                                      const QString& CamposTotaliza) {
    tituloExcel_ = ElTitulo;
    subtituloExcel_ = ElTitulo1;
    filaExcel_ = 1;
    exportar::Exportacion e;
    e.sql = sql;
    e.Preview = Preview;
    e.titulo = ElTitulo;
    e.subtitulo = ElTitulo1;
    e.nombre = ElNombre;
    e.totales = CamposTotaliza;
    e.sensible = Qt::CaseInsensitive;
    e.conTitulo = !vb::Trim(ElTitulo).isEmpty();
    e.abrir = [this](const QString& archivo) {
        destinoPropio = archivo;
        AbrirLibroExcel(2);
        return libroExcel_.get();
    };
    e.encabezar = [this](const QStringList& nombres, const std::vector<long>& anchos) {
        FormatearHojaExcel(int(nombres.size()), nombres, anchos);
        return int(filaExcel_);
    };
    e.mostrar = [&] {
        CmdCancel->setVisible(true);
        Pbar->setVisible(false);
        if (PicMsg) PicMsg->setVisible(true);
    };
    double ultimo = 0;
    e.avance = [&](long hechas, long total) {
        ultimo = double(hechas) * 100.0 / double(total);
        ProgressBar(PicMsg, vb::Variant(ultimo), 255,
                    ElTitulo + QStringLiteral(" Leidos: %1 DE %2 Avance: ").arg(hechas).arg(total));
    };
    e.cancelado = [this] { return CancelarCarga_; };
    e.cerrar = [&](bool cancelado) {
        // A cancelled export leaves its last percentage on screen, marked as cancelled.
        if (cancelado)
            ProgressBar(PicMsg, vb::Variant(ultimo), 255, ElTitulo + QStringLiteral(" *** CANCELADO *** "));
        else if (PicMsg)
            PicMsg->setVisible(false);
    };
    exportar::Exportar(e);
    libroExcel_.reset();
    CmdCancel->setVisible(false);
}

void TvDbGrid::ProgressBar(vb::PictureBox* PicMsg, const vb::Variant& Percent, qint32 Color,
                           const QString& mensaje) {
    if (!PicMsg) return;
    MostrarProgreso(*PicMsg, Percent, Color, mensaje);
}
