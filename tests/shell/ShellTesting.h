#pragma once

#include "DemoFixture.h"
#include "Launcher.h"
#include "TempFolder.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace vqtest {

// Records what the program asks the desktop to start; nothing is started. `answer` is the id
// handed back (0: the start failed).
class FakeLauncher {
public:
    explicit FakeLauncher(qint64 answer = 4242);
    const std::vector<vb::LaunchRequest>& requests() const { return requests_; }
    void SetAnswer(qint64 answer) { answer_ = answer; }

private:
    std::vector<vb::LaunchRequest> requests_;
    qint64 answer_;
    vb::ScopedLauncher scope_;
};

// The search path for programs replaced by one folder for the test's lifetime, so no browser or
// program installed on the machine is found.
class ScopedSearchPath {
public:
    explicit ScopedSearchPath(const QString& folder);
    ~ScopedSearchPath();
    ScopedSearchPath(const ScopedSearchPath&) = delete;
    ScopedSearchPath& operator=(const ScopedSearchPath&) = delete;

private:
    QByteArray saved_;
};

// An executable file (a shell script that does nothing) at `path`.
void CreateProgram(const QString& path);

// The demo database copied into a fresh folder, with DbPrincipal opened on the copy as the
// suite's login (the database name as user and password). DbPrincipal is released afterwards.
class DemoShellTest : public DemoDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;
    QString CopyFolder() const { return copy_.path(); }
    // A value of the copy, read back without the program's classes.
    QString ScalarText(const QString& sql) const;
    void ExecRaw(const QString& sql) const;

private:
    TempFolder copy_;
};

}  // namespace vqtest
