#include "Environ.h"

#include <QDir>
#include <QHash>
#include <QProcessEnvironment>
#include <QSysInfo>

#include <pwd.h>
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

}  // namespace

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
    if (k == QLatin1String("TEMP") || k == QLatin1String("TMP")) return QDir::tempPath();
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
