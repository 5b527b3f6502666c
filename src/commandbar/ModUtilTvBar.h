#pragma once

#include <QString>
#include <functional>

// The command bar's settings from the suite's vq451mk.ini (read only): style code, caption font
// and the base of the icon folder, with the rules that name the user, the database and the
// computer.

// The trimmed path with "\" appended unless it is empty or already ends in "\" or "/".
QString AgregarBarraFinal(const QString& ruta);
// USERNAME trimmed, or "DEFAULT".
QString NombreUsuarioBar();
// The command line's "@dbname", else ZRP_DBNAME, GDBNAME, DBNAME, else "DEFAULT".
QString NombreBaseBar();
// The value after the key and "=" on the program's command line, up to ";" and without one pair
// of enclosing double quotes; empty when the first occurrence of the key is not followed by "=".
QString ValorLineaComando(const QString& clave);
// A bare file name is taken from the application folder.
QString RutaIni(const QString& archivo);
// One key; the default when the file or key is missing or the value is empty.
QString LeerIniBar(const QString& archivo, const QString& seccion, const QString& clave,
                   const QString& defecto);
// The section's "Styles" code when it is 0..99, else -1. A code too large for an Integer raises
// error 6.
int LeerValorStyles(const QString& archivo, const QString& seccion);
// The first section whose name ends in "STYLES" (any case), as written; empty when none.
QString BuscarSeccionStyles(const QString& archivo);
// The section that holds the user's style code; the first "...STYLES" section when no named one
// holds a valid code; empty when there is none.
QString SeccionStyles(const QString& archivo, const QString& usuario, const QString& base);
// The bar's style number 1..5; blank names are taken from the environment and the command line.
int EstiloBarDesdeIni(const QString& usuario, const QString& base);
// 0 -> 1, 2 -> 3, 3 -> 4, 4 -> 5, anything else -> 2.
int MapearEstilo(int codigo);

// The external library's reading of the user's own style section. Tests replace it (an empty
// function restores the library) to stand for a library that is missing or fails.
using LectorEstiloBiblioteca = std::function<QString(const QString& archivo, const QString& seccion,
                                                     const QString& clave, const QString& defecto)>;
void SetLectorEstiloBiblioteca(LectorEstiloBiblioteca lector);
