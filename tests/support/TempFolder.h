#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace vqtest {

// A fresh folder removed at the end of the test.
class TempFolder {
public:
    TempFolder() : dir_(QDir::tempPath() + QStringLiteral("/vqtest-XXXXXX")) {}
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

}  // namespace vqtest
