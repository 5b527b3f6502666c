#include "App.h"
#include "Environ.h"
#include "Events.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimer>

namespace {

// Restores one process variable at the end of a test.
class ScopedProcessVariable {
public:
    ScopedProcessVariable(const char* name, const char* value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name)) {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedProcessVariable() {
        if (had_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray saved_;
};

}  // namespace

TEST(App, DescribesTheRunningExecutableUnlessTheEnvironmentNamesAnother) {
    {
        ScopedProcessVariable path("VQ_APP_PATH", nullptr);
        ScopedProcessVariable exe("VQ_APP_EXENAME", nullptr);
        vb::ResetApp();
        const QFileInfo self(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
        EXPECT_EQ(vb::App().Path, self.absolutePath());
        EXPECT_EQ(vb::App().EXEName, QStringLiteral("runtime_tests"));
        EXPECT_EQ(vb::App().Title, vb::App().EXEName);
        EXPECT_TRUE(vb::App().HelpFile.isEmpty());
    }
    {
        ScopedProcessVariable path("VQ_APP_PATH", "/srv/vexa/");
        ScopedProcessVariable exe("VQ_APP_EXENAME", "VQ451MK");
        vb::ResetApp();
        EXPECT_EQ(vb::App().Path, QStringLiteral("/srv/vexa"));
        EXPECT_EQ(vb::App().EXEName, QStringLiteral("VQ451MK"));
        EXPECT_EQ(vb::App().Title, QStringLiteral("VQ451MK"));
    }
    vb::ResetApp();
}

TEST(App, ScopedAppReplacesAndRestoresTheObject) {
    vb::App().HelpFile = QStringLiteral("/app/htmlhelp/vexatvplus.chm");
    {
        vb::AppObject fake;
        fake.Path = QStringLiteral("/tmp/x");
        fake.EXEName = QStringLiteral("ConsultaAsientos");
        fake.Command = QStringLiteral("@server=srv01;@dbname=ventas;");
        vb::ScopedApp scoped(fake);
        EXPECT_EQ(vb::App().EXEName, QStringLiteral("ConsultaAsientos"));
        EXPECT_EQ(vb::App().Command, QStringLiteral("@server=srv01;@dbname=ventas;"));
    }
    EXPECT_EQ(vb::App().HelpFile, QStringLiteral("/app/htmlhelp/vexatvplus.chm"));
    vb::ResetApp();
}

TEST(Environ, WindowsNamesFallBackToTheirLinuxCounterparts) {
    ScopedProcessVariable username("USERNAME", nullptr);
    ScopedProcessVariable user("USER", "ana");
    ScopedProcessVariable computer("COMPUTERNAME", nullptr);
    ScopedProcessVariable temp("TEMP", nullptr);
    ScopedProcessVariable tmp("TMP", nullptr);
    ScopedProcessVariable mine("VQ_PRUEBA", "valor");

    EXPECT_EQ(vb::Environ("USERNAME"), QStringLiteral("ana"));
    EXPECT_EQ(vb::Environ("ComputerName"), QSysInfo::machineHostName());
    EXPECT_EQ(vb::Environ("TEMP"), QDir::tempPath());
    EXPECT_EQ(vb::Environ("tmp"), QDir::tempPath());
    EXPECT_EQ(vb::Environ("vq_prueba"), QStringLiteral("valor")) << "names ignore case";
    EXPECT_EQ(vb::Environ("VQ_NO_EXISTE"), QString());

    // A variable that is set wins over the fallback.
    ScopedProcessVariable realUser("USERNAME", "ANA.GOMEZ");
    EXPECT_EQ(vb::Environ("USERNAME"), QStringLiteral("ANA.GOMEZ"));
}

TEST(Environ, OverridesWinEvenWhenEmpty) {
    ScopedProcessVariable tmp("TMP", "/var/tmp");
    {
        vb::ScopedEnviron temp("Temp", "");
        vb::ScopedEnviron computer("COMPUTERNAME", "PC01");
        EXPECT_EQ(vb::Environ("TEMP"), QString());
        EXPECT_EQ(vb::Environ("computername"), QStringLiteral("PC01"));
        EXPECT_EQ(vb::Environ("TMP"), QStringLiteral("/var/tmp"));
    }
    EXPECT_EQ(vb::Environ("COMPUTERNAME"), qEnvironmentVariable("COMPUTERNAME", QSysInfo::machineHostName()));
}

namespace {
std::int64_t g_fakeMs = 0;
std::int64_t fakeClock() {
    return g_fakeMs;
}
}  // namespace

TEST(DoEvents, DoesNothingWithoutAnApplication) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    vb::DoEvents();
    vb::ForceDoEvents();
}

TEST(DoEvents, RunsPendingEventsAtMostOncePerInterval) {
    int argc = 1;
    char name[] = "runtime_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    vb::SetDoEventsClock(&fakeClock);
    g_fakeMs = 1000;

    int delivered = 0;
    auto post = [&] { QTimer::singleShot(0, &app, [&] { ++delivered; }); };

    post();
    vb::DoEvents();
    EXPECT_EQ(delivered, 1) << "the first call runs a pass";

    post();
    g_fakeMs += vb::kDoEventsIntervalMs - 1;
    vb::DoEvents();
    EXPECT_EQ(delivered, 1) << "too soon after the last pass";

    g_fakeMs += 1;
    vb::DoEvents();
    EXPECT_EQ(delivered, 2);

    post();
    vb::ForceDoEvents();
    EXPECT_EQ(delivered, 3) << "a forced pass ignores the interval";

    post();
    vb::Sleep(1);
    EXPECT_EQ(delivered, 3) << "Sleep processes no events";

    vb::SetDoEventsClock(nullptr);
}
