#pragma once

#include <QString>
#include <QStringList>

// In-memory copy of the configuration table, on only in the sibling programs named below.

// Executables (without extension, any case) that use the cache; none in this program.
QStringList& ProgramasConCacheCfg();

bool CfgCacheHabilitada();
QString CfgCacheClave(const QString& clave, const QString& grupo);
void CfgCacheCrear();
void CfgCachePrecargarConfiguracion(bool forzar);
bool CfgCacheObtener(const QString& clave, QString& valor, QString& valorAux, const QString& grupo);
void CfgCacheGuardar(const QString& clave, const QString& valor, const QString& valorAux,
                     const QString& grupo);
// A blank key empties the whole cache and marks it not loaded.
void CfgCacheInvalidar(const QString& clave, const QString& grupo);

// For tests: whether the dictionary exists, whether a preload ran to its end, and its entries.
bool CfgCacheCreada();
bool CfgCacheCargada();
int CfgCacheEntradas();
// Forgets the dictionary, as at process start.
void CfgCacheDescartar();
