#pragma once

#include "Variant.h"

#include <QString>

// Settings of the suite: one value and one auxiliary value per key and group in TA_CONFIGURACION.
// Cfg/GrabaCfg work on the main database, CfgTV/GrabaCfgTV on the statistics database.

// The configuration table Cfg, GrabaCfg and the cache use; start-up sets "ta_configuracion".
extern QString TablaConfiguracion;

// The setting's value: " " (one blank) when the key has no row, "" when its value is NULL, the main
// connection is closed, or an error was answered otherwise than Ignore. In group "DATOS" any row of
// the key matches. "THEME" gives "1" when blank. `valorAux` receives the auxiliary value.
QString Cfg(const QString& clave, QString& valorAux, const QString& grupo = QStringLiteral("DATOS"));
QString Cfg(const QString& clave);

// Writes one setting (adds the row when the key has none); errors are passed over in silence.
void GrabaCfg(const QString& clave, const vb::Variant& valor, const QString& valorAux = {},
              bool politicaNegocio = false, const QString& grupo = QStringLiteral("DATOS"),
              bool recortar = true, bool borrar = false);

// The same pair on the statistics database (DbEstadisticas): no group in the look-up, no cache.
QString CfgTV(const QString& clave, QString& valorAux);
void GrabaCfgTV(const QString& clave, const vb::Variant& valor, const QString& valorAux, bool politicaNegocio,
                const QString& grupo, bool recortar);
