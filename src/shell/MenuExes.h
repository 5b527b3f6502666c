#pragma once

#include <QString>

// Menu commands that start sibling programs of the suite, the browser, the web portal or the
// local portal on the database server. Forms, in the order they are tried:
//   "shell:" and "msedge [args]", or "msedge [args]": the web portal (ModVexaCore), else Edge;
//   a full path ("shell:" and a path): that program;
//   an address holding kPortalLocal: that address with the database server as host;
//   anything else ("shell:" optional): a program of the application folder.
// A program gets the session's parameter string (it begins with a blank). `parametro` goes into
// its "@ParametroAdicional" item; when it holds a blank, only the text after the first blank goes
// (and comes back that way). `resultado` receives the task id, 1 for a browser or an address, and
// stays as the caller set it (0) when nothing was started; the user is then told so.
void MenuExes(QString& comando, QString& parametro, long& resultado);

// The local portal's address as menu commands write it; its host becomes the database server.
inline const QString kPortalLocal = QStringLiteral("http://localhost:5055/");
inline const QString kHostPortalLocal = QStringLiteral("localhost");

// Starts Edge with the arguments after "msedge "; False when Edge is not installed.
bool AbrirEdge(const QString& comando);

// Where Edge is installed: the Windows folders named by ProgramFiles, ProgramFiles(x86) and
// LocalAppData, then this system's install folder and search path; "" when it is not.
QString RutaEdge();

// Opens a file, program or address with the desktop (a name with blanks is quoted first).
void EjecutarArchivo(const QString& archivo, bool minimizado);

// Opens an address; says so when it is empty or the desktop refused it.
void AbrirURL(const QString& url);
