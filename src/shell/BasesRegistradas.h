#pragma once

#include <QString>

// BASES.TXT in the application folder: one line per registered connection, five fields separated
// by "," (name, database, login user, encoded login password, server), Windows-1252 and CR LF.

// NormalizarRuta of the application folder followed by "BASES.TXT".
QString RutaArchivoBases();

// The name a connection is listed under: "DATABASE / SERVER", the server cut before its ":".
QString NombreConexion(const QString& baseDatos, const QString& servidor);

// Appends one line; the password is stored encoded and an Oracle server gets a leading "#".
// A file whose last line has no line end gets a lone CR first. A field holding "," or a double
// quote raises error 5 and nothing is written. Errors reach the caller.
void GrabarLineaBases(const QString& nombre, const QString& baseDatos, const QString& usuario,
                      const QString& clave, const QString& servidor, bool oracle);
// Forgets the kept path (tests that move the application folder).
void OlvidarRutaBases();
