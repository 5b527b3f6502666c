/*
 * Reads and writes settings as rows of a configuration table, on the main database for Cfg and
 * GrabaCfg and on the statistics database for CfgTV and GrabaCfgTV. Both readers build their
 * SELECT in sentenciaLectura and run it in leer; both writers pass a SELECT to grabar, which edits
 * the row it finds or adds one. Only the main pair touches the cache: Cfg looks there first and
 * stores what it read, and GrabaCfg drops the entry after writing. Readers hand step errors to
 * ManejaError, while writers pass over them.
 */
#include "Cfg.h"

#include "CfgCache.h"
#include "ClsFunciones.h"
#include "DB_Dll.h"
#include "Globales.h"
#include "ModErrores.h"
#include "StepRunner.h"
#include "Strings.h"

QString TablaConfiguracion;

namespace {

const QString kDatos = QStringLiteral("DATOS");
const QString kTablaTV = QStringLiteral("TA_CONFIGURACION");

// Keys and groups are program constants, but a business-unit code read from the database becomes
// part of some keys: quoted, an apostrophe cannot end the literal.
QString sinComillas(const QString& texto) {
    QString t = texto;
    return t.replace(QLatin1Char('\''), QLatin1String("''"));
}

bool esClaveFecha(const QString& clave) {
    const QString c = vb::Trim(clave);
    return c.compare(QLatin1String("[FECHA HASTA]"), Qt::CaseInsensitive) == 0 ||
           c.compare(QLatin1String("[FECHA DESDE]"), Qt::CaseInsensitive) == 0;
}

// A null `grupo` leaves the group out of the condition, so a row of any group matches. For the two
// date keys the whole statement is upper-cased, table name and group included.
QString sentenciaLectura(const QString& tabla, const QString& clave, const QString* grupo) {
    QString sql = QStringLiteral("SELECT VALOR, valoraux FROM ") + tabla +
                  QStringLiteral(" with(nolock)  WHERE CLAVE = '") + sinComillas(vb::Trim(clave));
    sql += grupo ? QStringLiteral("' AND GRUPO ='") + sinComillas(*grupo) + QStringLiteral("'")
                 : QStringLiteral("'");
    if (esClaveFecha(clave)) sql = sql.toUpper();
    return sql;
}

// Steps 6 to 9 of both readers, on `db`. The answer 5 goes on after a failed step; any other
// answer (Retry too for Cfg; Retry repeats it for CfgTV) leaves with an empty text.
QString leer(DB_Dll& db, QString sql, const QString& clave, QString& valorAux, const QString& rutina,
             bool reintentar) {
    QString valor;
    RecordsetRef rs;
    vb::Steps paso([&](const vb::VbError& e) {
        const int respuesta = ManejaError(e, vb::Variant(kBotonesError), vb::Variant(rutina));
        if (respuesta == vb::kAnswerIgnore) return vb::kAnswerIgnore;
        if (reintentar && respuesta == vb::kAnswerRetry) return vb::kAnswerRetry;
        return 0;
    });
    paso([&] { db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true); });
    // `valorAux` has not been touched at this point, so the caller's text stays in it.
    if (!RecordsetAbierto(rs)) return QString();
    paso([&] {
        if (rs->Eof()) {
            // The blank keeps a missing key distinguishable from an empty value. Trim removes that
            // difference, which is why the THEME default below covers both cases.
            valor = QStringLiteral(" ");
            valorAux.clear();
        } else {
            valor = gFunciones->ValorATexto(rs->Fields(QStringLiteral("Valor")).Value());
            valorAux = gFunciones->ValorATexto(rs->Fields(QStringLiteral("ValorAux")).Value());
        }
    });
    paso([&] { db.CierraRecordset(rs); });
    if (paso.failed()) {
        // A read that was given up may have skipped the closing step, so the recordset is closed
        // here.
        db.CierraRecordset(rs);
        return QString();
    }
    if (clave.compare(QLatin1String("THEME"), Qt::CaseInsensitive) == 0 && vb::Trim(valor).isEmpty())
        valor = QStringLiteral("1");
    return valor;
}

// Steps 2 to 6 of both writers; every error is passed over.
void grabar(DB_Dll& db, const QString& sql0, const QString& clave, const vb::Variant& valor,
            const QString& valorAux, bool politicaNegocio, const QString& grupo, bool recortar, bool borrar,
            bool recortarAux) {
    QString sql = sql0;
    RecordsetRef rs;
    bool escribir = true;
    vb::Steps paso(vb::ResumeNext);
    paso([&] { db.AbrirRecordset(sql, rs, db.gCnn.get(), 2, 3, -1, true); });
    if (!RecordsetAbierto(rs)) return;
    paso([&] {
        if (rs->Eof()) {
            rs->AddNew();
        } else if (borrar) {
            rs->Delete();
            // After Delete there is no row left to fill, so the field steps and Update are
            // skipped.
            escribir = false;
        }
    });
    if (escribir) {
        // Each field has its own step, so one that fails does not keep the others or Update from
        // running. A row found by key alone also takes the group passed in.
        paso([&] { rs->Fields(QStringLiteral("Grupo")).SetValue(gFunciones->ValorATexto(grupo)); });
        paso([&] {
            rs->Fields(QStringLiteral("Clave")).SetValue(gFunciones->ValorATexto(vb::Trim(clave).toUpper()));
        });
        paso([&] {
            const vb::Variant v = recortar ? vb::Variant(vb::Trim(valor.toString())) : valor;
            rs->Fields(QStringLiteral("valor")).SetValue(gFunciones->ValorATexto(v));
        });
        paso([&] {
            rs->Fields(QStringLiteral("PoliticaNegocio")).SetValue(gFunciones->ValorATexto(politicaNegocio));
        });
        // An empty auxiliary value is not written: an existing row keeps the one it has.
        if (!valorAux.isEmpty())
            paso([&] {
                rs->Fields(QStringLiteral("ValorAux")).SetValue(recortarAux ? vb::Trim(valorAux) : valorAux);
            });
        paso([&] { rs->Update(); });
    }
    paso([&] { db.CierraRecordset(rs); });
}

}  // namespace

QString Cfg(const QString& clave, QString& valorAux, const QString& grupo) {
    if (!DbPrincipal->gOpenFlag) return QString();
    if (vb::Trim(TablaConfiguracion).isEmpty()) TablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    const bool cache = CfgCacheHabilitada();
    QString valor;
    if (cache && CfgCacheObtener(clave, valor, valorAux, grupo)) return valor;
    const bool enDatos = grupo.compare(kDatos, Qt::CaseInsensitive) == 0;
    valor = leer(*DbPrincipal, sentenciaLectura(TablaConfiguracion, clave, enDatos ? nullptr : &grupo), clave,
                 valorAux, QStringLiteral("Cfg"), false);
    // The blank of a missing key is stored too, so the next read of that key is answered without a
    // query.
    if (cache) CfgCacheGuardar(clave, valor, valorAux, grupo);
    return valor;
}

QString Cfg(const QString& clave) {
    QString aux;
    return Cfg(clave, aux);
}

void GrabaCfg(const QString& clave, const vb::Variant& valor, const QString& valorAux, bool politicaNegocio,
              const QString& grupo, bool recortar, bool borrar) {
    QString sql = QStringLiteral("SELECT * FROM ") + TablaConfiguracion +
                  QStringLiteral(" with(nolock)  WHERE CLAVE = '") + sinComillas(clave) + QStringLiteral("'");
    // This is the group rule Cfg reads by: DATOS looks for the key in any group, while another
    // group has to match as well.
    if (grupo.compare(kDatos, Qt::CaseInsensitive) != 0)
        sql += QStringLiteral(" AND GRUPO = '") + sinComillas(grupo) + QStringLiteral("'");
    grabar(*DbPrincipal, sql, clave, valor, valorAux, politicaNegocio, grupo, recortar, borrar, recortar);
    // Without this, Cfg would go on returning the value cached before the write.
    vb::RunSteps({[&] { CfgCacheInvalidar(clave, grupo); }}, vb::ResumeNext);
}

QString CfgTV(const QString& clave, QString& valorAux) {
    return leer(*DbEstadisticas, sentenciaLectura(kTablaTV, clave, nullptr), clave, valorAux,
                QStringLiteral("CfgTV"), true);
}

void GrabaCfgTV(const QString& clave, const vb::Variant& valor, const QString& valorAux, bool politicaNegocio,
                const QString& grupo, bool recortar) {
    const QString sql = QStringLiteral("SELECT * FROM ") + kTablaTV +
                        QStringLiteral(" with(nolock)  WHERE CLAVE = '") + sinComillas(clave) +
                        QStringLiteral("'");
    // The last two arguments are fixed: this writer does not delete rows, and it trims the
    // auxiliary value whatever `recortar` says.
    grabar(*DbEstadisticas, sql, clave, valor, valorAux, politicaNegocio, grupo, recortar, false, true);
}
