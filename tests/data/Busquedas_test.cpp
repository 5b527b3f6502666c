/*
 * Checks the lookups of DB_Dll against a real database: whether a value exists, one column of the
 * row found, and the highest and lowest value of a column. BusquedasTest asks the demo copy
 * through short helpers, and ArticulosTest fills a small table of its own. Boxes are scripted
 * before the call that raises them, and an empty Shown() proves that none came up. The later tests
 * drop the connection, plant errors or move the database file, then check whether a lookup
 * reconnects in silence, asks the user or ends the program.
 */
#include "BusquedasFixture.h"
#include "FaultSeam.h"
#include "SessionValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using busquedastest::DemoTest;
using vqtest::Containing;

const QString kCRLF = QStringLiteral("\r\n");

// The code passed as tipo decides how the value is compared: 8 as text, 7 as a date, 5 as a
// number. The helpers take plain C strings and use 8 unless told otherwise.
class BusquedasTest : public DemoTest {
protected:
    bool Existe(const char* tabla, const char* valor, const char* campo, const vb::Variant& tipo = 8,
                const char* condicion = "") {
        return db().ExisteEnTabla(QString::fromUtf8(tabla), QString::fromUtf8(valor),
                                  QString::fromUtf8(campo), nullptr, tipo, QString::fromUtf8(condicion));
    }
    bool ExisteST(const char* tabla, const char* valor, const char* campo, const vb::Variant& tipo = 8) {
        return db().ExisteEnTablaST(QString::fromUtf8(tabla), QString::fromUtf8(valor),
                                    QString::fromUtf8(campo), nullptr, tipo);
    }
    // tipo is taken by value because DatosTabla can write the code it settled on back into its
    // argument.
    vb::Variant Datos(const char* tabla, const char* valor, const char* devuelto, const char* campo,
                      vb::Variant tipo = 8, bool ignoraError = false) {
        return db().DatosTabla(QString::fromUtf8(tabla), QString::fromUtf8(valor),
                               QString::fromUtf8(devuelto), QString::fromUtf8(campo), tipo, QString(), true,
                               ignoraError);
    }
    // The full question, line breaks and test folder included; a change of its wording has to be
    // made here too.
    QString PreguntaConexion() const {
        return kCRLF + kCRLF + kCRLF + QStringLiteral("Se perdio la conexion con la base de datos DEMO") +
               kCRLF + QStringLiteral(" Servidor sqlite:") + carpeta->path() + kCRLF + kCRLF +
               QStringLiteral("Elija SI para reintentar conectarse") + kCRLF +
               QStringLiteral("Elija NO para cerrar la aplicacion") + kCRLF + kCRLF + kCRLF;
    }
};

TEST_F(BusquedasTest, ExistenciaPorTipoDeDato) {
    EXPECT_TRUE(Existe("MA_CUENTAS", "11101", "CODIGO"));
    // Names match in upper or lower case, the value is trimmed, and the type may come as text.
    EXPECT_TRUE(Existe("ma_cuentas", "  11101 ", "codigo", "8"));
    EXPECT_FALSE(Existe("MA_CUENTAS", "99999", "CODIGO"));
    // A condition replaces the comparison with the value: x is no account, yet the condition finds
    // 11101. In the next line the value exists but the condition does not match, and a leading
    // where is accepted.
    EXPECT_TRUE(Existe("MA_CUENTAS", "x", "CODIGO", 8, "CODIGO = '11101'"));
    EXPECT_FALSE(Existe("MA_CUENTAS", "11101", "CODIGO", 8, " where CODIGO = '99999'"));
    // The first journal day is Monday 4 January 2021: the date is compared as a date, not divided.
    EXPECT_TRUE(Existe("MV_ASIENTOS", "04/01/2021", "Fecha", 7));
    EXPECT_FALSE(Existe("MV_ASIENTOS", "03/01/2021", "Fecha", 7));
    // The cheapest article costs 315.41; a regional "," never reaches the statement.
    EXPECT_TRUE(Existe("MA_ARTICULOS", "315.41", "PRECIO", 5));
    EXPECT_FALSE(Existe("MA_ARTICULOS", "315.42", "PRECIO", 5));
    EXPECT_TRUE(ExisteST("MA_CUENTAS", "11101", "CODIGO"));
    EXPECT_TRUE(ExisteST("MV_ASIENTOS", "04/01/2021", "Fecha", 7));
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(BusquedasTest, ExisteEnTablaRecortaAmbosLadosYExisteEnTablaSTNo) {
    // Stored with a blank on both sides. ExisteEnTabla trims column and value, so 77 meets 77.
    // ExisteEnTablaST leaves the column as stored: the leading blank counts and the trailing one
    // does not, so ' 77' is found and '77  ' is not.
    Ejecutar(
        QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CUENTA, NIVEL, SALDO_HABITUAL) "
                       "VALUES (' 77 ', 'Prueba', '77', 1, 'D')"));
    EXPECT_TRUE(Existe("MA_CUENTAS", "77  ", "CODIGO"));
    EXPECT_FALSE(ExisteST("MA_CUENTAS", "77  ", "CODIGO"));
    EXPECT_TRUE(ExisteST("MA_CUENTAS", " 77", "CODIGO"));
}

TEST_F(BusquedasTest, ValoresConApostrofeSeBuscanSinRomperLaSentencia) {
    Ejecutar(
        QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CUENTA, NIVEL, SALDO_HABITUAL) "
                       "VALUES ('O''1', 'Caja D''Elia', 'O''1', 1, 'D')"));
    EXPECT_TRUE(Existe("MA_CUENTAS", "O'1", "CODIGO"));
    EXPECT_TRUE(ExisteST("MA_CUENTAS", "O'1", "CODIGO"));
    EXPECT_EQ(Datos("MA_CUENTAS", "Caja D'Elia", "CODIGO", "DESCRIPCION"), vb::Variant("O'1"));
    // A value crafted to widen the condition finds nothing instead of everything.
    EXPECT_FALSE(Existe("MA_CUENTAS", "x' OR '1'='1", "CODIGO"));
    EXPECT_FALSE(ExisteST("MA_CUENTAS", "x' OR '1'='1", "CODIGO"));
    EXPECT_EQ(Datos("MA_CUENTAS", "x' OR '1'='1", "CODIGO", "CODIGO"), vb::Variant(""));
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(BusquedasTest, ConRecordsetDelLlamadorQuedaEnLaFilaEncontrada) {
    // Starts empty: the lookup creates the recordset and leaves it open on the row found.
    RecordsetRef rs;
    EXPECT_TRUE(db().ExisteEnTabla(QStringLiteral("v_ta_unidadNegocio"), QStringLiteral("   1"),
                                   QStringLiteral("codigo"), &rs, 8, QString(), true));
    ASSERT_TRUE(rs);
    // The value's blanks are gone from the literal and the column is trimmed in the statement,
    // which is how both sides meet.
    EXPECT_EQ(rs->Source(),
              "SELECT TOP 1  * FROM v_ta_unidadNegocio with(nolock)  WHERE LTRIM(RTRIM(codigo)) ='1'");
    EXPECT_EQ(rs->Fields(QStringLiteral("descripcion")).Value(), vb::Variant("Casa central Rosario"));
    EXPECT_EQ(rs->LockType(), vb::ado::adLockReadOnly);

    // An open recordset is closed and opened again with the new statement.
    EXPECT_FALSE(db().ExisteEnTabla(QStringLiteral("v_ta_unidadNegocio"), QStringLiteral("9"),
                                    QStringLiteral("codigo"), &rs, 8, QString(), true));
    // Finding no row still leaves the recordset open, at its end, so the caller can test Eof().
    EXPECT_EQ(rs->State(), vb::ado::adStateOpen);
    EXPECT_TRUE(rs->Eof());

    // Not read-only: the recordset keeps the cursor and lock its owner chose.
    auto editable = std::make_shared<vb::ado::Recordset>();
    editable->SetCursorType(vb::ado::adOpenKeyset);
    editable->SetLockType(vb::ado::adLockOptimistic);
    // The last argument is false, so the optimistic lock set above survives and the update below
    // can be written.
    EXPECT_TRUE(db().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("11101"),
                                   QStringLiteral("CODIGO"), &editable, 8, QString(), false));
    EXPECT_EQ(editable->LockType(), vb::ado::adLockOptimistic);
    editable->Fields(QStringLiteral("DESCRIPCION")).SetValue(QStringLiteral("Caja chica"));
    editable->Update();
    EXPECT_EQ(Columna(QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '11101'")),
              QStringList{"Caja chica"});

    RecordsetRef st;
    EXPECT_TRUE(db().ExisteEnTablaST(QStringLiteral("MA_CUENTAS"), QStringLiteral("11101"),
                                     QStringLiteral("CODIGO"), &st, 8, QString(), true));
    // There is no TOP 1 and no trimming of the column here, which is why a leading blank counts in
    // this variant.
    EXPECT_EQ(st->Source(), "SELECT * FROM MA_CUENTAS with(nolock)   WHERE CODIGO ='11101'");
}

TEST_F(BusquedasTest, VistasRestringidasParaQuienNoEsAdministrador) {
    // 21201 Sueldos a pagar and family 09 are confidential: the SS_ views hide them.
    db().gEsAdmin = false;
    EXPECT_FALSE(Existe("MA_CUENTAS", "21201", "CODIGO"));
    EXPECT_TRUE(Existe("MA_CUENTAS", "11101", "CODIGO"));
    EXPECT_EQ(Datos("MA_CUENTAS", "21201", "DESCRIPCION", "CODIGO"), vb::Variant(""));
    // ExisteEnTablaST reads the table as named.
    EXPECT_TRUE(ExisteST("MA_CUENTAS", "21201", "CODIGO"));
    // The lookup dialogs' marker reads the base view.
    RecordsetRef rs;
    EXPECT_FALSE(Existe("V_TA_FAMILIAS", "09", "IDFAMILIA"));
    EXPECT_TRUE(db().ExisteEnTabla(QStringLiteral("@admin_V_TA_FAMILIAS"), QStringLiteral("09"),
                                   QStringLiteral("IDFAMILIA"), &rs, 8, QString(), true));
    // The marker is cut off the name and the view is read without its SS_ form.
    EXPECT_EQ(rs->Source(),
              "SELECT TOP 1  * FROM V_TA_FAMILIAS with(nolock)  WHERE LTRIM(RTRIM(IDFAMILIA)) ='09'");

    // The journal is restricted only with the confidentiality setting on.
    EXPECT_TRUE(Existe("MV_ASIENTOS", "21201", "Cuenta"));
    SSConfidencialidad = true;
    EXPECT_FALSE(Existe("MV_ASIENTOS", "21201", "Cuenta"));
    // 11101 stays visible, so the restriction works by row and does not close the whole journal.
    EXPECT_TRUE(Existe("MV_ASIENTOS", "11101", "Cuenta"));

    db().gEsAdmin = true;
    EXPECT_TRUE(Existe("MV_ASIENTOS", "21201", "Cuenta"));
    EXPECT_TRUE(Existe("MA_CUENTAS", "21201", "CODIGO"));
    EXPECT_EQ(Datos("MA_CUENTAS", "21201", "DESCRIPCION", "CODIGO"), vb::Variant("Sueldos a pagar"));
}

TEST_F(BusquedasTest, UnMarcadorEscritoPorElUsuarioNoLevantaLaRestriccion) {
    // What a search box puts in a literal: the marker there is text, never a way to the base table.
    auto codigos = [&](const QString& escrito) {
        // The text goes in twice, as part of a description and as a whole code, so either way of
        // matching would show a hidden row.
        QString sql = "SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION LIKE '%" + escrito +
                      "%' OR CODIGO = '" + escrito + "' ORDER BY CODIGO";
        RecordsetRef rs;
        db().AbrirRecordset(sql, rs);
        QStringList vistos;
        for (; !rs->Eof(); rs->MoveNext()) vistos << rs->Fields(0).Value().toString();
        db().CierraRecordset(rs);
        return vistos;
    };
    db().gEsAdmin = false;
    EXPECT_EQ(codigos("Sueldos"), QStringList{});
    // Were the marker obeyed inside the literal, the rest would search for Sueldos in the base
    // table and list 21201.
    EXPECT_EQ(codigos("@Admin_Sueldos"), QStringList{});
    EXPECT_EQ(codigos("@admin_"), QStringList{});
    // Every user's literal keeps the marker as typed.
    db().gEsAdmin = true;
    EXPECT_EQ(codigos("Sueldos"), (QStringList{"21201", "53101"}));
    // With the marker removed this would be the code 21201 and match it; nothing found means the
    // literal went through as typed.
    EXPECT_EQ(codigos("@Admin_21201"), QStringList{});
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(BusquedasTest, DatosTabla) {
    EXPECT_EQ(Datos("MA_CUENTAS", "11101", "DESCRIPCION", "CODIGO"), vb::Variant("Caja"));
    EXPECT_EQ(Datos("ta_usuarios", "ADMIN", "Administrador", "NOMBRE"), vb::Variant("1"));
    EXPECT_EQ(Datos("ta_usuarios", "OPERADOR", "Administrador", "NOMBRE"), vb::Variant("0"));
    EXPECT_EQ(Datos("MA_CUENTAS", "99999", "DESCRIPCION", "CODIGO"), vb::Variant(""));
    // The row exists and still gives empty text, so an empty result does not prove that the value
    // is missing from the table.
    EXPECT_EQ(Datos("MA_CUENTAS", "11101", "MEDIODEPAGO", "CODIGO"), vb::Variant(""));
    // The price is sought with a point but comes back as text with a decimal comma.
    EXPECT_EQ(Datos("MA_ARTICULOS", "315.41", "PRECIO", "PRECIO", 5), vb::Variant("315,41"));
    EXPECT_EQ(Datos("MV_ASIENTOS", "04/01/2021", "TC", "Fecha", 7).toString().isEmpty(), false);

    // The quote mark stands for text and is written back as 8.
    vb::Variant tipo("'");
    EXPECT_EQ(db().DatosTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral(" 11101 "),
                              QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), tipo, QString(), true,
                              false),
              vb::Variant("Caja"));
    EXPECT_TRUE(tipo.identical(vb::Variant(8)));
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(BusquedasTest, Agregados) {
    // Without a type code the maximum comes back as a number; with code 7 the same value is text
    // with a decimal comma.
    EXPECT_TRUE(
        db().BuscaMaximo(QStringLiteral("MA_ARTICULOS"), QStringLiteral("PRECIO")).identical(8975.05));
    EXPECT_TRUE(
        db().BuscaMaximo(QStringLiteral("MA_ARTICULOS"), QStringLiteral("PRECIO"), 7).identical("8975,05"));
    QString condicion = QStringLiteral("PRECIO < 1000");
    EXPECT_LT(
        db().BuscaMaximo(QStringLiteral("MA_ARTICULOS"), QStringLiteral("PRECIO"), {}, &condicion).toDouble(),
        1000.0);
    // The condition is passed by pointer and could be changed; for this table it comes back
    // untouched, unlike with the article view at the end.
    EXPECT_EQ(condicion, "PRECIO < 1000");
    EXPECT_TRUE(db().BuscaMinimo(QStringLiteral("MA_ARTICULOS"), QStringLiteral("PRECIO")).identical(315.41));
    EXPECT_GT(db().BuscaMinimo(QStringLiteral("MA_ARTICULOS"), QStringLiteral("PRECIO"), {},
                               QStringLiteral("PRECIO > 400"))
                  .toDouble(),
              400.0);
    // A condition made of blanks counts as none.
    EXPECT_TRUE(db().BuscaUltimoCodigo(QStringLiteral("MA_ARTICULOS"), QStringLiteral("IDARTICULO"), {},
                                       QStringLiteral("   "))
                    .identical(10198.0));
    // MAX of no rows is one row with Null.
    EXPECT_TRUE(db().BuscaMaximo(QStringLiteral("V_MV_FALTANTES"), QStringLiteral("ID")).identical(0.0));
    // No rows follow the same split: 0 as a number, empty text with the type code.
    EXPECT_TRUE(db().BuscaMaximo(QStringLiteral("V_MV_FALTANTES"), QStringLiteral("ID"), "7").identical(""));
    EXPECT_TRUE(db().BuscaMinimo(QStringLiteral("V_MV_FALTANTES"), QStringLiteral("ID")).identical(0.0));
}

TEST_F(BusquedasTest, AgregadosDejanElErrorAlLlamador) {
    // Unlike the existence lookups, the aggregates show no box: the exception goes to the caller,
    // who has to catch it.
    EXPECT_THROW(db().BuscaMaximo(QStringLiteral("NO_EXISTE"), QStringLiteral("X")), vb::VbError);
    EXPECT_THROW(db().BuscaMinimo(QStringLiteral("NO_EXISTE"), QStringLiteral("X")), vb::VbError);
    EXPECT_THROW(db().BuscaUltimoCodigo(QStringLiteral("NO_EXISTE"), QStringLiteral("X"), {}, QString()),
                 vb::VbError);
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(BusquedasTest, ErrorComunEnCajaAbortarReintentarIgnorar) {
    const QString titulo = QStringLiteral("Aviso al Operador");
    const int estilo = vb::vbAbortRetryIgnore + vb::vbCritical;
    // The answers are used in this order: Retry runs the statement again, it fails again, and
    // Abort then ends the lookup with false.
    dialogos.ExpectMsgBox(Containing(QStringLiteral("NO_EXISTE")), estilo, titulo).Answer(vb::vbRetry);
    dialogos.ExpectMsgBox(Containing(QStringLiteral("NO_EXISTE")), estilo, titulo).Answer(vb::vbAbort);
    EXPECT_FALSE(Existe("NO_EXISTE", "1", "CODIGO"));
    EXPECT_EQ(dialogos.Shown().size(), 2u);
}

// Ignore in the box goes on to the lookup's own answer for no row: one box, never a second one
// about a recordset that never opened.
TEST_F(BusquedasTest, OmitirDaElResultadoSinFilaSinSegundaCaja) {
    const QString titulo = QStringLiteral("Aviso al Operador");
    const int estilo = vb::vbAbortRetryIgnore + vb::vbCritical;
    // conRecordset marks the cases that pass rs on, where a recordset must have been created
    // though it never opened.
    struct Caso {
        const char* nombre;
        std::function<bool(DB_Dll&, RecordsetRef*)> existe;
        bool conRecordset;
    };
    const auto tabla = QStringLiteral("NO_EXISTE");
    const std::vector<Caso> casos = {
        {"ExisteEnTabla",
         [&](DB_Dll& d, RecordsetRef*) {
             return d.ExisteEnTabla(tabla, QStringLiteral("1"), QStringLiteral("CODIGO"), nullptr, 8);
         },
         false},
        {"ExisteEnTablaST",
         [&](DB_Dll& d, RecordsetRef*) {
             return d.ExisteEnTablaST(tabla, QStringLiteral("1"), QStringLiteral("CODIGO"), nullptr, 8);
         },
         false},
        {"ExisteEnTabla con recordset",
         [&](DB_Dll& d, RecordsetRef* rs) {
             return d.ExisteEnTabla(tabla, QStringLiteral("1"), QStringLiteral("CODIGO"), rs, 8, QString(),
                                    true);
         },
         true},
        {"ExisteEnTablaST con recordset",
         [&](DB_Dll& d, RecordsetRef* rs) {
             return d.ExisteEnTablaST(tabla, QStringLiteral("1"), QStringLiteral("CODIGO"), rs, 8, QString(),
                                      false);
         },
         true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        dialogos.ExpectMsgBox(Containing(tabla), estilo, titulo).Answer(vb::vbIgnore);
        RecordsetRef rs;
        EXPECT_FALSE(caso.existe(db(), &rs));
        EXPECT_TRUE(dialogos.AllMet());
        if (caso.conRecordset) {
            ASSERT_TRUE(rs);
            EXPECT_EQ(rs->State(), vb::ado::adStateClosed);
        }
    }
    // One box per case, four in all; a second box in a case would push the count up.
    EXPECT_EQ(dialogos.Shown().size(), casos.size());
}

// DatosTabla: the recordset opener reports the failed opening in its own box; whatever the answer,
// the member then gives the empty text, without a box of its own.
TEST_F(BusquedasTest, DatosTablaConAperturaFallidaDaTextoVacioTrasUnaCaja) {
    for (const int respuesta : {vb::vbAbort, vb::vbIgnore}) {
        SCOPED_TRACE(respuesta);
        // 18 is vbAbortRetryIgnore (2) plus vbCritical (16). The title has a small o in operador,
        // unlike the box of the existence lookups, so the two can be told apart.
        dialogos.ExpectMsgBox(Containing(QStringLiteral("NO_EXISTE")), 18, "Aviso al operador")
            .Answer(respuesta);
        EXPECT_EQ(Datos("NO_EXISTE", "1", "X", "CODIGO"), vb::Variant(""));
        EXPECT_TRUE(dialogos.AllMet());
    }
    // With IgnoraError the failure only gives the empty text.
    dialogos.ExpectMsgBox(Containing(QStringLiteral("NO_EXISTE"))).Answer(vb::vbAbort);
    EXPECT_EQ(Datos("NO_EXISTE", "1", "X", "CODIGO", 8, true), vb::Variant(""));
    // Two from the loop and one with ignoraError, which does not keep the opener's box away.
    EXPECT_EQ(dialogos.Shown().size(), 3u);
}

TEST_F(BusquedasTest, RedPerdidaSeReconectaSinPreguntar) {
    vb::ado::FaultSeam::DropConnection(db().Cnn());
    EXPECT_TRUE(Existe("MA_CUENTAS", "11101", "CODIGO"));
    // The first lookup has already reconnected, so the link must be dropped again for the second.
    vb::ado::FaultSeam::DropConnection(db().Cnn());
    EXPECT_TRUE(ExisteST("MA_CUENTAS", "11101", "CODIGO"));
    EXPECT_TRUE(db().gOpenFlag);
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(BusquedasTest, TrasDosReintentosSilenciososSeMuestraElError) {
    // The main connection reports a lost link (native 11) while another instance's statement keeps
    // failing: reconnecting succeeds each time, the statement is run again twice, then the box.
    vb::ado::FaultSeam::FailNext(db().Cnn(), 1, -2147467259, 11);
    // This statement uses up the one planted failure, so that the main connection now holds the
    // lost link error.
    EXPECT_THROW(db().Cnn().Execute(QStringLiteral("SELECT 1")), vb::VbError);
    DB_Dll& otra = *DbSecundaria;
    otra.gConnString = db().gConnString;
    otra.Cnn().Open(otra.gConnString);
    otra.gEsAdmin = true;
    // One box is scripted for three runs of the statement: the first and the two silent retries.
    dialogos
        .ExpectMsgBox(Containing(QStringLiteral("NO_EXISTE")), vb::vbAbortRetryIgnore + vb::vbCritical,
                      "Aviso al Operador")
        .Answer(vb::vbAbort);
    EXPECT_FALSE(otra.ExisteEnTabla(QStringLiteral("NO_EXISTE"), QStringLiteral("1"),
                                    QStringLiteral("CODIGO"), nullptr, 8));
    EXPECT_TRUE(otra.gOpenFlag);
}

TEST_F(BusquedasTest, ServidorCaidoPreguntaYSigueCuandoVuelve) {
    vb::ado::FaultSeam::DropConnection(db().Cnn());
    // The file must be away before the lookup, or the reconnection would succeed without a
    // question.
    ServidorCaido();
    // The file comes back through Do, as part of answering the box, so the retry after Yes finds
    // it; back any earlier, there would be no box.
    dialogos.ExpectMsgBox(PreguntaConexion(), vb::vbYesNo + vb::vbCritical, "AVISO AL OPERADOR")
        .Answer(vb::vbYes)
        .Do([this] { ServidorVuelve(); });
    EXPECT_TRUE(Existe("MA_CUENTAS", "11101", "CODIGO"));
    EXPECT_TRUE(db().gOpenFlag);
}

TEST_F(BusquedasTest, ServidorCaidoYRespuestaNoTerminaElPrograma) {
    vb::ado::FaultSeam::DropConnection(db().Cnn());
    ServidorCaido();
    dialogos.ExpectMsgBox(PreguntaConexion(), vb::vbYesNo + vb::vbCritical, "AVISO AL OPERADOR")
        .Answer(vb::vbNo);
    // The trap in the fixture turns the end of the program into this exception, so the test run
    // goes on.
    EXPECT_THROW(Existe("MA_CUENTAS", "11101", "CODIGO"), vb::EndCalled);
    ServidorVuelve();
}

TEST_F(BusquedasTest, DatosTablaConRedPerdidaSeReconectaSinPreguntar) {
    vb::ado::FaultSeam::DropConnection(db().Cnn());
    EXPECT_EQ(Datos("MA_CUENTAS", "11101", "DESCRIPCION", "CODIGO"), vb::Variant("Caja"));
    EXPECT_TRUE(dialogos.Shown().empty());
}

class ArticulosTest : public busquedastest::BaseVaciaTest {
protected:
    void SetUp() override {
        BaseVaciaTest::SetUp();
        Ejecutar(QStringLiteral("CREATE TABLE V_MA_ARTICULOS (IDARTICULO varchar(25) NOT NULL PRIMARY KEY)"));
        // As text, a blank sorts before 0, so 0999 is the plain maximum; once codes that start
        // with zero are left out, the highest is ' 50'.
        for (const char* codigo : {"0999", "0100", " 50", " 40"})
            Ejecutar(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES ('%1')")
                         .arg(QLatin1String(codigo)));
    }
};

TEST_F(ArticulosTest, ElMayorCodigoDeArticuloNoEmpiezaConCero) {
    QString condicion;
    EXPECT_TRUE(
        db().BuscaMaximo(QStringLiteral("v_ma_articulos"), QStringLiteral("IDARTICULO"), {}, &condicion)
            .identical(50.0));
    // The empty condition comes back filled with the article rule, which begins with a blank.
    EXPECT_EQ(condicion, " substring(ltrim(idarticulo),1,1)<>'0'");

    condicion = QStringLiteral("IDARTICULO <> ' 50'");
    // The caller's condition drops ' 50' and the rule is joined to it with and, which leaves '
    // 40'; as text it keeps its blank.
    EXPECT_TRUE(
        db().BuscaMaximo(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("IDARTICULO"), "7", &condicion)
            .identical(" 40"));
    EXPECT_EQ(condicion, "IDARTICULO <> ' 50' and substring(ltrim(idarticulo),1,1)<>'0'");

    // Without the condition the article rule still applies; other tables keep the plain maximum.
    EXPECT_TRUE(
        db().BuscaMaximo(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("IDARTICULO")).identical(50.0));
    // The same codes in a table of another name escape the rule: 0999 wins and reads as 999.
    Ejecutar(QStringLiteral("CREATE TABLE OTRA (IDARTICULO varchar(25) NULL)"));
    Ejecutar(QStringLiteral("INSERT INTO OTRA (IDARTICULO) SELECT IDARTICULO FROM V_MA_ARTICULOS"));
    EXPECT_TRUE(db().BuscaMaximo(QStringLiteral("OTRA"), QStringLiteral("IDARTICULO")).identical(999.0));
}

TEST_F(ArticulosTest, SiTodosEmpiezanConCeroNoHayMayor) {
    Ejecutar(QStringLiteral("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO IN (' 50', ' 40')"));
    QString condicion;
    // With just 0999 and 0100 left the rule shuts out all rows, so the maximum is Null and comes
    // back as 0.
    EXPECT_TRUE(
        db().BuscaMaximo(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("IDARTICULO"), {}, &condicion)
            .identical(0.0));
    EXPECT_EQ(condicion, " substring(ltrim(idarticulo),1,1)<>'0'");
}

}  // namespace
