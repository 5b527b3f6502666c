/*
 * Exercises the direct creation of a row from the search control: a click on imgMas, or Enter
 * answered with yes, stores the typed description under a new code. The statements go out in
 * order: the duplicate check, the highest numeric code, the INSERT and, for motives, a batch of
 * input rows. An observer sees each statement before it is sent, which lets a test record it, make
 * it fail or have a second user write first. Results are read from sentencias, codigos, dialogos
 * and the tables, whose starting rows come from the fixture.
 */
#include "CodigoFixture.h"

#include "FaultSeam.h"
#include "ImageControl.h"
#include "Regional.h"

#include <QRegularExpression>
#include <memory>

namespace codigotest {
namespace {

using vb::ado::FaultSeam;
using vqtest::StartingWith;

// First line of the message for a failed creation. The table name and the refused statement
// follow, each on a new line, so a test can match just the start and leave out the padded text.
const QString kFallaAlta =
    QStringLiteral("ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.\r\n");

class Alta : public CodigoTest {
protected:
    void SetUp() override {
        // The base class goes first, because the next line already uses the control.
        CodigoTest::SetUp();
        control->Usuario = QStringLiteral("ADMIN");
    }
    // Sets up for the table, types the description and clicks the create image.
    void Crear(const QString& tabla, const QString& descripcion) {
        // A failed ASSERT returns from Crear only; the calling test runs on, and its later checks
        // may fail as a consequence.
        ASSERT_TRUE(Configurar(tabla));
        ASSERT_FALSE(control->imgMas->isHidden());
        control->TxtBusqueda->setText(descripcion);
        // Setup and typing may send statements of their own. Clearing them here makes
        // sentencias[0] the first statement of the creation, which the tests index by position.
        sentencias.clear();
        control->imgMas_Click();
    }
    // A second user's control on the rubros, with the description typed: it creates its row at the
    // moment this one's first INSERT is about to be sent.
    struct OtroUsuario {
        BusquedaCodigo control;
        QStringList codigos;
        // Leaves an observer on the first control that holds this and a reference to prueba, so
        // the object must stay where it was built and must outlive the statements which that
        // control sends.
        OtroUsuario(Alta& prueba, const QString& descripcion) {
            control.Usuario = QStringLiteral("ADMIN");
            control.SetgConnString(prueba.TextoConexion());
            QString tabla = QStringLiteral("V_TA_Rubros");
            EXPECT_TRUE(control.BusquedaDisponible(tabla));
            control.TxtBusqueda->setText(descripcion);
            QObject::connect(&control, &BusquedaCodigo::CodigoSeleccionado, &control,
                             [this] { codigos << control.codigo; });
            // Shared by every copy of the lambda and cleared before the click, so that only the
            // first INSERT lets the other user in; a second attempt then runs undisturbed.
            auto primera = std::make_shared<bool>(true);
            prueba.control->SetObservadorSql([this, &prueba, primera](const QString& sql) {
                prueba.sentencias << sql;
                if (!*primera || !sql.startsWith(QStringLiteral("INSERT INTO V_TA_Rubros"))) return;
                *primera = false;
                // Runs to its end before the observer returns, so the other user's row is written
                // by the time the first INSERT goes out. Its statements are not added to
                // sentencias, which holds the first control's.
                control.imgMas_Click();
            });
        }
    };
    // The batch of a motive's input rows, as sent.
    QString Lote() const {
        // The leading line break tells the batch from the single-row INSERT, which starts directly
        // with the word. The result is empty when no batch was sent.
        for (const QString& sql : sentencias)
            if (sql.startsWith(QStringLiteral("\r\nINSERT INTO "))) return sql;
        return {};
    }
};

TEST_F(Alta, NewRowGetsTheCodeAfterTheHighestNumericOne) {
    Ejecutar(QStringLiteral("DELETE FROM V_TA_Rubros"));
    Ejecutar(QStringLiteral("INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION) VALUES ('   7', 'Siete')"));
    Ejecutar(QStringLiteral("INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION) VALUES ('  12', 'Doce')"));
    Ejecutar(QStringLiteral("INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION) VALUES ('A1', 'Letra')"));
    Crear(QStringLiteral("V_TA_Rubros"), QStringLiteral("  Ferretería  "));
    ASSERT_GE(sentencias.size(), 3);
    EXPECT_EQ(
        sentencias[0],
        QStringLiteral(
            "SELECT DESCRIPCION FROM V_TA_Rubros WITH (UPDLOCK, HOLDLOCK) where ltrim(rtrim(DESCRIPCION)) = "
            "'Ferretería' "));
    // Text that is empty or holds anything but digits becomes NULL in the CASE, and MAX skips
    // NULL: of 7, 12 and A1 it returns 12, so the new code is 13.
    EXPECT_EQ(sentencias[1],
              QStringLiteral("SELECT MAX(CASE WHEN LTRIM(RTRIM(IDRubro)) <> '' AND LTRIM(RTRIM(IDRubro)) NOT "
                             "LIKE '%[^0-9]%' THEN CAST(LTRIM(RTRIM(IDRubro)) AS decimal(38,0)) END) AS "
                             "IDRubro FROM V_TA_Rubros WITH (UPDLOCK, HOLDLOCK)"));
    // The typed spaces are trimmed first, then the text is padded to 50 characters, here 10
    // letters and 40 spaces. Stored descriptions end in spaces, which is why the duplicate check
    // trims the column.
    const QString guardada = QStringLiteral("Ferretería") + QString(40, u' ');
    EXPECT_EQ(sentencias[2], QStringLiteral("INSERT INTO V_TA_Rubros(IDRubro,DESCRIPCION) VALUES ('  13','") +
                                 guardada + QStringLiteral("')"));
    EXPECT_EQ(Columna(QStringLiteral("SELECT DESCRIPCION FROM V_TA_Rubros WHERE IDRubro = '  13'")),
              QStringList({guardada}));
    // The box shows the code at its full width of four, as stored, whereas the code collected from
    // the event is trimmed.
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("  13"));
    EXPECT_EQ(codigos, QStringList({QStringLiteral("13")}));
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(Alta, FirstAndWidestCodes) {
    struct Caso {
        const char* tabla;
        const char* existentes;  // a statement run first, or ""
        const char* codigo;
    };
    // With no rows the maximum is NULL and numbering starts at 1. The code is right-aligned to the
    // width of each table's key, so the second one has far more spaces before it.
    const Caso casos[] = {
        {"V_TA_Rubros", "DELETE FROM V_TA_Rubros", "   1"},
        {"V_MA_MANTENIMIENTOS", "DELETE FROM V_MA_MANTENIMIENTOS", "                        1"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        Ejecutar(QString::fromUtf8(c.existentes));
        codigos.clear();
        const QString descripcion = QStringLiteral("Nueva %1").arg(++n);
        Crear(QString::fromUtf8(c.tabla), descripcion);
        EXPECT_EQ(control->TxtBusqueda->text(), QString::fromUtf8(c.codigo)) << c.tabla;
        EXPECT_EQ(codigos, QStringList({QString::fromUtf8(c.codigo).trimmed()})) << c.tabla;
    }
}

TEST_F(Alta, NextCodeIsTheNumericMaximumPlusOne) {
    struct Caso {
        QStringList claves;
        const char* codigo;
    };
    const Caso casos[] = {
        // A text maximum would take "9" and give 10 again.
        {{QStringLiteral("9"), QStringLiteral("  10")}, "  11"},
        {{QStringLiteral("   9"), QStringLiteral("  10")}, "  11"},
        // Left-aligned, or a full-width code that does not begin with 9.
        {{QStringLiteral("12"), QStringLiteral("   3")}, "  13"},
        {{QStringLiteral("1000"), QStringLiteral("  12")}, "1001"},
        // Codes that are no whole number take no part.
        {{QStringLiteral("A1"), QStringLiteral("9X"), QStringLiteral("-5"), QStringLiteral("1.5"),
          QStringLiteral("   4")},
         "   5"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        Ejecutar(QStringLiteral("DELETE FROM V_TA_Rubros"));
        // arg fills both places marked %1, so the key A1 is stored with the description 'Rubro
        // A1'.
        for (const QString& clave : c.claves)
            Ejecutar(
                QStringLiteral("INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION) VALUES ('%1', 'Rubro %1')")
                    .arg(clave));
        codigos.clear();
        Crear(QStringLiteral("V_TA_Rubros"), QStringLiteral("Nuevo %1").arg(++n));
        EXPECT_EQ(control->TxtBusqueda->text(), QString::fromUtf8(c.codigo))
            << c.claves.join(u'|').toStdString();
        EXPECT_EQ(codigos, QStringList({QString::fromUtf8(c.codigo).trimmed()}))
            << c.claves.join(u'|').toStdString();
        EXPECT_EQ(Columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_Rubros")),
                  QStringList({QString::number(c.claves.size() + 1)}));
    }
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(Alta, ACodeBeyondTheKeyWidthIsNotCutAndTheServerRefusesIt) {
    Ejecutar(QStringLiteral("INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION) VALUES ('9999', 'Nueve')"));
    // 9999 + 1 is 10000, five characters for a key of four. It is sent whole, since cut to four it
    // would read 1000, a different valid code; the server's refusal then ends in this message.
    dialogos.ExpectMsgBox(
        QStringLiteral("ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.\r\n"
                       "V_TA_Rubros\r\nINSERT INTO V_TA_Rubros(IDRubro,DESCRIPCION) VALUES "
                       "('10000','Nueva") +
            QString(45, u' ') + QStringLiteral("')"),
        vb::vbOKOnly);
    Crear(QStringLiteral("V_TA_Rubros"), QStringLiteral("Nueva"));
    // A refused creation raises no event and leaves the typed text in the box, so the user can try
    // again.
    EXPECT_TRUE(codigos.isEmpty());
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("Nueva"));
}

TEST_F(Alta, AnExistingDescriptionIsRefused) {
    dialogos.ExpectMsgBox(QStringLiteral("El detalle ingresado ya existe, seleccionelo de la lista"),
                          vb::vbOKOnly);
    Crear(QStringLiteral("V_TA_Rubros"), QStringLiteral(" bebidas "));
    // Only the duplicate check went out: no code was computed and no row was sent.
    EXPECT_EQ(sentencias.size(), 1);
    EXPECT_TRUE(codigos.isEmpty());
    EXPECT_EQ(Columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_Rubros")),
              QStringList({QStringLiteral("5")}));
}

TEST_F(Alta, TheDuplicateCheckComparesTheTextAsItWillBeStored) {
    Ejecutar(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCajas, DESCRIPCION) VALUES ('   8', 'Caja chica')"));
    Ejecutar(
        QStringLiteral("INSERT INTO V_TA_CAJAS (IDCajas, DESCRIPCION) VALUES ('   9', 'Caja OHiggins')"));
    // Commas and apostrophes are dropped before the comparison, and the match ignores case: the
    // second text becomes 'caja chica' and finds 'Caja chica'.
    const QString tecleados[] = {QStringLiteral("Caja, chica"), QStringLiteral(" caja chica,"),
                                 QStringLiteral("Caja O'Higgins")};
    for (const QString& tecleado : tecleados) {
        dialogos.ExpectMsgBox(QStringLiteral("El detalle ingresado ya existe, seleccionelo de la lista"),
                              vb::vbOKOnly);
        Crear(QStringLiteral("V_TA_Cajas"), tecleado);
        EXPECT_EQ(sentencias.size(), 1) << tecleado.toStdString();
        EXPECT_EQ(control->TxtBusqueda->text(), tecleado);
    }
    // Crear clears the list on each pass, so this is the check sent for the last text, the one
    // with the apostrophe.
    EXPECT_EQ(
        sentencias[0],
        QStringLiteral(
            "SELECT DESCRIPCION FROM V_TA_Cajas WITH (UPDLOCK, HOLDLOCK) where ltrim(rtrim(DESCRIPCION)) "
            "= 'Caja OHiggins' "));
    EXPECT_TRUE(codigos.isEmpty());
    EXPECT_EQ(Columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS")), QStringList({QStringLiteral("5")}));
}

TEST_F(Alta, CommasAndApostrophesAreLeftOutOfTheStoredTextAndCannotBreakTheStatements) {
    Crear(QStringLiteral("V_TA_Cajas"), QStringLiteral("Caja, grande"));
    const QStringList guardadas =
        Columna(QStringLiteral("SELECT DESCRIPCION FROM V_TA_CAJAS WHERE IDCajas = '   4'"));
    ASSERT_EQ(guardadas.size(), 1);
    // The text is padded before the comma is dropped: 12 typed characters and 38 spaces make 50,
    // of which 49 remain.
    EXPECT_EQ(guardadas[0], QStringLiteral("Caja grande") + QString(38, u' '));

    // Without its apostrophes the text cannot close the SQL literal, so the DELETE is stored as
    // part of the description and the table keeps its three starting rows plus the two created
    // here.
    Crear(QStringLiteral("V_TA_Cajas"), QStringLiteral("Caja O'Higgins'); DELETE FROM V_TA_CAJAS; --"));
    EXPECT_EQ(
        sentencias[0],
        QStringLiteral(
            "SELECT DESCRIPCION FROM V_TA_Cajas WITH (UPDLOCK, HOLDLOCK) where ltrim(rtrim(DESCRIPCION)) = "
            "'Caja OHiggins); DELETE FROM V_TA_CAJAS; --' "));
    EXPECT_EQ(Columna(QStringLiteral("SELECT RTRIM(DESCRIPCION) FROM V_TA_CAJAS WHERE IDCajas = '   5'")),
              QStringList({QStringLiteral("Caja OHiggins); DELETE FROM V_TA_CAJAS; --")}));
    EXPECT_EQ(Columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS")), QStringList({QStringLiteral("5")}));

    // Nothing but commas and apostrophes leaves nothing to store.
    Crear(QStringLiteral("V_TA_Cajas"), QStringLiteral(",',"));
    EXPECT_TRUE(sentencias.isEmpty());
    // These are still the codes of the two creations above, since Crear does not clear codigos.
    EXPECT_EQ(codigos, QStringList({QStringLiteral("4"), QStringLiteral("5")}));
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(Alta, PaymentConditionsAndMaintenanceCarryTheirExtraColumns) {
    Crear(QStringLiteral("V_TA_Cpra_Vta"), QStringLiteral("Contado anticipado"));
    EXPECT_EQ(sentencias[2],
              QStringLiteral("INSERT INTO V_TA_Cpra_Vta(IDCOND_CPRA_VTA,DESCRIPCION,CantidadDias,"
                             "HabilitadoPara,DtoMaximo,FechaHora_Grabacion) VALUES ('   5','Contado "
                             "anticipado") +
                  QString(32, u' ') + QStringLiteral("',1,'VC',100,'20240305')"));
    // The four columns are joined into one text: 1, VC, 100 and the date in day-first style 103
    // give 1VC10005/03/2024.
    EXPECT_EQ(
        Columna(QStringLiteral("SELECT CAST(CantidadDias AS varchar(5)) + HabilitadoPara + "
                               "CAST(CAST(DtoMaximo AS int) AS varchar(5)) + "
                               "CONVERT(varchar(10), FechaHora_Grabacion, 103) FROM V_TA_Cpra_Vta WHERE "
                               "IDCOND_CPRA_VTA = '   5'")),
        QStringList({QStringLiteral("1VC10005/03/2024")}));

    control->Cuenta = QStringLiteral(" 52101 ");
    Crear(QStringLiteral("V_MA_MANTENIMIENTOS"), QStringLiteral("Pintura de nave"));
    EXPECT_EQ(Columna(QStringLiteral("SELECT CUENTA FROM V_MA_MANTENIMIENTOS WHERE LTRIM(CODIGO) = '4'")),
              QStringList({QStringLiteral("52101")}));
    // last() is used because the list still begins with the code of the payment condition created
    // above.
    EXPECT_EQ(codigos.last(), QStringLiteral("4"));
}

TEST_F(Alta, TheCreationDateIsReadTheSameWhateverTheRegionalDateOrder) {
    vb::RegionalSettings mesPrimero;
    mesPrimero.shortDate = QStringLiteral("M/d/yyyy");
    mesPrimero.dayFirst = false;
    const vb::ScopedRegional regional(mesPrimero);
    Crear(QStringLiteral("V_TA_Cpra_Vta"), QStringLiteral("Contado anticipado"));
    // SQL Server reads the yyyymmdd form alike under any date order. Written as 3/5/2024, as these
    // settings would have it, 5 March could be taken for 3 May.
    EXPECT_TRUE(sentencias[2].endsWith(QStringLiteral(",1,'VC',100,'20240305')")));
    EXPECT_EQ(
        Columna(QStringLiteral("SELECT CONVERT(varchar(10), FechaHora_Grabacion, 103) FROM V_TA_Cpra_Vta "
                               "WHERE IDCOND_CPRA_VTA = '   5'")),
        QStringList({QStringLiteral("05/03/2024")}));
}

TEST_F(Alta, ACreationWhoseInputRowsFailLeavesNothingWritten) {
    const QString motivo = QStringLiteral("SELECT COUNT(*) FROM V_TA_MotivoCpra WHERE IDMotivoCpra = '   4'");
    const QString entradas =
        QStringLiteral("SELECT COUNT(*) FROM V_TA_Input_Compras WHERE IdMotivoCpra = '   4'");
    const QString aviso = kFallaAlta + QStringLiteral(
                                           "V_TA_MotivoCpra\r\nINSERT INTO V_TA_MotivoCpra(IDMotivoCpra,"
                                           "DESCRIPCION) VALUES ('   4','Importaciones");
    const QString lote = QStringLiteral("\r\nINSERT INTO V_TA_Input_Compras ");

    // The link fails as the input rows go out, after the motive row was written.
    control->SetObservadorSql([&](const QString& sql) {
        sentencias << sql;
        // Arms a failure for the one statement about to be sent. The motive's own INSERT has gone
        // through by then, so the test shows that it is undone too.
        if (sql.startsWith(lote)) FaultSeam::FailNext(control->ConexionPropia(), 1, -2147217900, 547);
    });
    dialogos.ExpectMsgBox(StartingWith(aviso), vb::vbOKOnly);
    Crear(QStringLiteral("V_TA_MotivoCpra"), QStringLiteral("Importaciones"));
    ASSERT_TRUE(Lote().startsWith(lote));
    // Neither table holds anything for code 4, because the motive row and its batch stand or fall
    // together.
    EXPECT_EQ(Columna(motivo), QStringList({QStringLiteral("0")}));
    EXPECT_EQ(Columna(entradas), QStringList({QStringLiteral("0")}));
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("Importaciones"));
    EXPECT_TRUE(codigos.isEmpty());
    EXPECT_EQ(dialogos.Shown().size(), 1u);

    // The fifth of the eight rows fails on the server, the others of the batch having gone in.
    control->SetObservadorSql([&](const QString& sql) { sentencias << sql; });
    // A row already stored for motive 4 with CondIva 5 clashes with the fifth row of the batch.
    // The observer now only records, so this failure comes from the table itself.
    Ejecutar(
        QStringLiteral("INSERT INTO V_TA_Input_Compras (IdMotivoCpra, CondIva) VALUES ('   4', '   5')"));
    dialogos.ExpectMsgBox(StartingWith(aviso), vb::vbOKOnly);
    // The table and the typed text are still set from the failed attempt, so a click is enough to
    // repeat it.
    control->imgMas_Click();
    EXPECT_EQ(Columna(motivo), QStringList({QStringLiteral("0")}));
    // The one row left is the one inserted by hand above; those of the batch were undone.
    EXPECT_EQ(Columna(entradas), QStringList({QStringLiteral("1")}));
    EXPECT_TRUE(codigos.isEmpty());
    EXPECT_EQ(dialogos.Shown().size(), 2u);

    // Nothing was left open: with the way clear the same creation goes through.
    Ejecutar(QStringLiteral("DELETE FROM V_TA_Input_Compras WHERE IdMotivoCpra = '   4'"));
    control->imgMas_Click();
    EXPECT_EQ(Columna(motivo), QStringList({QStringLiteral("1")}));
    EXPECT_EQ(Columna(entradas), QStringList({QStringLiteral("8")}));
    // The code is 4 once more: the failed attempts used up no number.
    EXPECT_EQ(codigos, QStringList({QStringLiteral("4")}));
}

TEST_F(Alta, TwoUsersCreatingAtTheSameMomentGetDifferentCodes) {
    // The other user writes while this one has its code computed and is about to write it.
    OtroUsuario otro(*this, QStringLiteral("Ferretería"));
    const QStringList& codigosDelOtro = otro.codigos;
    Crear(QStringLiteral("V_TA_Rubros"), QStringLiteral("Librería"));
    // Both controls computed 6, the highest starting code being 5. The other user's row takes it,
    // this one's INSERT is refused, and reading the maximum again gives 7.
    EXPECT_EQ(codigosDelOtro, QStringList({QStringLiteral("6")}));
    EXPECT_EQ(codigos, QStringList({QStringLiteral("7")}));
    // The collision showed at the write, and the second attempt computed the code anew.
    const QStringList altas =
        sentencias.filter(QRegularExpression(QStringLiteral("^INSERT INTO V_TA_Rubros")));
    ASSERT_EQ(altas.size(), 2);
    EXPECT_TRUE(altas[0].contains(QStringLiteral("VALUES ('   6','Librería")));
    EXPECT_TRUE(altas[1].contains(QStringLiteral("VALUES ('   7','Librería")));
    EXPECT_EQ(
        Columna(QStringLiteral("SELECT IDRubro + '|' + RTRIM(DESCRIPCION) FROM V_TA_Rubros WHERE IDRubro > "
                               "'   5' ORDER BY IDRubro")),
        QStringList({QStringLiteral("   6|Ferretería"), QStringLiteral("   7|Librería")}));
    EXPECT_TRUE(dialogos.Shown().empty());
}

// The same description created by two users at the same moment: the second to write finds the
// first one's row when its transaction checks again, and is told to pick it.
TEST_F(Alta, TwoUsersCreatingTheSameDescriptionAtTheSameMomentMakeOneRow) {
    // The other user creates the same text while this one has checked it and is about to write it.
    OtroUsuario otro(*this, QStringLiteral("Librería"));
    const QStringList& codigosDelOtro = otro.codigos;
    dialogos.ExpectMsgBox(QStringLiteral("El detalle ingresado ya existe, seleccionelo de la lista"),
                          vb::vbOKOnly);
    // The second attempt starts over from the duplicate check. Computing just a new code would
    // store the same description twice, under 6 and under 7.
    Crear(QStringLiteral("V_TA_Rubros"), QStringLiteral("Librería"));
    EXPECT_TRUE(dialogos.AllMet());
    EXPECT_EQ(codigosDelOtro, QStringList({QStringLiteral("6")}));
    EXPECT_TRUE(codigos.isEmpty());
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("Librería"));
    EXPECT_EQ(Columna(QStringLiteral("SELECT IDRubro + '|' + RTRIM(DESCRIPCION) FROM V_TA_Rubros WHERE "
                                     "RTRIM(DESCRIPCION) = 'Librería'")),
              QStringList({QStringLiteral("   6|Librería")}));
    EXPECT_EQ(Columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_Rubros")),
              QStringList({QStringLiteral("6")}));
}

TEST_F(Alta, ACodeTakenAtEveryAttemptEndsWithOneMessageAndNothingWritten) {
    control->SetObservadorSql([&](const QString& sql) {
        sentencias << sql;
        // The failure is armed again for each INSERT, so no attempt gets through.
        if (sql.startsWith(QStringLiteral("INSERT INTO V_TA_Rubros")))
            FaultSeam::FailNext(control->ConexionPropia(), 1, -2147217900, 2627);
    });
    dialogos.ExpectMsgBox(
        StartingWith(kFallaAlta + QStringLiteral("V_TA_Rubros\r\nINSERT INTO V_TA_Rubros(")), vb::vbOKOnly);
    Crear(QStringLiteral("V_TA_Rubros"), QStringLiteral("Librería"));
    // The creation gives up after five attempts, and the message comes once at the end, not after
    // each try.
    EXPECT_EQ(sentencias.filter(QRegularExpression(QStringLiteral("^INSERT INTO V_TA_Rubros"))).size(), 5);
    EXPECT_EQ(Columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_Rubros")),
              QStringList({QStringLiteral("5")}));
    EXPECT_TRUE(codigos.isEmpty());
    EXPECT_EQ(dialogos.Shown().size(), 1u);
}

// The copy is checked by joining one template row, motive 1 with CondIva 1, to each new row.
// ISNULL makes two NULLs compare as equal, which a plain = would not.
TEST_F(Alta, PurchaseMotiveCopiesItsEightInputRowsFromTheTemplate) {
    Crear(QStringLiteral("V_TA_MotivoCpra"), QStringLiteral("Importaciones"));
    EXPECT_EQ(
        Columna(QStringLiteral("SELECT CondIva FROM V_TA_Input_Compras WHERE IdMotivoCpra = '   4' ORDER BY "
                               "CondIva")),
        QStringList({QStringLiteral("   1"), QStringLiteral("   2"), QStringLiteral("   3"),
                     QStringLiteral("   4"), QStringLiteral("   5"), QStringLiteral("   6"),
                     QStringLiteral("   7"), QStringLiteral("   8")}));
    // Every copied column carries the template's value.
    EXPECT_EQ(
        Columna(QStringLiteral(
            "SELECT COUNT(*) FROM V_TA_Input_Compras n JOIN V_TA_Input_Compras t ON t.IdMotivoCpra = '   1' "
            "AND t.CondIva = '   1' WHERE n.IdMotivoCpra = '   4' AND ISNULL(n.Repuestos,'') = "
            "ISNULL(t.Repuestos,'') AND ISNULL(n.CFI_IVARI2,'') = ISNULL(t.CFI_IVARI2,'') AND "
            "ISNULL(n.CFI_IVARI,'') = ISNULL(t.CFI_IVARI,'')")),
        QStringList({QStringLiteral("8")}));
    const QString lote = Lote();
    EXPECT_TRUE(lote.startsWith(
        QStringLiteral("\r\nINSERT INTO V_TA_Input_Compras                   ([IdMotivoCpra]  "
                       ",[CondIva]  ,[Repuestos]")));
    EXPECT_TRUE(lote.contains(QStringLiteral(",[CFI_IVARI2]) vALUES           (  '   4'  ,'   1'  ,'")));
    // One line break stands before each row's INSERT, so eight breaks mean eight rows.
    EXPECT_EQ(lote.count(QStringLiteral("\r\n")), 8);
    EXPECT_EQ(codigos, QStringList({QStringLiteral("4")}));
}

TEST_F(Alta, SalesMotiveWithoutTemplateIsStillCreated) {
    // With the template gone there is nothing to copy. The motive is written without input rows,
    // and this still counts as a success: code 3 is raised.
    Ejecutar(QStringLiteral("DELETE FROM V_TA_Input_Ventas"));
    Crear(QStringLiteral("V_TA_MotivoVta"), QStringLiteral("Venta de repuestos"));
    EXPECT_EQ(
        Columna(QStringLiteral("SELECT DESCRIPCION FROM V_TA_MotivoVta WHERE IDMotivoVta = '   3'")).size(),
        1);
    EXPECT_EQ(Columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_Input_Ventas")),
              QStringList({QStringLiteral("0")}));
    EXPECT_EQ(codigos, QStringList({QStringLiteral("3")}));
}

TEST_F(Alta, SalesMotiveWithTemplateWritesItsBatch) {
    Crear(QStringLiteral("V_TA_MotivoVta"), QStringLiteral("Venta de repuestos"));
    EXPECT_EQ(Columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_Input_Ventas WHERE IdMotivoVta = '   3'")),
              QStringList({QStringLiteral("8")}));
    // Sales motives have a batch text of their own, with the table written as
    // [dbo].[V_TA_Input_Ventas] and other spacing than the purchase one.
    EXPECT_TRUE(Lote().contains(
        QStringLiteral("INSERT INTO [dbo].[V_TA_Input_Ventas] ( [IdMotivoVta] , [CondIva] , [Repuestos]")));
    EXPECT_TRUE(Lote().contains(QStringLiteral(" ,[V_DFI_IMPITC]) Values  ( '   3' ,'   1' ,'")));
}

TEST_F(Alta, AFailingCreationTellsTheUserAndRaisesNoEvent) {
    // A view the server cannot write into.
    Ejecutar(QStringLiteral("CREATE VIEW V_NADA AS SELECT IDRubro, DESCRIPCION FROM V_TA_Rubros"));
    ASSERT_TRUE(Configurar(QStringLiteral("V_TA_Rubros")));
    control->TxtBusqueda->setText(QStringLiteral("Nueva"));
    // The table is switched only after setup and typing. The creation gets through its reads on
    // the view and as far as the INSERT, which the message then quotes.
    control->SetTabla(QStringLiteral("V_NADA"));
    dialogos.ExpectMsgBox(vqtest::StartingWith(QStringLiteral(
                              "ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.\r\n"
                              "V_NADA\r\nINSERT INTO V_NADA(")),
                          vb::vbOKOnly);
    control->imgMas_Click();
    EXPECT_TRUE(codigos.isEmpty());
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("Nueva"));
}

TEST_F(Alta, BlankTableOrTextDoesNothing) {
    Configurar(QStringLiteral("V_TA_Rubros"));
    sentencias.clear();
    control->TxtBusqueda->setText(QStringLiteral("   "));
    control->imgMas_Click();
    control->TxtBusqueda->setText(QStringLiteral("algo"));
    // Typing may have searched the table; clearing here leaves just what the next click sends.
    sentencias.clear();
    // A name made up of spaces counts as no table.
    control->SetTabla(QStringLiteral(" "));
    control->imgMas_Click();
    EXPECT_TRUE(sentencias.isEmpty());
    EXPECT_TRUE(codigos.isEmpty());
}

TEST_F(Alta, EnterAnsweredYesCreatesTheRow) {
    ASSERT_TRUE(Configurar(QStringLiteral("V_TA_Rubros")));
    Teclear(QStringLiteral("Ropa de trabajo"));
    // The search must have found nothing: with no line to pick, Enter asks whether to create a
    // row.
    ASSERT_TRUE(Lineas().isEmpty());
    dialogos.ExpectMsgBox(QStringLiteral("Rubros\r\nDesea dar de alta un registro nuevo?"), vb::vbYesNo)
        .Answer(vb::vbYes);
    Tecla(Qt::Key_Return);
    // Answering yes has the same result as a click on the image: the next code after 5, with the
    // typed text stored.
    EXPECT_EQ(codigos, QStringList({QStringLiteral("6")}));
    EXPECT_EQ(Columna(QStringLiteral("SELECT RTRIM(DESCRIPCION) FROM V_TA_Rubros WHERE IDRubro = '   6'")),
              QStringList({QStringLiteral("Ropa de trabajo")}));
}

}  // namespace
}  // namespace codigotest
