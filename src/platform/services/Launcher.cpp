/*
 * Starts programs and opens documents or addresses in the manner of ShellExecute and Shell. Both
 * work out what the name refers to, fill a LaunchRequest and pass it to the one installed
 * launcher, which answers with a process id or 0. ShellExecute reports problems as return codes,
 * whereas Shell raises VB errors. SetLauncher swaps the launcher for the whole process, and
 * ScopedLauncher does so for the length of a scope.
 */
#include "Launcher.h"

#include "FileNames.h"
#include "VbError.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace vb {

namespace {

// The desktop's opener answers within moments whether it found a program for the document; its
// complaints are for us to judge, not for the program's own error output. One that keeps running
// is running the program itself, and is left to it (without a parent, so the program's end
// neither kills it nor complains about it).
qint64 openDocument(const QString& target) {
    auto* opener = new QProcess;
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    opener->start(QStringLiteral("xdg-open"), {target});
    // Fails when xdg-open is missing or cannot be run.
    if (!opener->waitForStarted(5000)) {
        delete opener;
        return 0;
    }
    // Read before waiting for the end, because QProcess reports 0 once the process has finished.
    const qint64 pid = opener->processId();
    // Exit code 0 within two seconds is success and any other end is failure. An opener still
    // running after that counts as success.
    if (opener->waitForFinished(2000)) {
        const bool ok = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
        delete opener;
        // 0 means failure to callers, so a success without a usable id is reported as 1.
        return ok ? (pid > 0 ? pid : 1) : 0;
    }
    // The object must outlive this call while its process runs, so it deletes itself when the
    // process ends.
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    return pid > 0 ? pid : 1;
}

qint64 realLauncher(const LaunchRequest& request) {
    if (request.action == LaunchRequest::Action::OpenDocument) return openDocument(request.target);
    qint64 pid = 0;
    const bool started =
        QProcess::startDetached(request.target, request.arguments, request.workingFolder, &pid);
    return started ? (pid > 0 ? pid : 1) : 0;
}

// Holds the single launcher of the process, created on first use. It is returned by reference so
// that SetLauncher can replace it in place.
Launcher& currentLauncher() {
    static Launcher launcher = realLauncher;
    return launcher;
}

qint64 launch(const LaunchRequest& request) {
    return currentLauncher()(request);
}

QString unquoted(const QString& text) {
    QString t = text.trimmed();
    // The length test keeps a lone quote from being taken as both the opening and the closing one.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        t = t.mid(1, t.size() - 2);
    return t;
}

// "http:", "mailto:", ... but not a drive letter such as "C:".
bool isAddress(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch() || text.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

bool hasFolder(const QString& name) {
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
}

// A bare program name on the search path; Windows names keep working without their ".exe".
QString findOnPath(const QString& name) {
    // Names with a separator are left to the path rules and not searched for.
    if (name.isEmpty() || hasFolder(name)) return {};
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty() && name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        found = QStandardPaths::findExecutable(name.chopped(4));
    return found;
}

// Joins a name to a folder with either kind of separator: "/srv/docs" and "a\b.txt" give
// "/srv/docs/a/b.txt", which ResolvePath then resolves. A name starting with a separator ignores
// the folder, and without a folder the relative name goes to ResolvePath as it is.
QString resolveIn(const QString& folder, const QString& name) {
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.startsWith(QLatin1Char('/')) && !folder.trimmed().isEmpty()) {
        QString base = folder.trimmed();
        base.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
        path = base + path;
    }
    return ResolvePath(path);
}

bool isProgram(const QFileInfo& info) {
    // The isFile test matters because folders usually carry the execute permission as well.
    return info.isFile() && info.isExecutable();
}

}  // namespace

Launcher SetLauncher(Launcher launcher) {
    // A copy, taken before the assignment below overwrites the shared launcher.
    Launcher previous = currentLauncher();
    currentLauncher() = launcher ? std::move(launcher) : Launcher(realLauncher);
    return previous;
}

ScopedLauncher::ScopedLauncher(Launcher launcher) : saved_(SetLauncher(std::move(launcher))) {}

// Puts back whatever was installed when the scope began, so nested scopes restore correctly when
// they end in reverse order.
ScopedLauncher::~ScopedLauncher() {
    SetLauncher(std::move(saved_));
}

long ShellExecute(long /*hwnd*/, const QString& operation, const QString& file, const QString& parameters,
                  const QString& directory, int showCmd) {
    const QString verb = operation.trimmed().toLower();
    if (!verb.isEmpty() && verb != QLatin1String("open") && verb != QLatin1String("explore"))
        return SE_ERR_NOASSOC;
    const QString name = unquoted(file);
    if (name.isEmpty()) return SE_ERR_FNF;

    LaunchRequest request;
    request.windowStyle = showCmd;
    if (isAddress(name)) {
        request.target = name.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
                             ? QStringLiteral("http://") + name
                             : name;
        return launch(request) ? SE_SUCCESS : SE_ERR_NOASSOC;
    }

    const QString path = resolveIn(directory, name);
    const QFileInfo info(path);
    QString program;
    // Something that exists at the resolved path wins over the search path. If it is not an
    // executable file, program stays empty and it is opened as a document; this covers folders
    // too.
    if (info.exists()) {
        if (isProgram(info)) program = info.absoluteFilePath();
    } else {
        program = findOnPath(name);
        // The answer depends on the containing folder: if that exists only the file is missing,
        // otherwise the path is.
        if (program.isEmpty()) return QFileInfo(info.absolutePath()).isDir() ? SE_ERR_FNF : SE_ERR_PNF;
    }

    if (program.isEmpty()) {
        request.target = info.absoluteFilePath();
        return launch(request) ? SE_SUCCESS : SE_ERR_NOASSOC;
    }
    request.action = LaunchRequest::Action::StartProgram;
    request.target = program;
    // Double quotes group words here: -p "a b" yields the two arguments -p and a b.
    request.arguments = QProcess::splitCommand(parameters);
    if (!directory.trimmed().isEmpty()) request.workingFolder = resolveIn({}, directory.trimmed());
    return launch(request) ? SE_SUCCESS : SE_ERR_ACCESSDENIED;
}

// Splits off the first word as the program, so a program path with spaces has to be quoted in the
// command line.
long Shell(const QString& pathName, int windowStyle) {
    QStringList parts = QProcess::splitCommand(pathName);
    if (parts.isEmpty()) Raise(err::InvalidCall, QStringLiteral("Shell"));
    const QString name = parts.takeFirst();
    return Shell(name, parts, windowStyle);
}

long Shell(const QString& programName, const QStringList& arguments, int windowStyle) {
    const QString source = QStringLiteral("Shell");
    const QString name = programName.trimmed();
    if (name.isEmpty()) Raise(err::InvalidCall, source);

    QString program;
    if (hasFolder(name)) {
        // A name with a folder is looked up only there, without trying the search path.
        QFileInfo info(ResolvePath(name));
        // Windows names keep working without their ".exe".
        if (!info.exists() && name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
            info = QFileInfo(ResolvePath(name.chopped(4)));
        // Existence is tested before permission, so a missing file gives error 53 and one without
        // execute permission gives 70.
        if (!info.isFile()) Raise(err::FileNotFound, source);
        if (!info.isExecutable()) Raise(err::PermissionDenied, source);
        program = info.absoluteFilePath();
    } else {
        // For a bare name the search path comes first and the local file second, the reverse of
        // ShellExecute.
        program = findOnPath(name);
        if (program.isEmpty()) {
            const QFileInfo local(ResolvePath(name));
            if (!local.isFile()) Raise(err::FileNotFound, source);
            if (!local.isExecutable()) Raise(err::PermissionDenied, source);
            program = local.absoluteFilePath();
        }
    }

    LaunchRequest request;
    request.action = LaunchRequest::Action::StartProgram;
    request.target = program;
    request.arguments = arguments;
    request.windowStyle = windowStyle;
    const qint64 id = launch(request);
    // A launcher answers 0 when nothing started, and callers of Shell must not receive that as a
    // task id.
    if (id <= 0) Raise(err::PermissionDenied, source);
    return long(id);
}

}  // namespace vb
