/*
 * Checks how a grid's column choice is made in a modal dialog, applied, written to the
 * TA_CONFIG_FORM table and read back on a later load. The grid tests go through the table: one
 * call or one grid saves, then the in-memory choice is cleared or a second grid is built, so what
 * comes back must have been stored. Where a dialog or message box is expected, its handler is
 * registered before the call that opens it. The dialog tests further down need no database; they
 * fill the dialog's public fields, load it, and read back the list and the result fields.
 */
#include "GridFixture.h"

#include "App.h"
#include "Application.h"
#include "FrmCampos.h"
#include "ListView.h"

#include <sqlite3.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace gridtest {
namespace {

class ColumnasTest : public GridDemoTest {
protected:
    // The base fixture is set up first. EXEName matters to the tests because it becomes the first
    // field of the saved row.
    void SetUp() override {
        GridDemoTest::SetUp();
        vb::AppObject app = vb::App();
        app.EXEName = QStringLiteral("VQASIENTOS");
        app.Command = QStringLiteral("@Servidor=sqlite;@Base=DEMO;");
        aplicacion = std::make_unique<vb::ScopedApp>(app);
    }
    // Tears down in this order so that the base fixture still finds the replaced application
    // object in place while it cleans up.
    void TearDown() override {
        GridDemoTest::TearDown();
        aplicacion.reset();
    }
    // Joins the seven columns of each saved grid row into one string, so a test can compare a
    // whole row at once. The query has no ORDER BY, so the callers check that there is one row
    // before they use index 0.
    QStringList Fila() {
        return Columna(
            QStringLiteral("SELECT FORMULARIO + '|' + USUARIO + '|' + TIPOOBJETO + '|' + NOMBRE + '|' + "
                           "PROPIEDAD + '|' + DATAFIELD + '|' + VALOR FROM TA_CONFIG_FORM WHERE TIPOOBJETO = "
                           "'@TvDbGrid'"));
    }
    std::unique_ptr<vb::ScopedApp> aplicacion;
};

// Pads with spaces to exactly n characters, and the final true also cuts longer text.
// Relleno("DEMO", 50) is DEMO followed by 46 spaces.
QString Relleno(const QString& t, int n) {
    return t.leftJustified(n, QLatin1Char(' '), true);
}

TEST_F(ColumnasTest, SavedChoiceRowAndItsReadingBack) {
    grid->SetCamposSel(QStringLiteral("[Cuenta], [Detalle], ID"));
    grid->GrabaCampos();
    const QStringList filas = Fila();
    ASSERT_EQ(filas.size(), 1);
    // The first six fields are stored at full fixed width, 100 for the first and 50 for the
    // others, while VALOR is unpadded. In VALOR each comma becomes a bar and the spaces go:
    // "[Cuenta], [Detalle], ID" is stored as "[Cuenta]|[Detalle]|ID".
    const QString esperado =
        Relleno(QStringLiteral("VQASIENTOS"), 100) + "|" + Relleno(QStringLiteral("DEMO"), 50) + "|" +
        Relleno(QStringLiteral("@TvDbGrid"), 50) + "|" + Relleno(QStringLiteral("@TVDBGRID"), 50) + "|" +
        Relleno(QStringLiteral("CamposSel"), 50) + "|" + Relleno(QStringLiteral("@TvDbGrid"), 50) +
        "|[Cuenta]|[Detalle]|ID";
    EXPECT_EQ(filas[0], esperado);

    grid->SetCamposSel(QStringLiteral("[Cuenta], ID"));
    grid->GrabaCampos();  // replaces the row
    ASSERT_EQ(Fila().size(), 1);

    // Emptying the choice first proves that LeerCampos fills it from the table. The bars come back
    // as commas, but the spaces dropped on saving do not.
    grid->SetCamposSel(QString());
    grid->LeerCampos();
    EXPECT_EQ(grid->CamposSel(), QStringLiteral("[Cuenta],ID"));

    // The same program launched with other parameters reads the same choice.
    vb::AppObject otra = vb::App();
    // Only Command differs from the current application object; EXEName is carried over, so the
    // row is still found under the same program name.
    otra.Command = QStringLiteral("@Servidor=otro; @usuario=OTRO; @Password=otra;");
    vb::ScopedApp cambio(otra);
    grid->SetCamposSel(QString());
    grid->LeerCampos();
    EXPECT_EQ(grid->CamposSel(), QStringLiteral("[Cuenta],ID"));
}

// The command line holds the session's password: no saved row may carry it.
TEST_F(ColumnasTest, TheCommandLineIsNeverStored) {
    vb::AppObject app = vb::App();
    // The apostrophe in O'Brien would end an SQL string literal early if this text were pasted
    // into a statement unescaped.
    app.Command =
        QStringLiteral("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=admin; @Cliente=O'Brien;");
    vb::ScopedApp cambio(app);
    grid->SetCamposSel(QStringLiteral("[Cuenta], ID"));
    grid->GrabaCampos();
    // Without this check, the count of 0 below would also pass on an empty table.
    ASSERT_EQ(Fila().size(), 1);
    EXPECT_EQ(
        Escalar(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO LIKE '%@Password%' OR "
                               "VALOR LIKE '%@Password%' OR FORMULARIO LIKE '%server=%'")),
        0);
    grid->SetCamposSel(QString());
    grid->LeerCampos();
    EXPECT_EQ(grid->CamposSel(), QStringLiteral("[Cuenta],ID"));
}

// Replacing the saved choice is one transaction: when the new row cannot be written the old one stays,
// and the user is told.
TEST_F(ColumnasTest, AFailedSaveKeepsThePreviousChoice) {
    grid->SetCamposSel(QStringLiteral("[Cuenta], ID"));
    grid->GrabaCampos();
    ASSERT_EQ(Fila().size(), 1);
    const QString antes = Fila()[0];
    // The database refuses the new row after the old one was deleted.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(carpeta->file(QStringLiteral("DEMO.db")).toUtf8().constData(), &db), SQLITE_OK);
    // The trigger is stored in the database file, so it outlives this connection and acts on the
    // grid's own. It refuses only values containing Detalle. RAISE(ABORT) undoes just the failing
    // INSERT and leaves the transaction open, so the earlier delete comes back only if the save
    // rolls back.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER RECHAZO BEFORE INSERT ON TA_CONFIG_FORM WHEN NEW.VALOR LIKE "
                           "'%Detalle%' BEGIN SELECT RAISE(ABORT, 'rechazado'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    grid->SetCamposSel(QStringLiteral("[Cuenta], [Detalle], ID"));
    // Registered before GrabaCampos because the message is raised during that call.
    dialogos.ExpectMsgBox(
        QStringLiteral("No se pudo grabar la selección de columnas; se conserva la selección anterior."), 48,
        QStringLiteral("Aviso al Usuario"));
    grid->GrabaCampos();
    ASSERT_EQ(Fila().size(), 1);
    EXPECT_EQ(Fila()[0], antes);
}

TEST_F(ColumnasTest, ChooserAppliesSavesAndTheNextLoadReadsTheChoice) {
    const QString sql = QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '11301'");
    grid->SetColumnas(true);
    grid->SetPageSize(30);
    grid->Setsql(sql);
    grid->LoadTvDBGrid();
    ASSERT_FALSE(grid->cmdColumnas->isHidden());
    // The handler acts as the user while the modal dialog is open, so it has to be in place before
    // cmdColumnas_Click.
    dialogos.OnModalForm(QStringLiteral("FrmCampos"), [](QWidget* w) {
        auto* f = static_cast<FrmCampos*>(w);
        // List positions run from 1 to ListCount inclusive. The columns come out in list order,
        // whatever the order of the names in the condition.
        for (int i = 1; i <= f->ListCount(); ++i) {
            const QString t = f->ItemText(i);
            if (t == QLatin1String("Fecha") || t == QLatin1String("Detalle") || t == QLatin1String("Cuenta"))
                f->SetItemChecked(i, true);
        }
        f->CmdAplica_Click();
    });
    grid->cmdColumnas_Click();
    // The two getters differ: this one gives plain names and ends with the key ID, while CamposSel
    // leaves the key out and wraps the date column in a CONVERT.
    EXPECT_EQ(grid->ListaCamposSel(), QStringLiteral("[Cuenta],[Fecha], [Detalle], ID"));
    EXPECT_EQ(grid->CamposSel().replace(QLatin1Char('|'), QLatin1Char(',')),
              QStringLiteral("[Cuenta], CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], [Detalle]"));
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    // Column 0 is not a data column, so three chosen columns give four, with the data starting at
    // 1.
    ASSERT_EQ(g.Cols(), 4) << "the key is not a column the user chose";
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("Cuenta"));
    EXPECT_EQ(g.TextMatrix(0, 3), QStringLiteral("Detalle"));
    ASSERT_EQ(Fila().size(), 1);
    // Commas inside the CONVERT call are turned into bars too, so three columns are stored as five
    // pieces. A bar in VALOR therefore does not always separate two columns.
    EXPECT_TRUE(
        Fila()[0].endsWith(QStringLiteral("|[Cuenta]|CONVERT(NVARCHAR|[Fecha]|103)AS[Fecha]|[Detalle]")))
        << Fila()[0].toStdString();

    // This grid is never given a choice, so its three columns can only come from the row saved
    // above.
    TvDbGrid otro;
    otro.SetColumnas(true);
    otro.SetPageSize(30);
    otro.Setsql(sql);
    otro.LoadTvDBGrid();
    EXPECT_EQ(otro.MSFlexGrid1->Cols(), 4);
    EXPECT_EQ(otro.MSFlexGrid1->TextMatrix(0, 2), QStringLiteral("Fecha"));
    EXPECT_EQ(otro.MSFlexGrid1->TextMatrix(1, 1), QStringLiteral("11301"));
}

// After a column choice, an account with no movements shows the chosen headers only: none of the wider
// page shown before stays behind.
TEST_F(ColumnasTest, AnEmptyResultAfterAChoiceNamesOnlyTheChosenColumns) {
    grid->SetColumnas(true);
    grid->SetPageSize(30);
    grid->Setsql(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '11301'"));
    grid->LoadTvDBGrid();
    dialogos.OnModalForm(QStringLiteral("FrmCampos"), [](QWidget* w) {
        auto* f = static_cast<FrmCampos*>(w);
        for (int i = 1; i <= f->ListCount(); ++i)
            if (f->ItemText(i) == QLatin1String("Cuenta") || f->ItemText(i) == QLatin1String("Detalle"))
                f->SetItemChecked(i, true);
        f->CmdAplica_Click();
    });
    grid->cmdColumnas_Click();
    vb::FlexGrid& g = *grid->MSFlexGrid1;
    ASSERT_EQ(g.Cols(), 3);

    grid->Setsql(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '99999'"));
    grid->LoadTvDBGrid();
    EXPECT_EQ(grid->CantRegistros(), 0);
    // An empty result still leaves two rows: the header row and one below it.
    EXPECT_EQ(g.Rows(), 2);
    QStringList cabeceras;
    for (int c = 1; c < g.Cols(); ++c) cabeceras << g.TextMatrix(0, c);
    EXPECT_EQ(cabeceras, (QStringList{"Cuenta", "Detalle"}));
    EXPECT_EQ(grid->LblTotalReg->text(), QStringLiteral("Total Reg: 0"));
}

// The chooser opens centred over its form, and a saved choice shows checked, in its order, when the
// chooser opens again after the next load.
TEST_F(ColumnasTest, TheChooserOpensOverItsFormWithTheSavedChoiceChecked) {
    vb::AppObject app = vb::App();
    app.Command = QStringLiteral("@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=admin;");
    vb::ScopedApp cambio(app);
    const QString sql = QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '11301'");
    grid->SetColumnas(true);
    grid->SetPageSize(30);
    grid->Setsql(sql);
    // A position away from the screen's corner keeps a dialog opened at the origin from passing as
    // centred.
    grid->setGeometry(320, 240, 900, 500);
    grid->show();
    grid->LoadTvDBGrid();
    QPoint centro;
    dialogos.OnModalForm(QStringLiteral("FrmCampos"), [&](QWidget* w) {
        auto* f = static_cast<FrmCampos*>(w);
        // The position is taken inside the handler, while the dialog is still open.
        centro = f->geometry().center();
        for (int i = 1; i <= f->ListCount(); ++i)
            if (f->ItemText(i) == QLatin1String("Detalle") || f->ItemText(i) == QLatin1String("TC"))
                f->SetItemChecked(i, true);
        f->CmdAplica_Click();
    });
    grid->cmdColumnas_Click();
    // Allows two pixels in all, since QRect::center rounds to whole pixels.
    EXPECT_LE((centro - grid->window()->geometry().center()).manhattanLength(), 2);
    ASSERT_EQ(Fila().size(), 1);
    EXPECT_EQ(Escalar(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO + VALOR LIKE "
                                     "'%@Password%'")),
              0);

    TvDbGrid otro;
    otro.SetColumnas(true);
    otro.SetPageSize(30);
    otro.Setsql(sql);
    otro.LoadTvDBGrid();
    QStringList entradas;
    dialogos.OnModalForm(QStringLiteral("FrmCampos"), [&](QWidget* w) {
        auto* f = static_cast<FrmCampos*>(w);
        // Records each entry in list order with a plus if checked and a minus if not, then cancels
        // so that reading the list changes nothing.
        for (int i = 1; i <= f->ListCount(); ++i)
            entradas << (f->ItemChecked(i) ? QStringLiteral("+") : QStringLiteral("-")) + f->ItemText(i);
        f->ImgCancelar_Click();
    });
    otro.cmdColumnas_Click();
    ASSERT_GE(entradas.size(), 3);
    // The third entry is compared with itself, so this line really tests the first two. The next
    // checks show that the third is unchecked and that no other entry further down is checked.
    EXPECT_EQ(entradas.mid(0, 3), (QStringList{"+TC", "+Detalle", entradas[2]}));
    EXPECT_TRUE(entradas[2].startsWith(QLatin1Char('-')));
    EXPECT_EQ(entradas.filter(QRegularExpression(QStringLiteral("^\\+"))).size(), 2);
}

TEST_F(ColumnasTest, CancellingTheChooserChangesNothing) {
    grid->SetColumnas(true);
    grid->Setsql(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE Cuenta = '11301'"));
    grid->LoadTvDBGrid();
    const int columnas = grid->MSFlexGrid1->Cols();
    dialogos.OnModalForm(QStringLiteral("FrmCampos"),
                         [](QWidget* w) { static_cast<FrmCampos*>(w)->ImgCancelar_Click(); });
    grid->cmdColumnas_Click();
    EXPECT_EQ(grid->CamposSel(), QString());
    EXPECT_EQ(grid->MSFlexGrid1->Cols(), columnas);
    // Cancelling must also leave the table without a row, not just the grid unchanged.
    EXPECT_TRUE(Fila().isEmpty());
}

// ---- The dialog on its own ----

// The application must exist before the fixture's dialog is built.
struct ConAplicacion {
    ConAplicacion() { vqtest::EnsureApplication(); }
};

// Base classes are constructed before members, so ConAplicacion creates the application before f,
// which is a widget, is built.
class FrmCamposTest : public ::testing::Test, private ConAplicacion {
protected:
    // Form_Load reads these four fields, so they are set before it is called directly, without
    // showing the dialog.
    void Cargar(const QString& campos, const QString& sel = {}, const QString& ordinales = {},
                const QString& check = {}) {
        f.gCampos = campos;
        f.gCamposSel = sel;
        f.gOrdinalSel = ordinales;
        f.gCamposCheck = check;
        f.Form_Load();
    }
    QStringList Entradas() const {
        QStringList t;
        for (int i = 1; i <= f.ListCount(); ++i) t << (f.ItemChecked(i) ? "+" : "-") + f.ItemText(i);
        return t;
    }
    FrmCampos f;
};

TEST_F(FrmCamposTest, ListAndApply) {
    // The last name in gCampos is the key: it is not listed, yet it closes the result. With
    // nothing checked the selection stays empty, while gCamposOrden still holds all four names.
    Cargar(QStringLiteral("[a]|[b]|[c]|[h]|"));
    EXPECT_EQ(Entradas(), (QStringList{"-a", "-b", "-c"}));
    f.CmdAplica_Click();
    EXPECT_EQ(f.gCamposSel, QString());
    EXPECT_EQ(f.gOrdinalSel, QString());
    EXPECT_EQ(f.gCamposOrden, QStringLiteral("[a], [b], [c], [h]"));

    FrmCampos g;
    g.gCampos = QStringLiteral("[a]|[b]|[c]|[h]|");
    g.Form_Load();
    g.SetItemChecked(1, true);
    g.SetItemChecked(3, true);
    g.CmdAplica_Click();
    // Holds the list positions of the checked entries, each followed by a bar: a at 1 and c at 3
    // give "1|3|".
    EXPECT_EQ(g.gOrdinalSel, QStringLiteral("1|3|"));
    EXPECT_EQ(g.gCamposSel, QStringLiteral("[a], [c], [h]"));
    EXPECT_FALSE(g.Cancelar);
}

TEST_F(FrmCamposTest, PreviousChoiceComesFirstAndAllChecksEverything) {
    // The earlier choice sets the order, c then a, and the ordinals check positions 1 and 2. The
    // name left over, b, follows unchecked.
    Cargar(QStringLiteral("[a]|[b]|[c]|[h]|"), QStringLiteral("[c], [a], [h]"), QStringLiteral("1|2|"));
    EXPECT_EQ(Entradas(), (QStringList{"+c", "+a", "-b"}));
    // CmdAll_Click checks everything and also fills the results, with no separate click on apply.
    f.CmdAll_Click();
    EXPECT_EQ(f.gCamposSel, QStringLiteral("[c], [a], [b], [h]"));
    EXPECT_EQ(f.gOrdinalSel, QStringLiteral("1|2|3|"));
}

// The movement list's longest name is read whole in the chooser, not cut to "NroComprobanteBanc...".
TEST_F(FrmCamposTest, ALongNameIsShownWhole) {
    f.gCampos = QStringLiteral("[Cuenta]|[NroComprobanteBancario]|[ID]|");
    f.show();  // loads as the grid shows it
    QApplication::processEvents();
    ASSERT_EQ(Entradas(), (QStringList{"-Cuenta", "-NroComprobanteBancario"}));
    // Goes through the base class, where sizeHintForColumn is public; Qt's tree and table views
    // redeclare it as protected.
    const QAbstractItemView* lista = f.LstLista;
    EXPECT_GE(f.LstLista->columnWidth(0), lista->sizeHintForColumn(0));
    f.ImgCancelar_Click();
}

TEST_F(FrmCamposTest, MovesAndExtraChecks) {
    // The extra checks are plain names separated by commas, without the brackets used in gCampos.
    Cargar(QStringLiteral("[a]|[b]|[c]|[h]|"), {}, {}, QStringLiteral("a,c"));
    EXPECT_EQ(Entradas(), (QStringList{"+a", "-b", "+c"}));
    // The first entry has nowhere to go, so moving it up leaves the list as it was.
    f.SelectItem(1);
    f.ImgSube_Click();
    EXPECT_EQ(Entradas(), (QStringList{"+a", "-b", "+c"}));
    f.SelectItem(3);
    f.ImgSube_Click();
    EXPECT_EQ(Entradas(), (QStringList{"+a", "+c", "-b"})) << "the moved entry keeps its check";
    // The selection follows the moved entry from 3 to 2, so the next click moves that same entry
    // back down.
    EXPECT_EQ(f.SelectedIndex(), 2);
    f.ImgBaja_Click();
    EXPECT_EQ(Entradas(), (QStringList{"+a", "-b", "+c"}));
    EXPECT_EQ(f.SelectedIndex(), 3);
    f.ImgBaja_Click();  // the last one stays
    EXPECT_EQ(Entradas(), (QStringList{"+a", "-b", "+c"}));

    FrmCampos uno;
    uno.gCampos = QStringLiteral("[a]|[b]|[h]|");
    uno.gCamposCheck = QStringLiteral("a");
    uno.Form_Load();
    EXPECT_FALSE(uno.ItemChecked(1)) << "a single name checks nothing";
    uno.ImgCancelar_Click();
    EXPECT_TRUE(uno.Cancelar);
}

}  // namespace
}  // namespace gridtest
