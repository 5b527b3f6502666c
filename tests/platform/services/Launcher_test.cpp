/*
 * Checks how ShellExecute and Shell turn a name or a command line into a LaunchRequest, and what
 * comes back when they can't. A Recorder installs itself as the launcher, so requests land in its
 * list instead of starting something, and its fixed answer plays the process id. The files are
 * real ones in a temporary folder, because the lookup goes to the disk. ShellExecute reports a
 * failure through its return code, Shell by throwing a VbError. The Recorder must exist before the
 * call under test.
 */
#include "Launcher.h"
#include "TempFolder.h"
#include "VbError.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QStandardPaths>
#include <vector>

namespace {

using vb::LaunchRequest;
using Action = vb::LaunchRequest::Action;

// Records what would have been started; answers with a fixed process id (0: the start fails).
struct Recorder {
    // The callback holds this, so a Recorder has to stay where it was built while it is installed.
    explicit Recorder(qint64 answer = 4242)
        : scope([this, answer](const LaunchRequest& r) {
              requests.push_back(r);
              return answer;
          }) {}
    // Declared before scope so that it is built first and destroyed last: the callback has a live
    // list for as long as it is installed.
    std::vector<LaunchRequest> requests;
    vb::ScopedLauncher scope;
};

// The owner's execute bit is what makes a file a program in these tests; without it the file
// counts as a document. A failed ASSERT_TRUE leaves this helper, not the test that called it.
void WriteFile(const QString& path, bool executable) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

TEST(ShellExecute, AddressesGoToTheDefaultProgram) {
    struct Case {
        const char* file;
        const char* target;
    };
    const Case cases[] = {
        {"https://portal.example/consume?t=1", "https://portal.example/consume?t=1"},
        {"  \"mailto:ana@example.com\" ", "mailto:ana@example.com"},
        {"www.example.com", "http://www.example.com"},
    };
    for (const Case& c : cases) {
        Recorder rec;
        EXPECT_EQ(vb::ShellExecute(0, "open", c.file, {}, {}, vb::SW_SHOWNORMAL), vb::SE_SUCCESS) << c.file;
        // Stops the test here on a wrong count, since the next lines index the first request.
        ASSERT_EQ(rec.requests.size(), 1u) << c.file;
        EXPECT_EQ(rec.requests[0].action, Action::OpenDocument);
        EXPECT_EQ(rec.requests[0].target, QString::fromUtf8(c.target));
        EXPECT_EQ(rec.requests[0].windowStyle, vb::SW_SHOWNORMAL);
    }
}

TEST(ShellExecute, DocumentsAreFoundWithWindowsNameRules) {
    vqtest::TempFolder dir;
    WriteFile(dir.file("Mi Informe.txt"), false);
    Recorder rec;
    // Quoted because of the blank, written in another case and relative to the given folder.
    EXPECT_EQ(vb::ShellExecute(0, {}, "\"MI INFORME.TXT\"", {}, dir.path(), vb::SW_SHOWMINIMIZED),
              vb::SE_SUCCESS);
    // A full path with "\" separators and no folder argument.
    QString windowsPath = dir.file("mi informe.txt");
    windowsPath.replace('/', '\\');
    EXPECT_EQ(vb::ShellExecute(0, "open", windowsPath, {}, {}, vb::SW_SHOWNORMAL), vb::SE_SUCCESS);
    ASSERT_EQ(rec.requests.size(), 2u);
    // Both spellings must lead to the name as it stands on disk; where file names are
    // case-sensitive, the text as typed would open nothing.
    for (const LaunchRequest& r : rec.requests) {
        EXPECT_EQ(r.action, Action::OpenDocument);
        EXPECT_EQ(r.target, dir.file("Mi Informe.txt"));
    }
}

TEST(ShellExecute, ProgramsStartWithTheirParametersAndFolder) {
    vqtest::TempFolder dir;
    WriteFile(dir.file("ODBC.exe"), true);
    Recorder rec;
    // Parameters are split at blanks and not at semicolons; quotes hold "dos partes" together and
    // are then dropped, which leaves two arguments.
    EXPECT_EQ(vb::ShellExecute(0, "open", dir.file("odbc.exe"), "Server=srv01;DB=ventas; \"dos partes\"",
                               dir.path(), vb::SW_SHOWMINNOACTIVE),
              vb::SE_SUCCESS);
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0].action, Action::StartProgram);
    EXPECT_EQ(rec.requests[0].target, dir.file("ODBC.exe"));
    EXPECT_EQ(rec.requests[0].arguments, (QStringList{"Server=srv01;DB=ventas;", "dos partes"}));
    EXPECT_EQ(rec.requests[0].workingFolder, dir.path());
}

TEST(ShellExecute, FailuresAnswerTheShellCodesAndStartNothing) {
    vqtest::TempFolder dir;
    WriteFile(dir.file("datos.txt"), false);
    WriteFile(dir.file("prog"), true);
    {
        Recorder rec;
        // A missing file in an existing folder gives FNF, a missing folder gives PNF. Blank text
        // counts as a file not found, and "print" is refused although the document exists.
        EXPECT_EQ(vb::ShellExecute(0, "open", dir.file("falta.txt"), {}, {}, 1), vb::SE_ERR_FNF);
        EXPECT_EQ(vb::ShellExecute(0, "open", dir.file("no/existe/falta.txt"), {}, {}, 1), vb::SE_ERR_PNF);
        EXPECT_EQ(vb::ShellExecute(0, "open", "  ", {}, {}, 1), vb::SE_ERR_FNF);
        EXPECT_EQ(vb::ShellExecute(0, "print", dir.file("datos.txt"), {}, {}, 1), vb::SE_ERR_NOASSOC);
        EXPECT_TRUE(rec.requests.empty());
    }
    {
        // An answer of 0 means the start failed. The three requests still reach the launcher, but
        // a document or an address then reports NOASSOC and a program ACCESSDENIED.
        Recorder refusing(0);
        EXPECT_EQ(vb::ShellExecute(0, "open", dir.file("datos.txt"), {}, {}, 1), vb::SE_ERR_NOASSOC);
        EXPECT_EQ(vb::ShellExecute(0, "open", "https://example.com", {}, {}, 1), vb::SE_ERR_NOASSOC);
        EXPECT_EQ(vb::ShellExecute(0, "open", dir.file("prog"), {}, {}, 1), vb::SE_ERR_ACCESSDENIED);
        EXPECT_EQ(refusing.requests.size(), 3u);
    }
}

TEST(Shell, StartsTheCommandLineAndReturnsTheTaskId) {
    vqtest::TempFolder dir;
    WriteFile(dir.file("Ventas"), true);
    Recorder rec(777);
    QString windowsPath = dir.file("VENTAS");
    windowsPath.replace('/', '\\');
    // The first word is the program and the rest is split at blanks, so the lone ";" becomes an
    // argument of its own. The launcher's answer, 777, comes back as the task id.
    EXPECT_EQ(vb::Shell(windowsPath + " ; @server=srv01; @dbname=ventas;", 1), 777);
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0].action, Action::StartProgram);
    EXPECT_EQ(rec.requests[0].target, dir.file("Ventas"));
    EXPECT_EQ(rec.requests[0].arguments, (QStringList{";", "@server=srv01;", "@dbname=ventas;"}));
    EXPECT_EQ(rec.requests[0].windowStyle, 1);
}

TEST(Shell, FindsBareNamesOnTheSearchPathWithOrWithoutExe) {
    const QString sh = QStandardPaths::findExecutable("sh");
    ASSERT_FALSE(sh.isEmpty());
    Recorder rec;
    vb::Shell("sh -c true");
    // With no "sh.exe" on the path the name is tried without its extension, and both calls end at
    // the same full path.
    vb::Shell("sh.exe -c true");
    ASSERT_EQ(rec.requests.size(), 2u);
    EXPECT_EQ(rec.requests[0].target, sh);
    EXPECT_EQ(rec.requests[1].target, sh);
    EXPECT_EQ(rec.requests[1].arguments, (QStringList{"-c", "true"}));
}

TEST(Shell, ProgramInAFolderIsFoundWithoutItsExe) {
    vqtest::TempFolder dir;
    WriteFile(dir.file("Ventas"), true);
    Recorder rec;
    // The quotes keep the path in one piece even if the temporary folder has a blank in its name.
    // The match ignores both the case and the ".EXE".
    vb::Shell("\"" + dir.file("VENTAS.EXE") + "\" ; @caja=1;", 1);
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0].target, dir.file("Ventas"));
    EXPECT_EQ(rec.requests[0].arguments, (QStringList{";", "@caja=1;"}));
}

TEST(Shell, ArgumentsAlreadyApartAreHandedOverExactly) {
    vqtest::TempFolder dir;
    WriteFile(dir.file("Ventas"), true);
    Recorder rec;
    // This overload takes a list and neither splits nor unquotes it. The inner quotes, the double
    // blank and the empty argument would not survive the command-line form.
    const QStringList argumentos{" ; @Password=a \"b\"  c;", ""};
    EXPECT_EQ(vb::Shell(dir.file("VENTAS.exe"), argumentos, 1), 4242);
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0].target, dir.file("Ventas"));
    EXPECT_EQ(rec.requests[0].arguments, argumentos);
    EXPECT_THROW(vb::Shell(QStringLiteral("  "), argumentos, 1), vb::VbError);
}

TEST(Shell, RaisesVbErrors) {
    vqtest::TempFolder dir;
    WriteFile(dir.file("texto"), false);
    WriteFile(dir.file("prog"), true);
    struct Case {
        QString command;
        qint64 launcherAnswer;
        long error;
    };
    // The last two rows reach the same error by different ways: "texto" lacks the execute bit,
    // while "prog" has it but the launcher answers 0.
    const Case cases[] = {
        {"   ", 1, vb::err::InvalidCall},
        {dir.file("falta") + " x", 1, vb::err::FileNotFound},
        {"programa-que-no-existe-en-ningun-lado", 1, vb::err::FileNotFound},
        {dir.file("texto"), 1, vb::err::PermissionDenied},
        {dir.file("prog"), 0, vb::err::PermissionDenied},
    };
    for (const Case& c : cases) {
        Recorder rec(c.launcherAnswer);
        try {
            vb::Shell(c.command, 1);
            // Reached when Shell returns without throwing, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.command.toStdString() << " started";
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.Number, c.error) << c.command.toStdString();
        }
    }
}

}  // namespace
