/*
 * Loads the settings the program uses most into global variables and opens the statistics
 * connection. CfgMasUsadas reads them through Cfg, one step per setting, so an error in one step
 * leaves that global as it was and the rest still load. The order of steps matters where one
 * builds on another: the table name comes before any read, the proforma setting before the user's
 * own permission, and the user's business unit before DatosUnidadNegocio. VerificaConexionTV works
 * on its own and takes the query time-out from the statistics database through CfgTV.
 */
#include "CfgMasUsadas.h"

#include "App.h"
#include "Cfg.h"
#include "CfgCache.h"
#include "ClsFunciones.h"
#include "Conversions.h"
#include "DB_Dll.h"
#include "Globales.h"
#include "SessionValues.h"
#include "StepRunner.h"
#include "Strings.h"

#include "DatosUnidadNegocio.h"

// These initial values hold until CfgMasUsadas assigns the variables, and they remain when the
// step that would assign one raises an error.
bool MostrarStockConsultas = false;
QString TituloClientes;
QString TituloProveedores;
QString ArchivoTareasDoc;
bool ExigeClaveConsultaLike = false;
bool ConsultaLikeActiva = false;
QString DecimalesCantidad;
bool MultiplesMonedas = false;
bool FacturaProforma = false;
bool CentrosDeCosto = false;
bool StockUdKg = false;
QString UnidadNegocioUsuario;
QString ClasesPrecioUsuario;
QString UnidadMedidaM3;
QString UnidadMedidaBL;
QString UnidadMedidaKG;
int PeriodoActual = 0;
bool RazonSocialPorUnidad = false;
bool ValidaCodigoBarra = false;
long ColorFondo = 16777215;
long ColorLetra = 0;
bool ModuloOrdenTrabajo = false;
bool ModificaPrecioV = false;
bool ModificaPrecioC = false;
bool Maderera = false;
QString MadTiras;
QString MadP2;
QString MadML;
QString MadM2;
QString MadHojas;
QString MadMLP2;
QString MadM2P2;
QString MadMLM2;
QString CuentaCentroDistribucion;
vb::Currency MaximoDescuento;
vb::Currency MaximoDescuentoProforma;
bool PideClaveStockNegativo = false;
bool PideClaveMarkUpBase = false;
bool PideClaveLimiteCredito = false;
bool SSBloqueoActivo = false;
bool UtilizarFechaDia = false;
bool LoteAutomaticoIngreso = false;
bool LoteAutomaticoIngresoOP = false;
QString TopDefault;

namespace {

constexpr long kFondoPorDefecto = 16774118;  // red 230, green 243, blue 255
// VB colours put blue in the high byte: blue 255, green 255, red 0 is 255 * 65536 + 255 * 256 =
// 16776960.
constexpr long kFondoCian = 16776960;
constexpr long kFondoSinColor = 15072511;  // red 255, green 252, blue 229

// Sales-side programs of the suite that take their quantity decimals from the sales setting; this
// program is not one of them.
const QStringList kProgramasDecimalesVentas;

QString leer(const char* clave) {
    return Cfg(QString::fromLatin1(clave));
}

bool igual(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// A setting read this way is off unless it says SI in any case. The value is not trimmed, so " SI"
// counts as off here but as on in recortadoEsSi.
bool esSi(const char* clave) {
    return igual(leer(clave), "SI");
}
bool recortadoEsSi(const char* clave) {
    return igual(vb::Trim(leer(clave)), "SI");
}
// Here a missing key means on: Cfg gives one blank, Trim makes it empty, and empty is not NO.
bool recortadoNoEsNo(const char* clave) {
    return !igual(vb::Trim(leer(clave)), "NO");
}
// The emptiness test and the NO test each read the key.
bool niVacioNiNo(const char* clave) {
    // A missing or blank key means off, unlike in recortadoNoEsNo; any other text except NO means
    // on. So " " and "no" give false, while "SI" and "X" give true.
    const bool vacio = vb::Trim(leer(clave)).isEmpty();
    const QString valor = leer(clave);
    return !vacio && !igual(valor, "NO");
}
QString recortado(const char* clave) {
    return vb::Trim(leer(clave));
}
// Leading number, halves to even; beyond the Integer range it raises 6 and the global keeps its value.
int numeroEntero(const QString& valor) {
    return vb::CInt(vb::Variant(vb::Val(valor)));
}
vb::Currency importe(const char* clave) {
    return gFunciones->TextoANumero(vb::Trim(leer(clave)));
}
// An error in the conversion reaches the calling step, and the colour variable then keeps its
// previous value.
long color(const char* clave) {
    return vb::CLng(vb::Variant(gFunciones->TextoANumero(leer(clave))));
}

}  // namespace

// Reopens the statistics connection on the main connection's server and loads the query time-out
// from there. DbPrincipal must already have its provider and server, because they are copied from
// it. Errors are passed over; gOpenFlag decides whether the part that needs the database runs.
void VerificaConexionTV() {
    vb::Steps paso(vb::ResumeNext);
    DB_Dll& tv = *DbEstadisticas;
    // Set first so that a usable time-out is in force if the connection does not open or the
    // setting cannot be read.
    paso([&] { TimeOutConsultas = 45; });
    paso([&] {
        if (tv.gOpenFlag) tv.gCnn->Close();
    });
    paso([&] {
        tv.gProveedor = DbPrincipal->pSQLOLEDB();
        tv.gServidor = DbPrincipal->gServidor;
    });
    paso([&] {
        tv.gDBName = kBaseEstadisticas;
        tv.gUsuario = kBaseEstadisticas;
        tv.gUserPassWord = kBaseEstadisticas;
    });
    paso([&] { tv.OpenServerADODB(false, 3, QString(), true, false); });
    if (tv.gOpenFlag) {
        paso([&] { tv.gCnn->SetDefaultDatabase(kBaseEstadisticas); });
        paso([&] {
            QString aux;
            TimeOutConsultas = numeroEntero(CfgTV(QStringLiteral("TimeOut"), aux));
        });
        // With no TimeOut row CfgTV gives " ", which Val turns into 0. A row holding 0 is then
        // written, and the last step makes the value 45 in memory only.
        paso([&] {
            if (TimeOutConsultas == 0)
                GrabaCfgTV(QStringLiteral("TimeOut"), vb::Variant(TimeOutConsultas), QString(), false,
                           QStringLiteral("BaseDeDatos"), true);
        });
    }
    // A time-out of zero or below cannot be set on a connection (and would lock every user out):
    // the default stands in for it.
    paso([&] {
        if (TimeOutConsultas <= 0) TimeOutConsultas = 45;
    });
}

void CfgMasUsadas(const QString& carpeta) {
    vb::Steps paso(vb::ResumeNext);
    // Has to come first: the preload and the reads through Cfg build their statements and cache
    // keys from this name.
    paso([&] { TablaConfiguracion = QStringLiteral("ta_configuracion"); });
    // Passing true makes a repeated call reload the table instead of keeping the entries already
    // loaded.
    paso([&] { CfgCachePrecargarConfiguracion(true); });
    paso([&] {
        MostrarStockConsultas = igual(gFunciones->ValorATexto(leer("MostrarStockenConsultas")), "SI");
    });
    paso([&] { TituloClientes = recortado("TituloClientes"); });
    paso([&] { TituloProveedores = recortado("TituloProveedores"); });
    // No separator is added, so `carpeta` must already end with one.
    paso([&] { ArchivoTareasDoc = carpeta + QStringLiteral("TVDOCTareas.tvx"); });
    paso([&] { ExigeClaveConsultaLike = esSi("EXIGECLAVECONSULTALIKEARTICULOS"); });
    paso([&] { ConsultaLikeActiva = esSi("UsaConsultaLike"); });
    paso([&] { DecimalesCantidad = leer("CantidadDecimales"); });
    paso([&] { SSConfidencialidad = esSi("SS_CONFIDENCIALIDAD"); });
    paso([&] {
        // The return leaves only this step. With the program list empty, DecimalesCantidad keeps
        // the general setting read above.
        if (!kProgramasDecimalesVentas.contains(vb::App().EXEName, Qt::CaseInsensitive)) return;
        const double decimales = vb::Val(leer("CantidadDecimalesVentas"));
        // A blank, zero or negative sales setting does not override: general "2" with sales "3"
        // gives "3", with sales "0" it stays "2".
        if (decimales > 0) DecimalesCantidad = vb::Variant(decimales).toString();
    });
    paso([&] { MultiplesMonedas = esSi("UsaMultilesMonedas"); });
    paso([&] { FacturaProforma = esSi("UsaFacturaProforma"); });
    paso([&] { CentrosDeCosto = esSi("USACCOSTO"); });
    paso([&] { StockUdKg = esSi("USA_STK_STOCK_UDKG"); });

    // The user's row: business unit, proforma permission, price classes.
    RecordsetRef rs;
    bool hayFila = false;
    paso([&] {
        QString sql = QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ") +
                      DbPrincipal->SQLValue(UsuarioActual, QStringLiteral("'")).toString();
        DbPrincipal->AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    });
    // Eof is asked only of an open recordset. If the query failed, `hayFila` stays false and the
    // user's fields are not read.
    paso([&] { hayFila = RecordsetAbierto(rs) && !rs->Eof(); });
    if (hayFila) {
        paso([&] {
            UnidadNegocioUsuario = gFunciones->ValorATexto(rs->Fields(QStringLiteral("UNegocio")).Value());
        });
        paso([&] {
            // The user's flag can only take proforma invoices away: when the setting is off, the
            // column is not even read.
            if (FacturaProforma) FacturaProforma = rs->Fields(QStringLiteral("verproforma")).Value().toBool();
        });
        paso([&] {
            ClasesPrecioUsuario = gFunciones->QuitarCaracteres(
                vb::Trim(gFunciones->ValorATexto(rs->Fields(QStringLiteral("CLASEPUSA")).Value())),
                QStringLiteral(","));
        });
    }
    paso([&] {
        // Covers a user without a row as well as an empty UNegocio. The test does not trim, so a
        // code made of blanks is kept.
        if (UnidadNegocioUsuario.isEmpty()) UnidadNegocioUsuario = QStringLiteral("   1");
    });

    paso([&] { UnidadMedidaM3 = recortado("UNIDADDEMEDIDA_M3"); });
    paso([&] { UnidadMedidaBL = recortado("UNIDADDEMEDIDA_BL"); });
    paso([&] { UnidadMedidaKG = recortado("UNIDADDEMEDIDA_KG"); });
    paso([&] { PeriodoActual = numeroEntero(leer("PERIODO")); });
    paso([&] { RazonSocialPorUnidad = recortadoEsSi("RazonSocialPorUneg"); });
    paso([&] {
        // Read once to see it is set, once for its value.
        const bool vacio = vb::Trim(leer("VALIDACODIGOBARRA")).isEmpty();
        const bool si = recortadoEsSi("VALIDACODIGOBARRA");
        ValidaCodigoBarra = !vacio && si;
    });
    paso([&] { ColorFondo = color("CFondo"); });
    paso([&] { ColorLetra = color("CLetra"); });
    // Text in the background's own colour could not be read. When both settings match, for example
    // both 0, the default background and black text are stored, and the background changes at
    // once.
    paso([&] {
        if (ColorFondo != ColorLetra) return;
        GrabaCfg(QStringLiteral("CFondo"), vb::Variant(kFondoPorDefecto), QString(), false,
                 QStringLiteral("DATOS"), true, false);
        ColorFondo = kFondoPorDefecto;
        GrabaCfg(QStringLiteral("CLetra"), vb::Variant(0L), QString(), false, QStringLiteral("DATOS"), true,
                 false);
    });
    paso([&] {
        if (ColorFondo == kFondoCian) ColorFondo = kFondoPorDefecto;
    });
    // Black gets here only with a text colour other than 0, because equal colours were replaced
    // above. Neither this replacement nor the one for cyan is stored.
    paso([&] {
        if (ColorFondo == 0) ColorFondo = kFondoSinColor;
    });
    paso([&] { ModuloOrdenTrabajo = recortadoNoEsNo("ModuloOrdenDeTrabajo"); });
    paso([&] { ModificaPrecioV = niVacioNiNo("V_ModificaCPrecio"); });
    paso([&] { ModificaPrecioC = niVacioNiNo("C_ModificaCPrecio"); });
    paso([&] { Maderera = niVacioNiNo("MADERERA"); });
    paso([&] { MadTiras = recortado("MAD_TIRAS"); });
    paso([&] { MadP2 = recortado("MAD_P2"); });
    paso([&] { MadML = recortado("MAD_ML"); });
    paso([&] { MadM2 = recortado("MAD_M2"); });
    paso([&] { MadHojas = recortado("MAD_HOJAS"); });
    paso([&] { MadMLP2 = recortado("MAD_ML_P2"); });
    paso([&] { MadM2P2 = recortado("MAD_M2_P2"); });
    paso([&] { MadMLM2 = recortado("MAD_ML_M2"); });
    paso([&] { CuentaCentroDistribucion = recortado("CuentaCtroDist"); });
    paso([&] { MaximoDescuento = importe("MaxDto"); });
    paso([&] { MaximoDescuentoProforma = importe("MaxDtoProforma"); });
    paso([&] { PideClaveStockNegativo = niVacioNiNo("PideClave_StockNeg"); });
    paso([&] { PideClaveMarkUpBase = niVacioNiNo("PideClave_MarkUpBase"); });
    paso([&] { PideClaveLimiteCredito = niVacioNiNo("PideClave_LimiteCredito"); });
    paso([&] { SSBloqueoActivo = esSi("SS_BloqueoActivo"); });
    paso([&] { UtilizarFechaDia = esSi("UTILIZARFECHADIA"); });
    paso([&] { LoteAutomaticoIngreso = esSi("AsignacionAutomaticaDeLoteING"); });
    paso([&] { LoteAutomaticoIngresoOP = esSi("AsignacionAutomaticaDeLoteINGOP"); });
    paso([&] { CondicionIvaEmpresa = numeroEntero(leer("CONDIVAEMPRESA")); });
    // Needs the business unit, so it must stay after the user's row and the default "   1".
    paso([&] {
        QString nombre, cuit, inicio, ingresos, condicion, puntoVenta, domicilio;
        DatosUnidadNegocio(UnidadNegocioUsuario, nombre, cuit, inicio, ingresos, condicion, puntoVenta,
                           domicilio);
    });
    // Replaces the number read from CONDIVAEMPRESA. If this conversion raises an error, the
    // earlier number stays, and the next step turns a 0 from either source into 1.
    paso([&] { CondicionIvaEmpresa = vb::CInt(vb::Variant(CondicionIvaTexto)); });
    paso([&] {
        if (CondicionIvaEmpresa == 0) CondicionIvaEmpresa = 1;
    });
    paso([&] {
        TopDefault = leer("Top_Default");
        // A missing key arrives as one blank, so the test has to trim; a value that is present is
        // kept untrimmed.
        if (vb::Trim(TopDefault).isEmpty()) TopDefault = QStringLiteral("1000");
    });
    rs.reset();
}
