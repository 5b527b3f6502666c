/*
 * Holds configuration values in memory under a key made of table, group and setting name, so that
 * repeated reads need no query. CfgCachePrecargarConfiguracion fills it with one SELECT over the
 * table; otherwise entries arrive one at a time through CfgCacheGuardar. Looking up and storing
 * both create the dictionary when it is absent, so neither depends on a preload. The dictionary
 * and the loaded flag are file-wide state, and CfgCacheDescartar resets both.
 */
#include "CfgCache.h"

#include "App.h"
#include "Cfg.h"
#include "ClsFunciones.h"
#include "Conversions.h"
#include "DB_Dll.h"
#include "Globales.h"
#include "StepRunner.h"
#include "Strings.h"

#include <QHash>
#include <memory>

namespace {

struct Entrada {
    QString valor;
    QString valorAux;
};

// Keys compared exactly, as the dictionary of the suite does; the key itself is upper-cased.
std::unique_ptr<QHash<QString, Entrada>> cache;
// Says that a preload ran to its end. Entries can exist while it is false, since CfgCacheGuardar
// works without a preload.
bool cargada = false;

void tablaPorDefecto() {
    if (vb::Trim(TablaConfiguracion).isEmpty()) TablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
}

}  // namespace

QStringList& ProgramasConCacheCfg() {
    static QStringList programas;
    return programas;
}

bool CfgCacheHabilitada() {
    const QString programa = vb::App().EXEName.toUpper();
    return ProgramasConCacheCfg().contains(programa, Qt::CaseInsensitive);
}

// Table "ta_configuracion", group "datos" and key " theme" give "TA_CONFIGURACION|DATOS|THEME".
// Upper-casing all three parts makes the exact comparison of the hash ignore case.
QString CfgCacheClave(const QString& clave, const QString& grupo) {
    tablaPorDefecto();
    return vb::Trim(TablaConfiguracion).toUpper() + QStringLiteral("|") + vb::Trim(grupo).toUpper() +
           QStringLiteral("|") + vb::Trim(clave).toUpper();
}

void CfgCacheCrear() {
    if (!cache) cache = std::make_unique<QHash<QString, Entrada>>();
}

void CfgCachePrecargarConfiguracion(bool forzar) {
    if (!CfgCacheHabilitada() || !DbPrincipal->gOpenFlag) return;
    tablaPorDefecto();
    CfgCacheCrear();
    if (cargada && !forzar) return;
    cache->clear();
    // The limit is in bytes. A value of 9000 bytes comes back as NULL with Excedido 1, and its row
    // is skipped below, so Cfg reads it from the database when asked. For a NULL value DATALENGTH
    // is NULL too, the comparison is not true, and Excedido stays 0.
    const QString limite = QStringLiteral("8000");
    QString sql = QStringLiteral("SELECT CLAVE, GRUPO,") + QStringLiteral(" CASE WHEN DATALENGTH(VALOR) > ") +
                  limite + QStringLiteral(" THEN NULL ELSE VALOR END AS VALOR,") +
                  QStringLiteral(" CASE WHEN DATALENGTH(VALORAUX) > ") + limite +
                  QStringLiteral(" THEN NULL ELSE VALORAUX END AS VALORAUX,") +
                  QStringLiteral(" CASE WHEN DATALENGTH(VALOR) > ") + limite +
                  QStringLiteral(" OR DATALENGTH(VALORAUX) > ") + limite +
                  QStringLiteral(" THEN 1 ELSE 0 END AS Excedido,") +
                  QStringLiteral(" DATALENGTH(VALOR) AS BytesValor, DATALENGTH(VALORAUX) AS BytesValorAux") +
                  QStringLiteral(" FROM ") + TablaConfiguracion + QStringLiteral(" with(nolock)");
    RecordsetRef rs;
    const bool completa = vb::RunSteps(
        {[&] { DbPrincipal->AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true); },
         [&] {
             for (; !rs->Eof(); rs->MoveNext()) {
                 QString grupo =
                     vb::Trim(gFunciones->ValorATexto(rs->Fields(QStringLiteral("Grupo")).Value()));
                 // Cfg asks for DATOS by default, so a row without a group has to be filed there
                 // to be found.
                 if (grupo.isEmpty()) grupo = QStringLiteral("DATOS");
                 const QString excedido =
                     gFunciones->ValorATexto(rs->Fields(QStringLiteral("Excedido")).Value());
                 if (vb::Val(excedido) == 1) continue;
                 CfgCacheGuardar(gFunciones->ValorATexto(rs->Fields(QStringLiteral("Clave")).Value()),
                                 gFunciones->ValorATexto(rs->Fields(QStringLiteral("valor")).Value()),
                                 gFunciones->ValorATexto(rs->Fields(QStringLiteral("ValorAux")).Value()),
                                 grupo);
             }
         }},
        [](const vb::VbError&) { return 0; });
    DbPrincipal->CierraRecordset(rs);
    // Rows stored before an error stay in the dictionary, but only a complete run sets the flag.
    if (completa) cargada = true;
}

bool CfgCacheObtener(const QString& clave, QString& valor, QString& valorAux, const QString& grupo) {
    CfgCacheCrear();
    const auto it = cache->constFind(CfgCacheClave(clave, grupo));
    // On a miss both output texts are left as they were.
    if (it == cache->constEnd()) return false;
    valor = it->valor;
    valorAux = it->valorAux;
    return true;
}

void CfgCacheGuardar(const QString& clave, const QString& valor, const QString& valorAux,
                     const QString& grupo) {
    CfgCacheCrear();
    cache->insert(CfgCacheClave(clave, grupo), Entrada{valor, valorAux});
}

void CfgCacheInvalidar(const QString& clave, const QString& grupo) {
    if (!cache) return;
    if (vb::Trim(clave).isEmpty()) {
        cache->clear();
        // With the flag cleared, the next preload reads the table even without `forzar`.
        cargada = false;
        return;
    }
    cache->remove(CfgCacheClave(clave, grupo));
}

bool CfgCacheCreada() {
    return cache != nullptr;
}
bool CfgCacheCargada() {
    return cargada;
}
int CfgCacheEntradas() {
    return cache ? int(cache->size()) : 0;
}
void CfgCacheDescartar() {
    cache.reset();
    cargada = false;
}
