#pragma once

#include <QString>

namespace vb {

// VB's Environ(name). Names are matched without regard to case, as on Windows.
// Windows names that Linux lacks fall back: USERNAME to USER (then the account name),
// COMPUTERNAME to the host name, TEMP and TMP to the user's temporary folder.
// An unknown variable gives "".
QString Environ(const QString& name);

// The user's own temporary folder: TMPDIR when set, else "vq-<uid>" under `base`, made and kept
// readable by its owner only. When another user holds that name (or it is a link or a file), a
// fresh private folder beside it serves the rest of the run. "" only when none can be made.
QString UserTempFolder(const QString& base = QStringLiteral("/tmp"));

// Test overrides; an override (even "") wins over the process environment and the fallbacks.
void SetEnviron(const QString& name, const QString& value);
void ClearEnvironOverrides();

class ScopedEnviron {
public:
    ScopedEnviron(const QString& name, const QString& value);
    ~ScopedEnviron();
    ScopedEnviron(const ScopedEnviron&) = delete;
    ScopedEnviron& operator=(const ScopedEnviron&) = delete;

private:
    QString name_;
    bool hadOverride_;
    QString saved_;
};

}  // namespace vb
