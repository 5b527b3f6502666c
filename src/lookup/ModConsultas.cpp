/*
 * Keeps the stored definitions of the lookups and turns them into pieces of SQL.
 * BuscarRegistroConsulta walks the fixed-length records of the definition file, and
 * LeerCamposConsulta uses it to make a SELECT list out of a record's column text.
 * GrabaConsultasTropa appends built-in definitions and passes their widths to GrabaAnchosConsulta,
 * which rewrites a separate text file. LeerCamposConsulta takes the file's path from the
 * controller, so ConfigurarClsConsultas has to have run before it.
 */
#include "ModConsultas.h"

#include "App.h"
#include "Cfg.h"
#include "CfgMasUsadas.h"
#include "Conversions.h"
#include "DB_Dll.h"
#include "FileNames.h"
#include "Globales.h"
#include "Lib_ClsCons3.h"
#include "SequentialFile.h"
#include "SqlText.h"
#include "StepRunner.h"
#include "Strings.h"
#include "VerificaConexion.h"

// Starts at 0. LeerTopConsultas only returns the limit, so the caller must store it here before
// building a "SELECT top", as SubConsultaLike does.
long TopConsultas = 0;

namespace {

bool igual(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void agregarRegistro(const QString& ruta, vb::Record& registro) {
    vb::RandomFile archivo(ruta, kLargoRegistroConsulta);
    // Records count from 1: an empty file gives 1, one with three records gives 4. The division
    // drops a broken tail, so an incomplete last record is written over.
    const qint64 numero = archivo.LOF() / kLargoRegistroConsulta + 1;
    // 32767 is the largest signed 16-bit value; beyond it Overflow is raised before anything is
    // written.
    if (numero > 32767) vb::Raise(vb::err::Overflow, QStringLiteral("GrabaConsultasTropa"));
    registro.SetText(QStringLiteral("FinRegistro"), QStringLiteral("\r\n"));
    archivo.Put(numero, registro);
    archivo.Close();
}

}  // namespace

long LeerTopConsultas() {
    QString aux;
    // Val reads the leading number: "250" gives 250, while a blank or a word gives 0 and so the
    // default.
    const long n = long(vb::Val(Cfg(QStringLiteral("TopConsArt"), aux, QStringLiteral("DATOS"))));
    return n == 0 ? 1000 : n;
}

QString CarpetaConsultas() {
    return gFunciones->NormalizarRuta(vb::App().Path);
}

QString ClaveRegistroConsulta(const vb::Record& registro) {
    return vb::Trim(
        gFunciones->QuitarCaracteres(registro.Text(QStringLiteral("Tabla")), vb::Chr(0), vb::Chr(255)));
}

// The first accepted record wins, so of two definitions for one table the earlier counts.
// encontrado is not touched when the result is false.
bool BuscarRegistroConsulta(const QString& ruta, const std::function<bool(const vb::Record&)>& acepta,
                            vb::Record& encontrado) {
    if (ruta.isEmpty() || !vb::FileExists(ruta)) return false;
    vb::RandomFile archivo(ruta, kLargoRegistroConsulta);
    const qint64 registros = archivo.recordCount();
    for (qint64 k = 1; k <= registros; ++k) {
        vb::Record registro = archivo.Get(k, LayoutRegistroConsulta());
        if (acepta(registro)) {
            encontrado = registro;
            return true;
        }
    }
    return false;
}

// Does not look for an existing definition: each call for a tropa view appends another record. The
// caller searches first and calls this only when nothing was found.
void GrabaConsultasTropa(QString& tabla) {
    struct Tropa {
        const char* tabla;
        const char* titulo;
        const char* campos;
        const char* anchos;
    };
    // Names and widths pair up by position, seven in the first entry and nine in the second, so a
    // column added to one list needs its place in the other.
    static const Tropa tropas[] = {
        {"v_mv_tropa", "TROPA", "|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|",
         "1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|"},
        {"V_MV_TROPA_STOCK", "TROPA_STOCK",
         "|idTropa|categoria|secuencia|lado|kg|comprador|fecha|idPlanilla|id|",
         "1354.115|1079.327|1004.539|659.4944|1603.976|1575.081|1679.898|419.8328|419.8328|"},
    };
    for (const Tropa& t : tropas) {
        if (!igual(tabla, QString::fromLatin1(t.tabla))) continue;
        try {
            vb::Record registro(LayoutRegistroConsulta());
            registro.SetText(QStringLiteral("Titulo"), QString::fromLatin1(t.titulo));
            registro.SetText(QStringLiteral("Tabla"), tabla);
            registro.SetText(QStringLiteral("Campos"), QString::fromLatin1(t.campos));
            registro.SetText(QStringLiteral("Condicion"), QString());
            agregarRegistro(CarpetaConsultas() + QStringLiteral("CONSULTAS.TVX"), registro);
            QString anchos = QString::fromLatin1(t.anchos);
            // Reached only when the record was written, since an error above goes to the catch.
            GrabaAnchosConsulta(tabla, anchos);
        } catch (const vb::VbError&) {
            // The definition is then missing; the lookup goes on without it.
        }
        return;
    }
}

void LeerCamposConsulta(QString& tabla, QString& campos, QString& primera, int) {
    primera.clear();
    const bool stk = igual(tabla, QStringLiteral("STK_MA_ARTICULOS"));
    bool conStock = false;
    vb::Record registro(LayoutRegistroConsulta());
    const bool hallado = BuscarRegistroConsulta(
        ClsConsultas->gRutaMascaraConsultas,
        [&](const vb::Record& r) {
            const QString clave = ClaveRegistroConsulta(r);
            if (igual(clave, vb::Trim(tabla))) return true;
            // The stock table may borrow the definition of V_MA_ARTICULOS; whichever of the two
            // comes first in the file is taken. conStock remembers that it was borrowed.
            if (igual(clave, QStringLiteral("V_MA_ARTICULOS")) && stk) {
                conStock = true;
                return true;
            }
            return false;
        },
        registro);
    if (hallado) {
        campos = registro.Text(QStringLiteral("Campos"));
        // Puts the table name before each column: "|A|B|" with ",V_MA_ARTICULOS." becomes
        // ",V_MA_ARTICULOS.A,V_MA_ARTICULOS.B". The last bar goes first, or it would leave a
        // prefix with no column behind it.
        auto calificar = [&](const QString& prefijo) {
            campos = gFunciones->RecortarTexto(campos);
            if (campos.endsWith(QLatin1Char('|'))) campos.chop(1);
            campos = vb::Trim(gFunciones->Reemplazar(campos, QStringLiteral("|"), prefijo));
        };
        if (stk)
            calificar(QStringLiteral(",STK_MA_ARTICULOS."));
        else if (igual(tabla, QStringLiteral("V_MA_ARTICULOS")))
            calificar(QStringLiteral(",V_MA_ARTICULOS."));
        else
            campos = vb::Trim(gFunciones->Reemplazar(campos, QStringLiteral("|"), QStringLiteral(",")));
        // In the plain case "|A|B|" has become ",A,B,"; dropping both outer commas gives "A,B".
        if (campos.startsWith(QLatin1Char(','))) campos.remove(0, 1);
        if (campos.endsWith(QLatin1Char(','))) campos.chop(1);
        // The borrowed definition gets the stock columns added to its list.
        if (conStock)
            campos += MostrarStockConsultas ? QStringLiteral(",Deposito,Stock,PuntoPedido")
                                            : QStringLiteral(",Deposito");
        const int coma = vb::InStr(campos, QStringLiteral(","));
        primera = coma > 0 ? vb::Left(campos, coma - 1) : vb::Trim(campos);
    }
    // With no record found primera stays empty, so callers need a search column of their own.
    if (vb::Trim(campos).isEmpty()) campos = QStringLiteral("*");
}

// Copies the lines of the other tables to the work file, adds this table's line at the end and
// puts the work file in place of the old one.
void GrabaAnchosConsulta(QString& tabla, QString& anchos) {
    const QString carpeta = CarpetaConsultas();
    const QString archivo = carpeta + kArchivoAnchos;
    const QString aux = carpeta + kArchivoAnchosAux;
    std::unique_ptr<vb::SequentialFile> salida;
    vb::Steps paso(vb::ResumeNext);
    paso([&] { salida = std::make_unique<vb::SequentialFile>(aux, vb::FileMode::Output); });
    paso([&] {
        if (!vb::FileExists(archivo)) return;
        vb::SequentialFile entrada(archivo, vb::FileMode::Input);
        while (!entrada.Eof()) {
            // Fields are read in pairs, table then widths, in the order Write puts them.
            const QString t = entrada.InputField();
            const QString a = entrada.InputField();
            if (!igual(t, tabla)) salida->Write({vb::Variant(t), vb::Variant(a)});
        }
        entrada.Close();
    });
    paso([&] { salida->Write({vb::Variant(tabla), vb::Variant(anchos)}); });
    // Must be closed before the rename, so that its contents are on disk and the file is free.
    paso([&] { salida->Close(); });
    // Name cannot rename onto an existing file, so the old one goes first. On the first run there
    // is none to delete; that error is skipped and the rename still follows.
    paso([&] { vb::Kill(archivo); });
    paso([&] { vb::Name(aux, archivo); });
}

void ConfigurarClsConsultas() {
    ClsConsultas->gConnString = DbPrincipal->gConnString;
    ClsConsultas->gUsarMascarasConsultas = true;
    ClsConsultas->gRutaMascaraConsultas = CarpetaConsultas() + kArchivoConsultas;
}

// Only registers the step; the controller is set up when the registered function is called, and
// the path it returns is the one just set.
void InstalarPreparadorConsultas() {
    SetPreparadorConsultas([] {
        ConfigurarClsConsultas();
        return ClsConsultas->gRutaMascaraConsultas;
    });
}

bool TienePalabra(const QString& sql, const QString& palabra) {
    return vb::ado::sqltext::ContainsWord(sql, palabra);
}

// TienePalabraPropia relies on this search too, so the test and the position agree.
int PosicionPalabraPropia(const QString& sql, const QString& palabra) {
    return vb::ado::sqltext::IndexOfWord(sql, palabra, 0, true);
}

bool TienePalabraPropia(const QString& sql, const QString& palabra) {
    return PosicionPalabraPropia(sql, palabra) >= 0;
}
