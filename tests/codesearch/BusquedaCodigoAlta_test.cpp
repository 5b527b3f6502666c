#include "CodigoFixture.h"

#include "ImageControl.h"

namespace codigotest {
namespace {

class Alta : public CodigoTest {
protected:
    void SetUp() override {
        CodigoTest::SetUp();
        control->Usuario = QStringLiteral("ADMIN");
    }
    // Sets up for the table, types the description and clicks the create image.
    void Crear(const QString& tabla, const QString& descripcion) {
        ASSERT_TRUE(Configurar(tabla));
        ASSERT_FALSE(control->imgMas->isHidden());
        control->TxtBusqueda->setText(descripcion);
        sentencias.clear();
        control->imgMas_Click();
    }
};

TEST_F(Alta, NewRowGetsTheCodeAfterTheHighestNumericOne) {
    Ejecutar(QStringLiteral("DELETE FROM V_TA_Rubros"));
    Ejecutar(QStringLiteral("INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION) VALUES ('   7', 'Siete')"));
    Ejecutar(QStringLiteral("INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION) VALUES ('  12', 'Doce')"));
    Ejecutar(QStringLiteral("INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION) VALUES ('A1', 'Letra')"));
    Crear(QStringLiteral("V_TA_Rubros"), QStringLiteral("  Ferretería  "));
    ASSERT_GE(sentencias.size(), 3);
    EXPECT_EQ(sentencias[0],
              QStringLiteral("SELECT DESCRIPCION FROM V_TA_Rubros where ltrim(rtrim(DESCRIPCION)) = "
                             "'Ferretería' "));
    EXPECT_EQ(sentencias[1],
              QStringLiteral("SELECT MAX(IDRubro) as IDRubro FROM V_TA_Rubros where (left(IDRubro,1) "
                             "= ' ' or left(IDRubro,1) = '9') "));
    const QString guardada = QStringLiteral("Ferretería") + QString(40, u' ');
    EXPECT_EQ(sentencias[2], QStringLiteral("INSERT INTO V_TA_Rubros(IDRubro,DESCRIPCION) VALUES ('  13','") +
                                 guardada + QStringLiteral("')"));
    EXPECT_EQ(Columna(QStringLiteral("SELECT DESCRIPCION FROM V_TA_Rubros WHERE IDRubro = '  13'")),
              QStringList({guardada}));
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

TEST_F(Alta, ACodeBeyondTheKeyWidthIsNotCutAndTheServerRefusesIt) {
    Ejecutar(QStringLiteral("INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION) VALUES ('9999', 'Nueve')"));
    dialogos.ExpectMsgBox(
        QStringLiteral("ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.\r\n"
                       "V_TA_Rubros\r\nINSERT INTO V_TA_Rubros(IDRubro,DESCRIPCION) VALUES "
                       "('10000','Nueva") +
            QString(45, u' ') + QStringLiteral("')"),
        vb::vbOKOnly);
    Crear(QStringLiteral("V_TA_Rubros"), QStringLiteral("Nueva"));
    EXPECT_TRUE(codigos.isEmpty());
    EXPECT_EQ(control->TxtBusqueda->text(), QStringLiteral("Nueva"));
}

TEST_F(Alta, AnExistingDescriptionIsRefused) {
    dialogos.ExpectMsgBox(QStringLiteral("El detalle ingresado ya existe, seleccionelo de la lista"),
                          vb::vbOKOnly);
    Crear(QStringLiteral("V_TA_Rubros"), QStringLiteral(" bebidas "));
    EXPECT_EQ(sentencias.size(), 1);
    EXPECT_TRUE(codigos.isEmpty());
    EXPECT_EQ(Columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_Rubros")),
              QStringList({QStringLiteral("5")}));
}

TEST_F(Alta, CommasAndApostrophesCannotBreakTheStatements) {
    // The check uses the text as typed, quoted; the stored text loses commas and apostrophes.
    Ejecutar(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCajas, DESCRIPCION) VALUES ('   8', 'Caja chica')"));
    Crear(QStringLiteral("V_TA_Cajas"), QStringLiteral("Caja, chica"));
    const QStringList guardadas =
        Columna(QStringLiteral("SELECT DESCRIPCION FROM V_TA_CAJAS WHERE IDCajas = '   9'"));
    ASSERT_EQ(guardadas.size(), 1);
    EXPECT_EQ(guardadas[0], QStringLiteral("Caja chica") + QString(39, u' '));
    EXPECT_EQ(guardadas[0].size(), 49);

    Crear(QStringLiteral("V_TA_Cajas"), QStringLiteral("Caja O'Higgins'); DELETE FROM V_TA_CAJAS; --"));
    EXPECT_EQ(sentencias[0],
              QStringLiteral("SELECT DESCRIPCION FROM V_TA_Cajas where ltrim(rtrim(DESCRIPCION)) = "
                             "'Caja O''Higgins''); DELETE FROM V_TA_CAJAS; --' "));
    EXPECT_EQ(Columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS")), QStringList({QStringLiteral("6")}));
    EXPECT_TRUE(dialogos.Shown().empty());
}

TEST_F(Alta, PaymentConditionsAndMaintenanceCarryTheirExtraColumns) {
    Crear(QStringLiteral("V_TA_Cpra_Vta"), QStringLiteral("Contado anticipado"));
    EXPECT_EQ(sentencias[2],
              QStringLiteral("INSERT INTO V_TA_Cpra_Vta(IDCOND_CPRA_VTA,DESCRIPCION,CantidadDias,"
                             "HabilitadoPara,DtoMaximo,FechaHora_Grabacion) VALUES ('   5','Contado "
                             "anticipado") +
                  QString(32, u' ') + QStringLiteral("',1,'VC',100,'05/03/2024')"));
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
    EXPECT_EQ(codigos.last(), QStringLiteral("4"));
}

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
    const QString lote = sentencias.last();
    EXPECT_TRUE(lote.startsWith(
        QStringLiteral("\r\nINSERT INTO V_TA_Input_Compras                   ([IdMotivoCpra]  "
                       ",[CondIva]  ,[Repuestos]")));
    EXPECT_TRUE(lote.contains(QStringLiteral(",[CFI_IVARI2]) vALUES           (  '   4'  ,'   1'  ,'")));
    EXPECT_EQ(lote.count(QStringLiteral("\r\n")), 8);
    EXPECT_EQ(codigos, QStringList({QStringLiteral("4")}));
}

TEST_F(Alta, SalesMotiveWithoutTemplateIsStillCreated) {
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
    EXPECT_TRUE(sentencias.last().contains(
        QStringLiteral("INSERT INTO [dbo].[V_TA_Input_Ventas] ( [IdMotivoVta] , [CondIva] , [Repuestos]")));
    EXPECT_TRUE(sentencias.last().contains(QStringLiteral(" ,[V_DFI_IMPITC]) Values  ( '   3' ,'   1' ,'")));
}

TEST_F(Alta, AFailingCreationTellsTheUserAndRaisesNoEvent) {
    // A view the server cannot write into.
    Ejecutar(QStringLiteral("CREATE VIEW V_NADA AS SELECT IDRubro, DESCRIPCION FROM V_TA_Rubros"));
    ASSERT_TRUE(Configurar(QStringLiteral("V_TA_Rubros")));
    control->TxtBusqueda->setText(QStringLiteral("Nueva"));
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
    sentencias.clear();
    control->SetTabla(QStringLiteral(" "));
    control->imgMas_Click();
    EXPECT_TRUE(sentencias.isEmpty());
    EXPECT_TRUE(codigos.isEmpty());
}

TEST_F(Alta, EnterAnsweredYesCreatesTheRow) {
    ASSERT_TRUE(Configurar(QStringLiteral("V_TA_Rubros")));
    Teclear(QStringLiteral("Ropa de trabajo"));
    ASSERT_TRUE(Lineas().isEmpty());
    dialogos.ExpectMsgBox(QStringLiteral("Rubros\r\nDesea dar de alta un registro nuevo?"), vb::vbYesNo)
        .Answer(vb::vbYes);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(codigos, QStringList({QStringLiteral("6")}));
    EXPECT_EQ(Columna(QStringLiteral("SELECT RTRIM(DESCRIPCION) FROM V_TA_Rubros WHERE IDRubro = '   6'")),
              QStringList({QStringLiteral("Ropa de trabajo")}));
}

}  // namespace
}  // namespace codigotest
