/*
 * Checks that a Workbook leaves its target alone until Save, the mode of the saved file, the order
 * and limits of rows and columns, the column names, and how OpenWorkbook hands a file to the
 * desktop's opener. The tests work on real files in temporary folders and read them back as bytes.
 * The Opener fixture puts a script named xdg-open first on the search path and catches what
 * arrives on error output. The umask, PATH and the error descriptor belong to the whole process,
 * so each is put back after use.
 */
#include "Workbook.h"
#include "Application.h"
#include "ErrorOf.h"
#include "Launcher.h"
#include "TempFolder.h"
#include "VbError.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// A file that can't be opened reads as no bytes, so callers can't tell it from an empty one.
QByteArray Contenido(const QString& archivo) {
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening for writing empties an existing file first; the bytes are flushed when f closes on
// return.
void Escribir(const QString& archivo, const QByteArray& texto) {
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

TEST(Workbook, ReplacesAnExistingFileOnlyWhenSaved) {
    vqtest::TempFolder carpeta;
    const QString archivo = carpeta.file(QStringLiteral("libro.xlsx"));
    Escribir(archivo, "viejo");
    {
        // The block destroys this workbook without a Save, so nothing of it may reach the disk.
        vb::Workbook abandonado(archivo);
        abandonado.WriteText(1, 1, QStringLiteral("nuevo"));
        EXPECT_EQ(Contenido(archivo), QByteArray("viejo"));
    }
    EXPECT_EQ(Contenido(archivo), QByteArray("viejo")) << "an unsaved workbook leaves the old file";
    // Hidden files are listed too, so a temporary file left behind under a dot name would show up.
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("libro.xlsx")})
        << "and nothing beside it";

    vb::Workbook libro(archivo);
    libro.WriteText(1, 1, QStringLiteral("nuevo"));
    libro.WriteNumber(2, 1, 3.5);
    libro.Save();
    // An .xlsx file is a ZIP archive, and those begin with the letters PK.
    EXPECT_TRUE(Contenido(archivo).startsWith("PK"));
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("libro.xlsx")});
}

// Colleagues open exports from a shared folder: a saved workbook gets the mode any new file of the
// user's gets, not the owner-only mode of a temporary file, whether it is new or replaces another.
TEST(Workbook, ASavedWorkbookHasTheModeOfANewFileOfTheUser) {
    struct Caso {
        mode_t umask;
        QFileDevice::Permissions esperado;
    };
    using P = QFileDevice::Permission;
    // Qt reports the rights of the owner and of the current user separately; here they are the
    // same person, so both sets are expected.
    const QFileDevice::Permissions rwDueno = P::ReadOwner | P::WriteOwner | P::ReadUser | P::WriteUser;
    // A new file gets mode 666 less the bits of the umask: 022 leaves 644, 002 leaves 664 and 077
    // leaves 600.
    const Caso casos[] = {{022, rwDueno | P::ReadGroup | P::ReadOther},
                          {002, rwDueno | P::ReadGroup | P::WriteGroup | P::ReadOther},
                          {077, rwDueno}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.umask);
        const mode_t antes = ::umask(c.umask);
        vqtest::TempFolder carpeta;
        const QString nuevo = carpeta.file(QStringLiteral("nuevo.xlsx"));
        const QString viejo = carpeta.file(QStringLiteral("viejo.xlsx"));
        Escribir(viejo, "viejo");
        // The old file starts at 600, so under the first two masks a Save that merely kept its
        // mode would fail the check.
        QFile::setPermissions(viejo, P::ReadOwner | P::WriteOwner);
        for (const QString& archivo : {nuevo, viejo}) {
            vb::Workbook libro(archivo);
            libro.WriteText(1, 1, QStringLiteral("compartido"));
            libro.Save();
            EXPECT_EQ(QFile::permissions(archivo), c.esperado) << archivo.toStdString();
        }
        ::umask(antes);
    }
}

TEST(Workbook, RowsAreWrittenInOrder) {
    vqtest::TempFolder carpeta;
    vb::Workbook libro(carpeta.file(QStringLiteral("orden.xlsx")));
    // Rows can only go forward: once row 3 is begun, row 2 raises 1004, while the columns of row 3
    // may come in any order.
    libro.WriteNumber(3, 2, 1);
    libro.WriteNumber(3, 1, 1);  // any column of the row being written
    EXPECT_EQ(vqtest::ErrorOf([&] { libro.WriteNumber(2, 1, 1); }), 1004);
    EXPECT_EQ(vqtest::ErrorOf([&] { libro.WriteNumber(vb::Workbook::kMaxRows + 1, 1, 1); }), 1004);
    EXPECT_EQ(vqtest::ErrorOf([&] { libro.WriteNumber(4, vb::Workbook::kMaxColumns + 1, 1); }), 1004);
    // Here the constructor itself raises, as the folder does not exist; there is no need to wait
    // for Save.
    EXPECT_EQ(vqtest::ErrorOf([] { vb::Workbook nada(QStringLiteral("/no/existe/libro.xlsx")); }), 1004);
}

TEST(Workbook, ColumnLetters) {
    // The letters have no zero, so Z (26) is followed by AA (27), and two letters run out at 26 +
    // 26 * 26 = 702. Past 16384, the last column of a sheet, and at 0 there is no name.
    const std::pair<int, const char*> casos[] = {{1, "A"},    {26, "Z"},   {27, "AA"},   {52, "AZ"},
                                                 {53, "BA"},  {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"},
                                                 {16385, ""}, {0, ""}};
    for (auto [c, l] : casos) EXPECT_EQ(vb::ColumnLetters(c), QString::fromLatin1(l)) << c;
}

// The desktop's opener stands in as a script on the search path; what it prints to its error
// output must not reach ours, and its failure is reported.
class Opener : public ::testing::Test {
protected:
    void SetUp() override {
        vqtest::EnsureApplication();
        camino_ = qgetenv("PATH");
        // The folder goes in front, so its xdg-open is found before the system's; the rest of the
        // path stays usable.
        qputenv("PATH", QFile::encodeName(carpeta_.path()) + ':' + camino_);
        libro_ = carpeta_.file(QStringLiteral("libro.xlsx"));
        Escribir(libro_, "PK");
    }
    void TearDown() override { qputenv("PATH", camino_); }

    void Opener_(int salida) {
        const QString script = carpeta_.file(QStringLiteral("xdg-open"));
        // arg() fills %1 with the exit code, while $1 is left for the shell, which puts the file
        // it was given there.
        Escribir(script,
                 QStringLiteral("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\n"
                                "exit %1\n")
                     .arg(salida)
                     .toUtf8());
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    }

    // Runs `f` with our error output going to a file, and returns what arrived there.
    template <class F>
    QByteArray ErroresDe(F f) {
        const QString archivo = carpeta_.file(QStringLiteral("stderr.txt"));
        // The diversion is made on the descriptor and not on the stderr object, because a child
        // process inherits descriptors. Flushing before and after keeps buffered text on its own
        // side of the switch.
        std::fflush(stderr);
        const int guardado = dup(STDERR_FILENO);
        FILE* destino = std::fopen(QFile::encodeName(archivo).constData(), "w");
        dup2(fileno(destino), STDERR_FILENO);
        f();
        std::fflush(stderr);
        dup2(guardado, STDERR_FILENO);
        close(guardado);
        std::fclose(destino);
        return Contenido(archivo);
    }

    vqtest::TempFolder carpeta_;
    QByteArray camino_;
    QString libro_;
};

TEST_F(Opener, AFailingOpenerIsReportedAndKeptQuiet) {
    Opener_(3);
    // Starts at the opposite of the expected answer, so the check also fails if the call never
    // assigns it.
    bool abierto = true;
    EXPECT_EQ(ErroresDe([&] { abierto = vb::OpenWorkbook(libro_); }), QByteArray());
    EXPECT_FALSE(abierto);
}

TEST_F(Opener, AnOpenerThatFindsAProgramSucceeds) {
    Opener_(0);
    bool abierto = false;
    EXPECT_EQ(ErroresDe([&] { abierto = vb::OpenWorkbook(libro_); }), QByteArray());
    EXPECT_TRUE(abierto);
}

}  // namespace
