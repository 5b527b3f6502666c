#pragma once

#include <QByteArray>
#include <QString>

namespace vb {

// Paths as the program stores them ("\" separators, Windows case rules) turned into a
// path on this file system: "\" becomes "/", and every component that does not exist
// as written is matched without regard to case inside its folder. Components that match
// nothing are kept as given, so new files get the name as written. A drive prefix such
// as "C:" is not special: it is just a component.
QString ResolvePath(const QString& vbPath);

bool FileExists(const QString& path);  // an existing regular file (not a folder)
bool FolderExists(const QString& path);
qint64 FileLen(const QString& path);  // error 53 when missing
void Kill(const QString& path);       // error 53 when missing, 75 when it cannot be removed
void Name(const QString& oldPath, const QString& newPath);  // VB's Name ... As: 53, 58, 75, 76

// Whole-file reads: error 53 when missing, 75 when the path cannot be read (a folder, no rights).
QByteArray ReadAllBytes(const QString& path);
QString ReadAllText(const QString& path);  // Windows-1252

// Raises the error VB gives when a path cannot be opened: 52 empty name, 76 missing folder,
// 53 missing file (when it had to exist), 75 otherwise.
[[noreturn]] void RaiseOpenError(const QString& resolvedPath, bool mustExist, const QString& source);

}  // namespace vb
