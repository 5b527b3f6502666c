/*
 * Checks the services a converted program expects from its runtime: the App object, environment
 * lookups by Windows names, a private temporary folder and DoEvents. Nearly all of it rests on
 * state shared by the process, so the tests change it through scoped guards or reset it before
 * they end. Events are timed with a fake clock that the test moves by hand, which makes the
 * interval limits exact.
 */
#include "App.h"
#include "Environ.h"
#include "Events.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimer>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Restores one process variable at the end of a test.
class ScopedProcessVariable {
public:
    // The old state is taken in the initialisers, before the body changes it. A null value unsets
    // the variable, while "" sets it to empty.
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
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* name_;
    // Needed beside saved_, because qgetenv gives an empty array both for an unset variable and
    // for an empty one.
    bool had_;
    QByteArray saved_;
};

// A real folder (not a link) of the user's, closed to everyone else.
bool soloDelUsuario(const QString& carpeta) {
    // lstat does not follow links, so a link fails the folder test even when its target would
    // pass. The mask 077 covers group and others: 0700 passes, 0750 leaves 050 and fails.
    struct stat info {};
    return ::lstat(QFile::encodeName(carpeta).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

TEST(App, DescribesTheRunningExecutableUnlessTheEnvironmentNamesAnother) {
    {
        ScopedProcessVariable path("VQ_APP_PATH", nullptr);
        ScopedProcessVariable exe("VQ_APP_EXENAME", nullptr);
        // The reset comes after the variables are changed, so that App() describes the program
        // from their new values.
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
        // The slash that ends the variable's value is dropped.
        EXPECT_EQ(vb::App().Path, QStringLiteral("/srv/vexa"));
        EXPECT_EQ(vb::App().EXEName, QStringLiteral("VQ451MK"));
        EXPECT_EQ(vb::App().Title, QStringLiteral("VQ451MK"));
    }
    // Runs once the guards have restored the variables, so later tests do not inherit the invented
    // path.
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
    // The value set before the scope is back, so the earlier object was restored and not built
    // anew: a fresh one has an empty HelpFile.
    EXPECT_EQ(vb::App().HelpFile, QStringLiteral("/app/htmlhelp/vexatvplus.chm"));
    vb::ResetApp();
}

TEST(Environ, WindowsNamesFallBackToTheirLinuxCounterparts) {
    // USERNAME is guarded again further down. Guards are destroyed in reverse order, so this one
    // goes last and puts back the value from before the test.
    ScopedProcessVariable username("USERNAME", nullptr);
    ScopedProcessVariable user("USER", "ana");
    ScopedProcessVariable computer("COMPUTERNAME", nullptr);
    ScopedProcessVariable temp("TEMP", nullptr);
    ScopedProcessVariable tmp("TMP", nullptr);
    ScopedProcessVariable tmpdir("TMPDIR", nullptr);
    ScopedProcessVariable mine("VQ_PRUEBA", "valor");

    EXPECT_EQ(vb::Environ("USERNAME"), QStringLiteral("ana"));
    EXPECT_EQ(vb::Environ("ComputerName"), QSysInfo::machineHostName());
    // The user number keeps apart the folders of users who share /tmp.
    const QString propia = QStringLiteral("/tmp/vq-%1").arg(geteuid());
    EXPECT_EQ(vb::Environ("TEMP"), propia);
    EXPECT_EQ(vb::Environ("tmp"), propia);
    EXPECT_EQ(vb::Environ("vq_prueba"), QStringLiteral("valor")) << "names ignore case";
    EXPECT_EQ(vb::Environ("VQ_NO_EXISTE"), QString());

    // A variable that is set wins over the fallback.
    ScopedProcessVariable realUser("USERNAME", "ANA.GOMEZ");
    EXPECT_EQ(vb::Environ("USERNAME"), QStringLiteral("ANA.GOMEZ"));
}

// The temporary folder holds the error log and exported workbooks: it is the user's alone.
TEST(Environ, TheTemporaryFolderIsTheUsersOwn) {
    const QString nombre = QStringLiteral("vq-%1").arg(geteuid());
    {
        ScopedProcessVariable tmpdir("TMPDIR", "/var/tmp/ana");
        // TMPDIR is returned as it stands, with no folder of the user's own added below it.
        EXPECT_EQ(vb::UserTempFolder(), QStringLiteral("/var/tmp/ana"));
    }
    ScopedProcessVariable tmpdir("TMPDIR", nullptr);
    {
        const QString propia = vb::UserTempFolder();
        EXPECT_EQ(propia, QStringLiteral("/tmp/") + nombre);
        EXPECT_TRUE(soloDelUsuario(propia));
    }
    {
        // A folder of ours left open to others is closed.
        vqtest::TempFolder base;
        const QString propia = base.file(nombre);
        ASSERT_TRUE(QDir().mkdir(propia));
        // The mode is set separately because mkdir's result depends on the process umask.
        ASSERT_EQ(::chmod(QFile::encodeName(propia).constData(), 0777), 0);
        EXPECT_EQ(vb::UserTempFolder(base.path()), propia);
        EXPECT_TRUE(soloDelUsuario(propia));
    }

    // Whatever someone else left under the name is not used: a private folder beside it serves the run.
    struct Caso {
        const char* que;
        // Puts the obstacle under the given name, and returns false when the process may not
        // create it.
        std::function<bool(const QString& nombre, const QString& otro)> dejar;
    };
    const Caso casos[] = {
        {"a link to another user's folder",
         [](const QString& n, const QString& otro) { return QFile::link(otro, n); }},
        {"a file", [](const QString& n, const QString&) { return QFile(n).open(QIODevice::WriteOnly); }},
        {"another user's folder",
         [](const QString& n, const QString&) {
             // Mode 0777 leaves the folder writable for this user, so being able to write there
             // cannot count as owning it.
             return QDir().mkdir(n) && ::chmod(QFile::encodeName(n).constData(), 0777) == 0 &&
                    ::chown(QFile::encodeName(n).constData(), 65534, 65534) == 0;
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        vqtest::TempFolder base;
        vqtest::TempFolder otro;
        const QString tomado = base.file(nombre);
        if (!c.dejar(tomado, otro.path())) {
            // Failing to prepare a case is accepted from an ordinary user only; for root, who can
            // prepare them all, it is a failure.
            ASSERT_NE(geteuid(), 0u);
            continue;  // only the administrator can give a folder to another user
        }
        const QString propia = vb::UserTempFolder(base.path());
        // For user 1000 the taken name is vq-1000 and the replacement starts with vq-1000-, in the
        // same base folder.
        EXPECT_TRUE(propia.startsWith(tomado + QLatin1Char('-'))) << propia.toStdString();
        EXPECT_TRUE(soloDelUsuario(propia));
        EXPECT_EQ(vb::UserTempFolder(base.path()), propia) << "one folder for the whole run";
        // Matters for the link case: nothing may have been created through it in the folder it
        // points to.
        EXPECT_TRUE(QDir(otro.path()).isEmpty());
    }
}

TEST(Environ, OverridesWinEvenWhenEmpty) {
    ScopedProcessVariable tmp("TMP", "/var/tmp");
    {
        // An empty override is an answer in itself: TEMP must not go on to TMP or the user's
        // folder. The different case of the name also shows that overrides ignore it.
        vb::ScopedEnviron temp("Temp", "");
        vb::ScopedEnviron computer("COMPUTERNAME", "PC01");
        EXPECT_EQ(vb::Environ("TEMP"), QString());
        EXPECT_EQ(vb::Environ("computername"), QStringLiteral("PC01"));
        EXPECT_EQ(vb::Environ("TMP"), QStringLiteral("/var/tmp"));
    }
    // With the overrides gone, the expected value follows the same fallback, so the check holds
    // whether or not the machine defines COMPUTERNAME.
    EXPECT_EQ(vb::Environ("COMPUTERNAME"), qEnvironmentVariable("COMPUTERNAME", QSysInfo::machineHostName()));
}

namespace {
// The clock is passed as a plain function, which cannot capture anything, so its time lives here.
std::int64_t g_fakeMs = 0;
std::int64_t fakeClock() {
    return g_fakeMs;
}
}  // namespace

TEST(DoEvents, DoesNothingWithoutAnApplication) {
    // A precondition: with an application alive, the two calls below would prove nothing.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    vb::DoEvents();
    vb::ForceDoEvents();
}

TEST(DoEvents, RunsPendingEventsAtMostOncePerInterval) {
    // QCoreApplication keeps using argc and argv, so they are declared before it and outlive it.
    int argc = 1;
    char name[] = "runtime_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    vb::SetDoEventsClock(&fakeClock);
    g_fakeMs = 1000;

    int delivered = 0;
    // A zero timer fires in the next pass over the events, so the counter tells whether a call ran
    // one.
    auto post = [&] { QTimer::singleShot(0, &app, [&] { ++delivered; }); };

    post();
    vb::DoEvents();
    EXPECT_EQ(delivered, 1) << "the first call runs a pass";

    post();
    g_fakeMs += vb::kDoEventsIntervalMs - 1;
    vb::DoEvents();
    EXPECT_EQ(delivered, 1) << "too soon after the last pass";

    // Nothing new is posted: the event held back above is delivered once exactly the full interval
    // has gone by.
    g_fakeMs += 1;
    vb::DoEvents();
    EXPECT_EQ(delivered, 2);

    post();
    vb::ForceDoEvents();
    EXPECT_EQ(delivered, 3) << "a forced pass ignores the interval";

    post();
    vb::Sleep(1);
    EXPECT_EQ(delivered, 3) << "Sleep processes no events";

    // After a blocking wait: a quick one leaves the event still waiting since Sleep for later, a
    // long one lets it through.
    g_fakeMs += 1000;
    // The same start serves both calls: one millisecond short of kLongWaitMs counts as quick, and
    // reaching it counts as long. The event posted before Sleep is the one finally delivered.
    const std::int64_t inicio = vb::DoEventsClockMs();
    g_fakeMs += vb::kLongWaitMs - 1;
    vb::DoEventsAfterWait(inicio);
    EXPECT_EQ(delivered, 3) << "a quick read runs no pass";
    g_fakeMs += 1;
    vb::DoEventsAfterWait(inicio);
    EXPECT_EQ(delivered, 4) << "a long read answers what waited";

    // The clock setting outlives the test; left in place, the fake one would stop time for later
    // DoEvents calls.
    vb::SetDoEventsClock(nullptr);
}
