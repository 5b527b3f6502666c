#pragma once

#include <QString>
#include <functional>

// The start-up road: banner, parameter string (or the configuration file's connection keys),
// session values, main and statistics connections, most-used settings, user check with up to three
// attempts on the login form, session row. It returns with a validated user and an open main
// connection, or it ends the program.
//
// UsarUltimoValor: with a blank parameter string, build one from the configuration file.
// Comando: the parameter string; blank takes the program's command line.
// CadenaConexion: connection text for the main connection; blank lets the data class build it
// (an Oracle server fills it).
// lCursor: cursor location of the main connection (the startup form passes 3).
void VerificaConexion(bool UsarUltimoValor, const QString& Comando, QString& CadenaConexion, long lCursor);

// The configuration file of the suite, read only.
inline const QString kArchivoIniSuite = QStringLiteral("VQ451mk.INI");

// Prepares the lookup controller once the main connection is open: points the lookups at that
// connection and at their definitions file, and gives back the file's path. The lookups install
// it; without one the road uses the file in the application folder. Returns the previous one.
using PreparadorConsultas = std::function<QString()>;
PreparadorConsultas SetPreparadorConsultas(PreparadorConsultas preparador);
