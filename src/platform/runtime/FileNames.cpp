/*
 * Maps VB paths, with backslashes and any letter case, onto the real file system, and builds the
 * file statements and whole-file readers on top of that. Every function that takes a VB path sends
 * it through ResolvePath first and then works on the result. Failures become VB errors through
 * Raise, and RaiseOpenError picks the error that fits a failed open.
 */
#include "FileNames.h"

#include "Cp1252.h"
#include "VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vb {

namespace {
constexpr long kFileAlreadyExists = 58;

// The entry of `folder` equal to `name` without regard to case ("" when none).
QString findIgnoringCase(const QString& folder, const QString& name) {
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // Hidden and system entries are listed too, so dot files can be matched. Sorting by name
    // settles which entry wins when several differ only in case.
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
    return {};
}
}  // namespace

// Walks the path one component at a time, replacing each with the spelling found on disk. With a
// folder "data" on disk, "DATA\New.txt" becomes "data/New.txt" even when the file doesn't exist
// yet, so the result also serves for creating files.
QString ResolvePath(const QString& vbPath) {
    QString path = vbPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty()) return path;

    const bool absolute = path.startsWith(QLatin1Char('/'));
    const bool trailingSlash = path.size() > 1 && path.endsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    bool lookup = true;  // stops at the first component that does not exist
    for (const QString& part : parts) {
        QString name = part;
        if (lookup && part != QLatin1String(".") && part != QLatin1String("..")) {
            // An exact match wins and saves listing the folder; current already ends in a slash
            // here, or is empty for a relative path.
            const QString exact = current + part;
            if (!QFileInfo::exists(exact)) {
                const QString found = findIgnoringCase(current, part);
                if (found.isEmpty())
                    lookup = false;
                else
                    name = found;
            }
        }
        current += name + QLatin1Char('/');
    }
    // The loop leaves a slash after the last component; it stays only if the caller wrote one, or
    // for the root.
    if (!current.isEmpty() && current != QLatin1String("/") && !trailingSlash) current.chop(1);
    return current;
}

bool FileExists(const QString& path) {
    if (path.trimmed().isEmpty()) return false;
    return QFileInfo(ResolvePath(path)).isFile();
}

bool FolderExists(const QString& path) {
    if (path.trimmed().isEmpty()) return false;
    return QFileInfo(ResolvePath(path)).isDir();
}

// Call it only after an open has failed: it inspects the path to choose an error and ends by
// raising path/file access when nothing more exact applies. A missing folder is reported ahead of
// a missing file, and a missing file counts only when mustExist is set.
void RaiseOpenError(const QString& resolvedPath, bool mustExist, const QString& source) {
    if (resolvedPath.isEmpty()) Raise(err::BadFileNameOrNumber, source);
    const QFileInfo info(resolvedPath);
    if (!info.exists()) {
        if (!QFileInfo(info.absolutePath()).isDir()) Raise(err::PathNotFound, source);
        if (mustExist) Raise(err::FileNotFound, source);
    }
    Raise(err::PathFileAccess, source);
}

qint64 FileLen(const QString& path) {
    const QFileInfo info(ResolvePath(path));
    if (!info.isFile()) Raise(err::FileNotFound, QStringLiteral("FileLen"));
    return info.size();
}

void Kill(const QString& path) {
    const QString resolved = ResolvePath(path);
    // A folder is reported as file not found, the same as a missing name.
    if (!QFileInfo(resolved).isFile()) Raise(err::FileNotFound, QStringLiteral("Kill"));
    if (!QFile::remove(resolved)) Raise(err::PathFileAccess, QStringLiteral("Kill"));
}

void Name(const QString& oldPath, const QString& newPath) {
    const QString from = ResolvePath(oldPath);
    const QString to = ResolvePath(newPath);
    // Accepts folders as well as files, since it asks only whether the entry exists.
    if (from.isEmpty() || !QFileInfo::exists(from)) Raise(err::FileNotFound, QStringLiteral("Name"));
    if (to.isEmpty()) Raise(err::BadFileNameOrNumber, QStringLiteral("Name"));
    // The target was resolved without regard to case, so an entry that differs only in case also
    // counts as existing.
    if (QFileInfo::exists(to))
        Raise(kFileAlreadyExists, QStringLiteral("Name"), QStringLiteral("El archivo ya existe"));
    if (!QFileInfo(QFileInfo(to).absolutePath()).isDir()) Raise(err::PathNotFound, QStringLiteral("Name"));
    if (!QFile::rename(from, to)) Raise(err::PathFileAccess, QStringLiteral("Name"));
}

QByteArray ReadAllBytes(const QString& path) {
    const QString resolved = ResolvePath(path);
    QFile f(resolved);
    // A folder goes straight to RaiseOpenError and, since it exists, ends as a path/file access
    // error.
    if (QFileInfo(resolved).isDir() || !f.open(QIODevice::ReadOnly))
        RaiseOpenError(resolved, true, QStringLiteral("ReadAllBytes"));
    return f.readAll();
}

QString ReadAllText(const QString& path) {
    return FromCp1252(ReadAllBytes(path));
}

}  // namespace vb
