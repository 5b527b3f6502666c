#include "Environ.h"

#include <QFile>
#include <QHash>
#include <QProcessEnvironment>
#include <QSysInfo>

#include <cstdlib>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vb {

namespace {

QHash<QString, QString>& overrides() {
    static QHash<QString, QString> map;
    return map;
}

QString key(const QString& name) {
    return name.toUpper();
}

// The process variable, exact name first, then any name equal without regard to case.
QString processVariable(const QString& name) {
    if (qEnvironmentVariableIsSet(name.toLocal8Bit().constData()))
        return qEnvironmentVariable(name.toLocal8Bit().constData());
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& k : env.keys())
        if (k.compare(name, Qt::CaseInsensitive) == 0) return env.value(k);
    return {};
}

QString accountName() {
    if (const passwd* pw = getpwuid(geteuid())) return QString::fromLocal8Bit(pw->pw_name);
    return {};
}

// A folder of ours alone: made when missing, a real folder (not a link) owned by us, its mode
// narrowed to the owner when it is wider.
bool ownFolder(const QByteArray& path) {
    ::mkdir(path.constData(), S_IRWXU);
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    // Nobody else can swap a folder we own out of a sticky temporary folder, so the path still names it.
    return (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 || ::chmod(path.constData(), S_IRWXU) == 0;
}

}  // namespace

QString UserTempFolder(const QString& base) {
    if (const QString tmpdir = qEnvironmentVariable("TMPDIR"); !tmpdir.trimmed().isEmpty()) return tmpdir;
    const QByteArray folder = QFile::encodeName(base) + "/vq-" + QByteArray::number(geteuid());
    if (ownFolder(folder)) return QFile::decodeName(folder);
    // The name is taken: one private folder per base for the whole run, so the log stays in one place.
    static QHash<QString, QString> replacements;
    QString& replacement = replacements[base];
    if (replacement.isEmpty()) {
        QByteArray pattern = folder + "-XXXXXX";
        if (::mkdtemp(pattern.data())) replacement = QFile::decodeName(pattern);
    }
    return replacement;
}

QString Environ(const QString& name) {
    const QString k = key(name.trimmed());
    if (k.isEmpty()) return {};
    const auto& map = overrides();
    if (auto it = map.constFind(k); it != map.constEnd()) return *it;

    QString value = processVariable(k);
    if (!value.isEmpty()) return value;
    if (k == QLatin1String("USERNAME")) {
        value = processVariable(QStringLiteral("USER"));
        return value.isEmpty() ? accountName() : value;
    }
    if (k == QLatin1String("COMPUTERNAME")) return QSysInfo::machineHostName();
    if (k == QLatin1String("TEMP") || k == QLatin1String("TMP")) return UserTempFolder();
    return {};
}

void SetEnviron(const QString& name, const QString& value) {
    overrides().insert(key(name), value);
}

void ClearEnvironOverrides() {
    overrides().clear();
}

ScopedEnviron::ScopedEnviron(const QString& name, const QString& value)
    : name_(key(name)), hadOverride_(overrides().contains(name_)), saved_(overrides().value(name_)) {
    SetEnviron(name_, value);
}

ScopedEnviron::~ScopedEnviron() {
    if (hadOverride_)
        overrides().insert(name_, saved_);
    else
        overrides().remove(name_);
}

}  // namespace vb
