// The set-up call: which columns of which table a name searches.
#include "BusquedaCodigo.h"

#include "ClsFunciones.h"
#include "Connection.h"
#include "ImageControl.h"
#include "Recordset.h"
#include "StepRunner.h"
#include "Strings.h"

#include <QFrame>
#include <QLineEdit>
#include <QStringList>

namespace {

// Table names are compared whole and without regard to letter case.
bool Es(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool EsUno(const QString& a, const QStringList& lista) {
    for (const QString& b : lista)
        if (Es(a, b)) return true;
    return false;
}

// "ID" and what follows the prefix in the name, less a final S; the name's letter case is kept.
QString ReglaId(const QString& tabla, const QString& prefijo) {
    const int pos = vb::InStr(1, tabla, prefijo, vb::vbTextCompare);
    QString id = QStringLiteral("ID") + vb::Mid(tabla, pos + prefijo.size());
    if (id.endsWith(QLatin1Char('S')) || id.endsWith(QLatin1Char('s'))) id.chop(1);
    return id;
}

// The phone search: customers' telephones and those recorded on the account's documents. The
// account comes quoted for a literal.
QString TablaTelefonos(const QString& cuenta) {
    // Keeps telephones that have no letters and at least six digits. The digits are counted as the
    // length lost when all ten are removed: '4555-1234' has 9 characters, 1 is left, so 8 digits
    // pass, while '12-34' has only 4 and is dropped.
    const QString c = QStringLiteral(
        "TELEFONO IS NOT NULL AND TELEFONO NOT LIKE '%[a-zA-Z]%' AND "
        "(LEN(TELEFONO) - "
        "LEN(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE("
        "TELEFONO,'0',''),'1',''),'2',''),'3',''),'4',''),'5',''),'6',''),'7',''),'8',''),'9',''))) >= 6");
    // The result is a bracketed subquery with an alias, so it can stand where a table name would
    // after FROM. Its columns CODIGO and TELEFONO are those the caller puts in CampoClave and
    // CampoDesc. The name is added after the telephone; a blank name becomes NULL, the joined text
    // with it, and ISNULL turns that into nothing, leaving the telephone alone. UNION also drops
    // rows that both halves share.
    return QStringLiteral(
               "(SELECT CODIGO, (TELEFONO + ISNULL(' - ' + NULLIF(LTRIM(RTRIM(RAZON_SOCIAL)), ''), '')) AS "
               "TELEFONO FROM VT_CLIENTES WHERE ") +
           c + QStringLiteral(" ") +
           QStringLiteral(
               "UNION SELECT DISTINCT IDCOMPROBANTE AS CODIGO, (TELEFONO + ISNULL(' - ' + "
               "NULLIF(LTRIM(RTRIM(NOMBRE)), ''), '')) AS TELEFONO FROM V_MV_CPTE WHERE CUENTA = '") +
           cuenta + QStringLiteral("' AND ") + c + QStringLiteral(") AS X");
}

}  // namespace

// Prepares the search for a table name and tells whether it can be used. The first list picks the
// key and description columns from the name given, and may rewrite tabla, which the caller sees.
// The second works on mTabla and sets the extra filter, sometimes other columns too. Last come the
// connection, the add image and the text. Steps are run one by one, so a failure in one does not
// stop those after it.
bool BusquedaCodigo::BusquedaDisponible(QString& tabla) {
    bool resultado = false;
    vb::Steps paso(vb::ResumeNext);
    // Kept before the lists below can replace tabla, so the Tag holds the name as the caller gave
    // it.
    paso([&] { TxtBusqueda->setProperty("Tag", tabla); });
    // With everything disabled only the Tag has changed; columns, filter and calendar stay as they
    // were.
    if (DeshabilitarBCTodos) return false;
    // Hidden for every table; the FECHA branch shows it again through CargarCalendario.
    paso([&] { Calendar->setVisible(false); });
    paso([&] { mTabla = vb::Trim(tabla); });
    // Presumed usable. The first list withdraws this for an unknown name or for disabled articles,
    // and the second can restore it.
    resultado = true;

    // The first list, on the name as given: the first matching row wins.
    const auto columnas = [&](const QString& clave, const QString& desc) {
        // CampoId is not touched here; regla and two of the P_TA_ branches write it.
        CampoClave = clave;
        CampoDesc = desc;
    };
    // Reads tabla by reference, so it must be called before a branch rewrites that name. The
    // description column is left to the caller.
    const auto regla = [&](const QString& prefijo) {
        CampoId = ReglaId(tabla, prefijo);
        CampoClave = CampoId;
    };
    // A return inside a step leaves only that step, so this flag carries the wish to leave the
    // whole method.
    bool salir = false;
    paso([&] {
        // A copy, so the tests that follow a rewrite of tabla still see the name given.
        const QString t = tabla;
        const QString inicio3 = vb::UCase(vb::Left(t, 3));
        // Characters 5 to 7, which catch a "TA_" behind a four-character prefix:
        // "FIS_TA_COMPROBANTES" gives "TA_". Shorter names give an empty text and match nothing.
        const QString medio3 = t.size() >= 5 ? vb::UCase(vb::Mid(t, 5, 3)) : QString();
        const QString inicio6 = vb::UCase(vb::Left(t, 6));
        // Exact names must stay ahead of the "TA_" and "MA_" prefix branches further down.
        // TA_Rubros, for one, would otherwise get CODIGO as its key instead of IDRubro.
        if (Es(t, QStringLiteral("vt_clientes")) || Es(t, QStringLiteral("vt_proveedores"))) {
            columnas(QStringLiteral("Codigo"), QStringLiteral("Razon_Social"));
        } else if (Es(t, QStringLiteral("VT_CLIENTES_TEL"))) {
            columnas(QStringLiteral("CODIGO"), QStringLiteral("TELEFONO"));
            // The name gives way to a subquery built for the current Cuenta, so that must be set
            // before this call. A change of account needs a new set-up.
            tabla = TablaTelefonos(Literal(vb::Trim(Cuenta)));
            mTabla = tabla;
        } else if (Es(t, QStringLiteral("V_TA_Cpte")) || Es(t, QStringLiteral("TA_COMPROBANTES"))) {
            columnas(QStringLiteral("Codigo"), QStringLiteral("Descripcion"));
            // Only the caller's name changes here; mTabla keeps the name that was given.
            tabla = QStringLiteral("VT_TA_Cpte");
        } else if (Es(t, QStringLiteral("V_TA_PERCEPCION"))) {
            columnas(QStringLiteral("IDPERCEPCION"), QStringLiteral("DESCRIPCION"));
        } else if (Es(t, QStringLiteral("V_TA_RETENCIONES"))) {
            columnas(QStringLiteral("IDRETENCION"), QStringLiteral("DESCRIPCION"));
        } else if (Es(t, QStringLiteral("V_TA_UNIDADNEGOCIO"))) {
            columnas(QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
        } else if (Es(t, QStringLiteral("V_ta_PoliticaPrecios"))) {
            columnas(QStringLiteral("codigo"), QStringLiteral("Descripcion"));
        } else if (Es(t, QStringLiteral("V_TA_CATEGORIAARTICULO"))) {
            columnas(QStringLiteral("idcategoria"), QStringLiteral("DESCRIPCION"));
        } else if (EsUno(t, {QStringLiteral("V_TA_ORIGEN"), QStringLiteral("V_TA_DESTINO"),
                             QStringLiteral("V_TA_CATEGORIA"), QStringLiteral("V_TA_CPRA_VTA"),
                             QStringLiteral("V_TA_MotivoStock"), QStringLiteral("V_TA_Rubros"),
                             QStringLiteral("V_TA_TipoArticulo"), QStringLiteral("V_TA_Unidad"),
                             QStringLiteral("V_TA_Tareas"), QStringLiteral("V_TA_Tecnicos"),
                             QStringLiteral("V_TA_Deposito"), QStringLiteral("V_TA_MotivoCpra"),
                             QStringLiteral("V_TA_MotivoVta"), QStringLiteral("V_TA_Bancos"),
                             QStringLiteral("V_TA_Cajas")})) {
            regla(QStringLiteral("V_TA_"));
            // These three keys do not follow the rule, which would give IDCPRA_VTA, IDTipoArticulo
            // and IDCaja. Only CampoClave is replaced; CampoId keeps the value from the rule.
            if (Es(t, QStringLiteral("V_TA_CPRA_VTA"))) CampoClave = QStringLiteral("IDCOND_CPRA_VTA");
            if (Es(t, QStringLiteral("V_TA_TipoArticulo"))) CampoClave = QStringLiteral("IDTIPO");
            if (Es(t, QStringLiteral("V_TA_Cajas"))) CampoClave = QStringLiteral("IDCajas");
            CampoDesc = Es(t, QStringLiteral("V_TA_Tecnicos")) ? QStringLiteral("NOMBRE")
                                                               : QStringLiteral("DESCRIPCION");
        } else if (EsUno(t, {QStringLiteral("P_TA_EstadoCivil"), QStringLiteral("P_TA_Parentesco"),
                             QStringLiteral("P_TA_ESTADOPOSTULANTE"), QStringLiteral("P_TA_TITULOs"),
                             QStringLiteral("P_TA_IDIOMAS"), QStringLiteral("P_TA_Areas"),
                             QStringLiteral("P_TA_EstadoBusqueda"), QStringLiteral("P_TA_Grupos"),
                             QStringLiteral("P_TA_MotivoEgreso"), QStringLiteral("P_TA_ObraSocial"),
                             QStringLiteral("P_TA_ZONARESIDENCIA"), QStringLiteral("P_MA_Empresas"),
                             QStringLiteral("P_TA_FormasDePago"), QStringLiteral("P_TA_CentroMedico"),
                             QStringLiteral("P_TA_Categorizacion"), QStringLiteral("P_TA_CONOCIMIENTOS"),
                             QStringLiteral("P_TA_NIVELESTUDIO")})) {
            // Both prefixes here, P_TA_ and P_MA_, have five characters, so the rest starts at 6.
            // P_TA_Grupos becomes IDGrupo, while P_TA_Areas is excepted below and keeps its S as
            // IDAreas.
            CampoId = QStringLiteral("ID") + vb::Mid(t, 6);
            if (!Es(t, QStringLiteral("P_TA_Areas")) &&
                (CampoId.endsWith(QLatin1Char('S')) || CampoId.endsWith(QLatin1Char('s'))))
                CampoId.chop(1);
            CampoClave = CampoId;
            CampoDesc = Es(t, QStringLiteral("P_MA_Empresas")) ? QStringLiteral("NombreEmpresa")
                                                               : QStringLiteral("Descripcion");
        } else if (Es(t, QStringLiteral("P_SINDICATOS"))) {
            columnas(QStringLiteral("IdSindicato"), QStringLiteral("Descripcion"));
        } else if (Es(t, QStringLiteral("P_TA_Funciones"))) {
            // Built without dropping the final S, so the key is IDFunciones. That is why this name
            // is not in the group above.
            CampoId = QStringLiteral("ID") + vb::Mid(t, 6);
            columnas(CampoId, QStringLiteral("DESCRIPCION"));
        } else if (EsUno(t, {QStringLiteral("TA_Rubros"), QStringLiteral("TA_TipoArticulo"),
                             QStringLiteral("TA_MotivoStock"), QStringLiteral("TA_Deposito"),
                             QStringLiteral("TA_Categoria")})) {
            regla(QStringLiteral("TA_"));
            // The rule would give IDTipoArticulo; the key is the same IDTIPO as for
            // V_TA_TipoArticulo.
            if (Es(t, QStringLiteral("TA_TipoArticulo"))) CampoClave = QStringLiteral("IDTIPO");
            CampoDesc = QStringLiteral("DESCRIPCION");
        } else if (Es(t, QStringLiteral("P_MA_Clientes"))) {
            columnas(QStringLiteral("IDCLIENTE"), QStringLiteral("RAZON_SOCIAL"));
        } else if (Es(t, QStringLiteral("TA_Cpte"))) {
            columnas(QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
        } else if (Es(t, QStringLiteral("V_MA_MANTENIMIENTOS"))) {
            columnas(QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
        } else if (Es(t, QStringLiteral("V_TA_VENDEDORES"))) {
            columnas(QStringLiteral("idvendedor"), QStringLiteral("NOMBRE"));
        } else if (Es(t, QStringLiteral("V_MA_ARTICULOS"))) {
            regla(QStringLiteral("V_MA_"));
            CampoDesc = QStringLiteral("DESCRIPCION");
            // Leaving at once matters: the second list sets the result to true for this same view
            // and would undo the refusal.
            if (DeshabilitarBCArticulos) {
                resultado = false;
                salir = true;
            }
        } else if (Es(t, QStringLiteral("V_MV_COTIZAR"))) {
            columnas(QStringLiteral("IDARTICULO"), QStringLiteral("COT_OBSERVACIONES"));
        } else if (Es(t, QStringLiteral("MA_ARTICULOS"))) {
            regla(QStringLiteral("MA_"));
            CampoDesc = QStringLiteral("DESCRIPCION");
        } else if (Es(t, QStringLiteral("MA_MODELOS"))) {
            // Key and description are the same column, as for TA_USUARIOS below.
            columnas(QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"));
        } else if (Es(t, QStringLiteral("MA_CHOFERES"))) {
            columnas(QStringLiteral("CODIGO"), QStringLiteral("APELLIDO"));
        } else if (Es(t, QStringLiteral("MA_DESTINATARIOS"))) {
            columnas(QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"));
        } else if (Es(t, QStringLiteral("MA_VEHICULOS"))) {
            // The description is a list of five columns in one text, so code that uses CampoDesc
            // cannot take it for a single column name.
            columnas(QStringLiteral("PATENTE"), QStringLiteral("PATENTE,TIPO_VEHICULO,MARCA,MODELO,TIPO"));
        } else if (Es(t, QStringLiteral("MV_EJERCICIOS"))) {
            columnas(QStringLiteral("PERIODO"), QStringLiteral("DESCRIPCION"));
        } else if (Es(t, QStringLiteral("TA_USUARIOS"))) {
            columnas(QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"));
        } else if (inicio3 == QLatin1String("TA_") || medio3 == QLatin1String("TA_")) {
            columnas(QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
            if (vb::UCase(vb::Left(tabla, 4)) == QLatin1String("FIS_")) {
                // The FIS_ prefix is dropped for the caller and for mTabla alike.
                // FIS_TA_COMPROBANTES_1 first becomes TA_COMPROBANTES_1 and then, by the test
                // below, TA_COMPROBANTES.
                tabla = vb::Mid(tabla, 5);
                mTabla = tabla;
                if (Es(tabla, QStringLiteral("TA_COMPROBANTES_1"))) {
                    tabla = QStringLiteral("TA_COMPROBANTES");
                    mTabla = tabla;
                }
            }
        } else if (inicio3 == QLatin1String("MA_")) {
            // Compared with the first six letters in upper case, so entries must be six capitals.
            // MA_CUENTAS gives MA_CUE, is not listed and gets Descripcion. MA_CONTACTOS matches
            // MA_CON, but the second list then replaces both its columns.
            const QStringList conRazonSocial = {QStringLiteral("MA_PRO"), QStringLiteral("MA_VEN"),
                                                QStringLiteral("MA_TRA"), QStringLiteral("MA_CON"),
                                                QStringLiteral("MA_AGE"), QStringLiteral("MA_CLI")};
            columnas(QStringLiteral("Codigo"), conRazonSocial.contains(inicio6)
                                                   ? QStringLiteral("Razon_Social")
                                                   : QStringLiteral("Descripcion"));
        } else if (inicio3 == QLatin1String("[MA")) {
            if (inicio6 == QLatin1String("[MA_CA"))
                columnas(QStringLiteral("Codigo"), QStringLiteral("nombre"));
        } else if (inicio3 == QLatin1String("MV_")) {
            if (inicio6 == QLatin1String("MV_PRO")) columnas(QStringLiteral("ID"), QStringLiteral("ASUNTO"));
        } else if (Es(t, QStringLiteral("SERIE")) || Es(t, QStringLiteral("MPAGO"))) {
            columnas(QStringLiteral("CodigoOpcional"), QStringLiteral("Descripcion"));
            // Here it is mTabla that changes, while the caller's name stays SERIE or MPAGO.
            mTabla = QStringLiteral("VT_MP_PAGOS");
        } else if (Es(t, QStringLiteral("TC"))) {
            columnas(QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
            tabla = QStringLiteral("TA_COMPROBANTES");
            mTabla = tabla;
        } else if (Es(t, QStringLiteral("V_TA_MOTIVOS"))) {
            columnas(QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
            mTabla = tabla;
        } else if (Es(t, QStringLiteral("FECHA"))) {
            // A date has no table or columns; the calendar takes the place of the list.
            CargarCalendario();
        } else {
            // Not final: V_TA_FAMILIAS and VT_MA_ARTICULOS end up here and are accepted by the
            // second list.
            resultado = false;
        }
    });
    // Skips the filter, the connection, the add image and the text, which keep their earlier
    // state.
    if (salir) return resultado;

    // The second list, on the table the first one left.
    paso([&] { FiltroExtra.clear(); });
    paso([&] {
        // This name and the one ending in /SOLOIMPUTABLES are variants of MA_CUENTAS. Each is
        // turned into the real table plus a filter, and the columns come from the "MA_" branch of
        // the first list. The filters begin with "and" because they continue an existing
        // condition.
        if (Es(mTabla, QStringLiteral("MA_CUENTAS_CAJAYBANCO"))) {
            mTabla = QStringLiteral("MA_CUENTAS");
            FiltroExtra = QStringLiteral(
                "and (MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1");
            resultado = true;
        } else if (Es(mTabla, QStringLiteral("MA_CUENTAS"))) {
            FiltroExtra = QStringLiteral(" and Dada_De_Baja = 0 ");
            resultado = true;
        } else if (Es(mTabla, QStringLiteral("MA_CUENTAS/SOLOIMPUTABLES"))) {
            mTabla = QStringLiteral("MA_CUENTAS");
            FiltroExtra = QStringLiteral(
                " and (TIPOVISTA IS NULL OR TIPOVISTA = '') AND (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '' OR "
                "MEDIODEPAGO = 'RI' OR MEDIODEPAGO = 'RG' OR MEDIODEPAGO = 'RB')  AND TITULO = 0 AND "
                "Dada_De_Baja = 0 ");
            resultado = true;
        } else if (Es(mTabla, QStringLiteral("VT_PROVEEDORES")) ||
                   Es(mTabla, QStringLiteral("VT_CLIENTES"))) {
            // Set before the user is looked up, so leaving the step early or failing in the query
            // still keeps this part of the filter.
            FiltroExtra = QStringLiteral("and Dada_De_Baja = 0");
            // A salesperson sees only the customers and suppliers assigned to them.
            if (vb::Trim(Funciones().ValorATexto(vb::Variant(Usuario))).isEmpty()) return;
            // The query below needs the connection now; the general opening comes only after this
            // list.
            if (!Conectado) AbrirConexion();
            auto rs = Ejecutar(QStringLiteral("SELECT * FROM ta_USUARIOS where LTRIM(RTRIM(NOMBRE)) = '") +
                               Literal(Usuario) + QStringLiteral("'"));
            // With no such user, or one with an empty IdVendedor, no restriction by salesperson is
            // added.
            if (rs->Bof()) return;
            const QString vendedor = FieldVal(rs->Fields(QStringLiteral("IdVendedor")).Value()).toString();
            if (!vendedor.isEmpty())
                FiltroExtra +=
                    QStringLiteral(" and IDVENDEDOR = '") + Literal(vendedor) + QStringLiteral("'");
        } else if (Es(mTabla, QStringLiteral("V_MA_ARTICULOS")) ||
                   Es(mTabla, QStringLiteral("VT_MA_ARTICULOS"))) {
            FiltroExtra = QStringLiteral("and SUSPENDIDO = 0");
            // The first list knows only the plain view; the other one still lists articles, whose code
            // is handed over, not the columns a previous set-up left.
            if (Es(mTabla, QStringLiteral("VT_MA_ARTICULOS"))) {
                CampoClave = QStringLiteral("IDARTICULO");
                CampoDesc = QStringLiteral("DESCRIPCION");
            }
            resultado = true;
        } else if (Es(mTabla, QStringLiteral("MA_CONTACTOS"))) {
            // Replaces the Codigo and Razon_Social that the "MA_" branch chose for this name.
            CampoClave = QStringLiteral("IdContacto");
            CampoDesc = QStringLiteral("Nombre_y_Apellido");
            resultado = true;
        } else if (Es(mTabla, QStringLiteral("V_TA_FAMILIAS"))) {
            CampoClave = QStringLiteral("IDFAMILIA");
            CampoDesc = QStringLiteral("DESCRIPCION");
            mTabla = tabla;
            resultado = true;
        }
    });

    paso([&] {
        if (!Conectado) AbrirConexion();
    });
    // A permission that cannot be checked is not granted.
    paso([&] { imgMas->setVisible(false); });
    // If the check fails, the image stays hidden by the step before, so the two must keep this
    // order.
    paso([&] { imgMas->setVisible(AltaDisponible()); });
    paso([&] { TxtBusqueda->setMaxLength(50); });
    paso([&] {
        // Comes after the length limit, since a line edit cuts its text to the limit in force. An
        // empty search leaves the box as it is.
        if (!mTabla.isEmpty() && !Buscar.isEmpty()) ponerTexto(vb::Trim(Buscar));
    });
    return resultado;
}
