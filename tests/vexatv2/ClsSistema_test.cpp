/*
 * Checks that ClsSistema takes its names and temporary folder from the environment and opens
 * documents through the launcher. Scoped overrides replace the variables and the launcher while a
 * test runs, so results do not depend on the machine and the launch requests are only recorded.
 */
#include "ClsSistema.h"
#include "Environ.h"
#include "Launcher.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ClsSistema, NamesComeFromTheEnvironment) {
    vb::ScopedEnviron computer("COMPUTERNAME", "PC01");
    vb::ScopedEnviron user("USERNAME", "ana");
    ClsSistema s;
    EXPECT_EQ(s.NombreMaquina(), "PC01");
    EXPECT_EQ(s.UsuarioWindows(), "ana");
}

TEST(ClsSistema, TemporaryFolderTempThenTmpThenTheUsersOwn) {
    ClsSistema s;
    {
        vb::ScopedEnviron temp("TEMP", " /var/tmp/a ");
        vb::ScopedEnviron tmp("TMP", "/var/tmp/b");
        EXPECT_EQ(s.CarpetaTemporal(), "/var/tmp/a");
    }
    {
        vb::ScopedEnviron temp("TEMP", "");
        vb::ScopedEnviron tmp("TMP", "/var/tmp/b");
        EXPECT_EQ(s.CarpetaTemporal(), "/var/tmp/b");
    }
    {
        // A value of blanks counts as not set, so both variables are passed over.
        vb::ScopedEnviron temp("TEMP", "");
        vb::ScopedEnviron tmp("TMP", "  ");
        EXPECT_EQ(s.CarpetaTemporal(), vb::UserTempFolder());
    }
}

TEST(ClsSistema, EjecutarShellOpensThroughTheShell) {
    std::vector<vb::LaunchRequest> requests;
    vb::ScopedLauncher recorder([&](const vb::LaunchRequest& r) {
        requests.push_back(r);
        return qint64(99);
    });
    ClsSistema s;
    // As with ShellExecute, a result above 32 means success. The missing file gives 3 and never
    // reaches the launcher, which is why only one request is recorded. The quotes around the
    // address are removed on the way.
    EXPECT_GT(s.EjecutarShell(0, "", "\"https://www.example.com/ayuda\"", "", "", 6), 32);
    EXPECT_EQ(s.EjecutarShell(0, "", "/no/existe/archivo.pdf", "", "", 1), 3);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, vb::LaunchRequest::Action::OpenDocument);
    EXPECT_EQ(requests[0].target, "https://www.example.com/ayuda");
    EXPECT_EQ(requests[0].windowStyle, 6);
}

}  // namespace
