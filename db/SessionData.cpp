/*
 * Supplies the demo's fixed users and settings and writes them, with menu, tasks, business units
 * and past sessions, through InsertarFilas. UsuariosDemo and ConfiguracionPrincipal give the data
 * as plain structs; EscribirSesion turns them into rows of Valor and encodes each password on the
 * way. The target tables must exist first, because the INSERT is prepared against them. Nothing
 * here clears earlier rows or opens a transaction; that is left to the caller.
 */
#include "SessionData.h"

#include "MasterData.h"
#include "Password.h"
#include "SqliteWriter.h"

namespace vq::demo {

const std::vector<UsuarioDemo>& UsuariosDemo() {
    static const std::vector<UsuarioDemo> usuarios = {
        {"ADMIN", "admin", "vq451mk", true, "Administrador del sistema"},
        {"OPERADOR", "operador", "vq451mk", false, "María Laura Gómez"},
        {"VENDEDOR1", "vendedor1", "VEXA", false, "Ricardo Gómez"},
    };
    return usuarios;
}

// Builds a new list on each call, in the order of the calls below. All values are text, numbers
// and SI/NO flags included, and all rows go into the group DATOS.
std::vector<Configuracion> ConfiguracionPrincipal() {
    const QString datos = QStringLiteral("DATOS");
    std::vector<Configuracion> filas;
    // Keys are stored in upper case, so "TopConsArt" becomes "TOPCONSART". Two keys that differ
    // only in case would end up the same, and nothing here checks for that.
    auto agregar = [&](const char* clave, const QString& valor) {
        filas.push_back({QString::fromLatin1(clave).toUpper(), datos, valor});
    };
    // Values are decoded as UTF-8 because some hold accents, as in "atención"; Latin-1 would turn
    // each accented letter into two characters.
    auto texto = [&](const char* clave, const char* valor) { agregar(clave, QString::fromUtf8(valor)); };

    // Settings the start-up loads, in the order it reads them.
    texto("MostrarStockenConsultas", "NO");
    texto("TituloClientes", "Clientes");
    texto("TituloProveedores", "Proveedores");
    texto("EXIGECLAVECONSULTALIKEARTICULOS", "NO");
    texto("UsaConsultaLike", "SI");
    texto("CantidadDecimales", "2");
    texto("SS_CONFIDENCIALIDAD", "SI");
    texto("CantidadDecimalesVentas", "2");
    texto("UsaMultilesMonedas", "NO");
    texto("UsaFacturaProforma", "NO");
    texto("USACCOSTO", "SI");
    texto("USA_STK_STOCK_UDKG", "NO");
    texto("UNIDADDEMEDIDA_M3", "M3");
    texto("UNIDADDEMEDIDA_BL", "BL");
    texto("UNIDADDEMEDIDA_KG", "KG");
    texto("PERIODO", "2026");
    texto("RazonSocialPorUneg", "NO");
    texto("VALIDACODIGOBARRA", "NO");
    texto("CFondo", "16774118");
    texto("CLetra", "0");
    texto("ModuloOrdenDeTrabajo", "NO");
    texto("V_ModificaCPrecio", "NO");
    texto("C_ModificaCPrecio", "NO");
    texto("MADERERA", "NO");
    texto("CuentaCtroDist", "");
    texto("MaxDto", "10");
    texto("MaxDtoProforma", "15");
    texto("PideClave_StockNeg", "SI");
    texto("PideClave_MarkUpBase", "NO");
    texto("PideClave_LimiteCredito", "SI");
    texto("SS_BloqueoActivo", "NO");
    texto("UTILIZARFECHADIA", "NO");
    texto("AsignacionAutomaticaDeLoteING", "NO");
    texto("AsignacionAutomaticaDeLoteINGOP", "NO");
    texto("CONDIVAEMPRESA", "1");
    texto("Top_Default", "1000");
    texto("THEME", "1");
    // Day/month/year text, in the same year as PERIODO above; both are literals, so a change of
    // year has to touch the two of them.
    texto("FECHAOPERHASTA", "31/12/2026");

    // The company and its business units.
    texto("NOMBRE", Empresa::RazonSocial);
    // Company name and CUIT come from the constants that EscribirSesion also writes to
    // V_TA_UnidadNegocio, which keeps the two tables in agreement.
    texto("cuit", Empresa::Cuit);
    texto("INICIOACTIVIDADES", "01/03/1998");
    texto("NROINGRESOSBRUTOS", "021-123456-7");
    texto("CALLE", Empresa::Calle);
    texto("NUMERO", Empresa::Numero);
    texto("PISO", "");
    texto("Departamento", "");
    // The suffix is the bare unit number, as in DOMICILIO_UN_2, while the unit tables store it
    // padded with spaces. A third unit added here would take the second one's start date and
    // address, since the choices below only test for "1".
    for (const char* unidad : {"1", "2"}) {
        const QString u = QString::fromLatin1(unidad);
        // The buffer behind qPrintable lasts until the end of this statement, which is enough
        // because agregar copies the key into a QString.
        agregar(qPrintable(QStringLiteral("INICIO_ACTIVIDADES_UN_") + u),
                u == QLatin1String("1") ? QStringLiteral("01/03/1998") : QStringLiteral("15/08/2019"));
        agregar(qPrintable(QStringLiteral("INGRESOS_BRUTOS_UN_") + u), QStringLiteral("021-123456-7"));
        agregar(qPrintable(QStringLiteral("CONDICIONIVA_UN_") + u), QStringLiteral("1"));
        agregar(qPrintable(QStringLiteral("DOMICILIO_UN_") + u),
                u == QLatin1String("1") ? QStringLiteral("Bv. Oroño 1450, Rosario")
                                        : QStringLiteral("San Martín 2560, Santa Fe"));
    }

    // Lookups, price-list captions and the code-search control.
    texto("TopConsArt", "1000");
    texto("ConsultaArticuloConImagen", "NO");
    texto("Stk_Nivel1", "0");
    texto("Stk_Nivel2", "10");
    texto("Stk_Nivel3", "50");
    texto("Stk_Nivel4", "100");
    const char* listas[] = {"Mayorista", "Minorista", "Distribuidor", "Contado",
                            "Lista 5",   "Lista 6",   "Lista 7",      "Lista 8"};
    // Captions are numbered from 1: i = 0 gives NOM_PCLASE1, "Mayorista", and i = 7 gives
    // NOM_PCLASE8. The bound must match the length of listas.
    for (int i = 0; i < 8; ++i)
        agregar(qPrintable(QStringLiteral("NOM_PCLASE%1").arg(i + 1)), QString::fromUtf8(listas[i]));
    texto("DeshabilitaBusquedaCodigoArt", "NO");
    texto("DeshabilitaBusquedaCodigo", "NO");
    texto("Mensaje_Bienvenida", "Bienvenido a Distribuidora del Litoral");
    texto("Mensaje_Respuesta", "Gracias por su mensaje, le responderemos a la brevedad.");
    texto("Mensaje_Recibido", "Recibimos su consulta.");
    texto("Mensaje_FueraHorario", "Nuestro horario de atención es de lunes a viernes de 8 a 17 horas.");
    texto("Mensaje_ContactosIgnorados", "");
    return filas;
}

void EscribirSesion(sqlite3* db) {
    std::vector<std::vector<Valor>> filas;
    for (const UsuarioDemo& u : UsuariosDemo()) {
        // Values follow the column list below by position. The unit code is padded on the left to
        // four characters, the same text as CODIGO in V_TA_UnidadNegocio, since a plain "1" would
        // be a different text. Only VENDEDOR1 gets a seller code; the others get NULL.
        filas.push_back({u.nombre, u.sistema, Encriptar(QString::fromUtf8(u.clave)), u.administrador ? 1 : 0,
                         u.nombreCompleto, "   1", false, "1,2,5",
                         qstrcmp(u.nombre, "VENDEDOR1") == 0 ? Valor("   1") : Valor()});
    }
    // InsertarFilas checks how many values a row has, not which column they suit, so this list and
    // the rows above must change together.
    InsertarFilas(db, "TA_USUARIOS",
                  {"NOMBRE", "SISTEMA", "Password", "Administrador", "NOMBRE_COMPLETO", "UNegocio",
                   "verproforma", "CLASEPUSA", "IdVendedor"},
                  filas);

    // The vector is reused. Without this, the nine-value user rows would go to a five-column
    // insert and raise DemoError.
    filas.clear();
    // VALORAUX is NULL, and PoliticaNegocio is the text "False", not a bool, which Valor would
    // store as 0.
    for (const Configuracion& c : ConfiguracionPrincipal())
        filas.push_back({c.clave, c.grupo, c.valor, Valor(), "False"});
    InsertarFilas(db, "TA_CONFIGURACION", {"CLAVE", "GRUPO", "VALOR", "VALORAUX", "PoliticaNegocio"}, filas);

    InsertarFilas(db, "TA_MENU", {"Clave", "Nombre", "Proceso"},
                  {{"C010101", "Consulta de asientos", "CONSULTAASIENTOS"},
                   {"C010102", "Libro diario", "LIBRODIARIO"},
                   {"C010103", "Mayor de cuentas", "MAYORCUENTAS"},
                   {"D010160", "Alta de vendedores", "TABLASGENERALES VENDEDORES"},
                   {"D010180", "Alta de mantenimientos", "TABLASGENERALES MANTENIMIENTOS"},
                   {"D010301", "Tablas generales", "TABLASGENERALES"}});
    // TAREA repeats the Clave values of TA_MENU: ADMIN is given all six entries, OPERADOR two, and
    // VENDEDOR1 none.
    InsertarFilas(db, "TA_TAREAS", {"USUARIO", "TAREA"},
                  {{"ADMIN", "C010101"},
                   {"ADMIN", "C010102"},
                   {"ADMIN", "C010103"},
                   {"ADMIN", "D010160"},
                   {"ADMIN", "D010180"},
                   {"ADMIN", "D010301"},
                   {"OPERADOR", "C010101"},
                   {"OPERADOR", "C010103"}});

    InsertarFilas(db, "V_TA_UnidadNegocio", {"CODIGO", "DESCRIPCION", "RAZON_SOCIAL", "CUIT", "PDV"},
                  {{"   1", "Casa central Rosario", Empresa::RazonSocial, Empresa::Cuit, "0001"},
                   {"   2", "Sucursal Santa Fe", Empresa::RazonSocial, Empresa::Cuit, "0002"}});

    // Times are plain text and do not pass through Valor::Fecha. The last row has a NULL EGRESO,
    // so the data includes a session with no recorded exit.
    InsertarFilas(
        db, "CONTROL_ACCESO",
        {"Maquina", "Usuario", "Formulario", "Tarea", "Ingreso", "NombreUsuario", "EGRESO"},
        {{"ADMINISTRACION-01", "ADMIN", "CONSULTAASIENTOS", "", "02/03/26 08:15", "ADMIN", "02/03/26 12:40"},
         {"CONTADURIA-02", "OPERADOR", "CONSULTAASIENTOS", "", "02/03/26 09:02", "OPERADOR",
          "02/03/26 17:31"},
         {"CONTADURIA-02", "OPERADOR", "CONSULTAASIENTOS", "", "03/03/26 08:47", "OPERADOR", Valor()}});
}

// Same columns as in the main database, but a single row and its own group, BaseDeDatos. The
// handle must be the statistics database's.
void EscribirEstadisticas(sqlite3* db) {
    InsertarFilas(db, "TA_CONFIGURACION", {"CLAVE", "GRUPO", "VALOR", "VALORAUX", "PoliticaNegocio"},
                  {{"TIMEOUT", "BaseDeDatos", "60", Valor(), "False"}});
}

}  // namespace vq::demo
