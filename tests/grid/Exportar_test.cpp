#include "GridFixture.h"

#include "Launcher.h"
#include "ModExportarExcel.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace gridtest {
namespace {

// One member of the workbook's zip package, read with the system's unzip.
QString Parte(const QString& libro, const QString& parte) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), libro, parte});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ExportarTest : public GridDemoTest {
protected:
    void SetUp() override {
        GridDemoTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            GTEST_SKIP() << "unzip not installed";
    }
};

TEST(LetraColumnaTest, FiftyTwoColumns) {
    const std::pair<int, const char*> casos[] = {{0, "A"},   {25, "Z"}, {26, "AA"},
                                                 {51, "AZ"}, {52, ""},  {-1, ""}};
    for (auto [i, l] : casos) EXPECT_EQ(LetraColumna(i), QString::fromLatin1(l)) << i;
}

TEST_F(ExportarTest, SavedWorkbookHoldsHeaderRowsFormatsAndTotals) {
    const QString archivo = carpeta->file(QStringLiteral("libro.xlsx"));
    QFile viejo(archivo);
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("viejo");
    viejo.close();
    ExportarExcelPorRS(QStringLiteral("SELECT TOP 4 Cuenta, IMPORTE, Fecha, ID FROM MV_ASIENTOS ORDER BY ID"),
                       false, QString(), QString(), archivo, nullptr, 0, QStringLiteral("IMPORTE"));
    ASSERT_TRUE(QFile::exists(archivo));
    const QString hoja = Parte(archivo, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QString textos = Parte(archivo, QStringLiteral("xl/sharedStrings.xml"));
    for (const char* t : {"Cuenta", "IMPORTE", "Fecha"})
        EXPECT_TRUE(textos.contains(QString::fromLatin1(t))) << t;
    EXPECT_FALSE(textos.contains(QStringLiteral(">ID<"))) << "the ID field has no header";
    // Header on row 1, four records on rows 2 to 5, the sum below them starting at row 3.
    EXPECT_TRUE(hoja.contains(QStringLiteral("<f>SUM(B3:B5)</f>"))) << hoja.toStdString();
    EXPECT_TRUE(hoja.contains(QStringLiteral("r=\"D5\""))) << "every field's value is written";
    const QString estilos = Parte(archivo, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(estilos.contains(QStringLiteral("#,##0.00")));
    EXPECT_TRUE(estilos.contains(QStringLiteral("dd/mm/yyyy")));
    const auto importes = Columna(QStringLiteral("SELECT TOP 1 IMPORTE FROM MV_ASIENTOS ORDER BY ID"));
    EXPECT_TRUE(hoja.contains(QStringLiteral("<v>") +
                              QString(importes.value(0)).replace(QLatin1Char(','), QLatin1Char('.'))))
        << importes.value(0).toStdString();
}

TEST_F(ExportarTest, DebitAndCreditColumnsOfTheMovementListShareTheAmountFormat) {
    // Each line is a debit or a credit: the other column holds 0, the first row's included.
    const QString archivo = carpeta->file(QStringLiteral("movimientos.xlsx"));
    ExportarExcelPorRS(
        QStringLiteral("SELECT TOP 40 Cuenta, CASE WHEN [DEBE-HABER]='D' THEN IMPORTE ELSE 0 END AS "
                       "DEBE, CASE WHEN [DEBE-HABER]='H' THEN IMPORTE ELSE 0 END AS HABER FROM "
                       "MV_ASIENTOS ORDER BY ID"),
        false, QString(), QString(), archivo, nullptr, 0, QString());
    const QString hoja = Parte(archivo, QStringLiteral("xl/worksheets/sheet1.xml"));
    // The number format of each cell style, in the order the cells name them.
    const QString estilos = Parte(archivo, QStringLiteral("xl/styles.xml"));
    QHash<QString, QString> codigos;
    static const QRegularExpression numFmt(
        QStringLiteral(R"re(<numFmt numFmtId="(\d+)" formatCode="([^"]*)")re"));
    for (auto m = numFmt.globalMatch(estilos); m.hasNext();) {
        const auto f = m.next();
        codigos.insert(f.captured(1), f.captured(2));
    }
    QStringList formatos;
    const QString xfs =
        estilos.section(QStringLiteral("<cellXfs"), 1).section(QStringLiteral("</cellXfs>"), 0, 0);
    static const QRegularExpression xf(QStringLiteral(R"re(<xf [^>]*numFmtId="(\d+)")re"));
    for (auto m = xf.globalMatch(xfs); m.hasNext();) formatos << codigos.value(m.next().captured(1));
    static const QRegularExpression celda(QStringLiteral(R"re(<c r="([BC]\d+)"([^>]*)><v>([^<]*)</v>)re"));
    static const QRegularExpression estilo(QStringLiteral(R"re(s="(\d+)")re"));
    int importes = 0;
    for (auto m = celda.globalMatch(hoja); m.hasNext();) {
        const auto c = m.next();
        if (c.captured(2).contains(QLatin1String("t=\"s\"")) || c.captured(3).toDouble() == 0)
            continue;  // titles
        ++importes;
        const QString s = estilo.match(c.captured(2)).captured(1);
        EXPECT_EQ(s.isEmpty() ? QString() : formatos.value(s.toInt()), QStringLiteral("#,##0.00"))
            << c.captured(1).toStdString();
    }
    EXPECT_GT(importes, 10);
}

TEST_F(ExportarTest, NoRowsNoWorkbookButTheOldFileIsGone) {
    const QString archivo = carpeta->file(QStringLiteral("vacio.xlsx"));
    QFile viejo(archivo);
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.close();
    ExportarExcelPorRS(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = 'NADA'"), false, QString(),
                       QString(), archivo, nullptr, 0, QString());
    EXPECT_FALSE(QFile::exists(archivo));
}

TEST_F(ExportarTest, TitlesMoveTheHeaderDown) {
    const QString archivo = carpeta->file(QStringLiteral("titulos.xlsx"));
    ExportarExcelPorRS(QStringLiteral("SELECT TOP 2 Cuenta, TC, Detalle FROM MV_ASIENTOS ORDER BY ID"), false,
                       QStringLiteral("Mayor"), QStringLiteral("Cuenta 11301"), archivo, nullptr, 0,
                       QString());
    const QString hoja = Parte(archivo, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(hoja.contains(QStringLiteral("r=\"B1\"")));
    EXPECT_TRUE(hoja.contains(QStringLiteral("r=\"A2\"")));
    EXPECT_TRUE(hoja.contains(QStringLiteral("r=\"A3\"")));
    EXPECT_TRUE(hoja.contains(QStringLiteral("r=\"C5\"")));
    EXPECT_TRUE(Parte(archivo, QStringLiteral("xl/sharedStrings.xml")).contains(QStringLiteral("Mayor")));
}

TEST_F(ExportarTest, ToolbarExportOpensTheWholeResultWithTheDesktop) {
    QList<vb::LaunchRequest> pedidos;
    vb::ScopedLauncher lanzador([&](const vb::LaunchRequest& r) {
        pedidos << r;
        return qint64(1);
    });
    const QString cuenta =
        Columna(QStringLiteral("SELECT TOP 1 Cuenta FROM MV_ASIENTOS GROUP BY Cuenta HAVING "
                               "COUNT(*) BETWEEN 6 AND 40 ORDER BY Cuenta"))
            .value(0);
    grid->SetPageSize(5);
    grid->Setsql(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '") + cuenta + QStringLiteral("'"));
    grid->LoadTvDBGrid();
    grid->Toolbar1_ButtonClick(QStringLiteral("excel"));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].action, vb::LaunchRequest::Action::OpenDocument);
    EXPECT_TRUE(pedidos[0].target.endsWith(QStringLiteral(".xlsx")));
    const QString hoja = Parte(pedidos[0].target, QStringLiteral("xl/worksheets/sheet1.xml"));
    const qint64 filas = Escalar(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '") +
                                 cuenta + QStringLiteral("'"));
    EXPECT_GT(filas, 5);
    EXPECT_TRUE(hoja.contains(QStringLiteral("<row r=\"%1\"").arg(filas + 1)))
        << "all rows, not just the page";
    QFile::remove(pedidos[0].target);
}

}  // namespace
}  // namespace gridtest
