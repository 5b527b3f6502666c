// vq_make_demo_db --carpeta FOLDER [--movimientos N] [--semilla S]
// Writes the demo's main database and its statistics database into FOLDER.

#include "DemoDatabase.h"
#include "SqliteWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// Command-line front end of the demo generator: it reads flag and value pairs into Options, hands
// them to BuildDemoDatabases and reports the outcome. The exit code is 0 for success or help, 1
// for a DemoError and 2 for wrong usage. Error messages go to stderr, the help text and the final
// summary to stdout.
constexpr const char* kUso = "uso: vq_make_demo_db --carpeta CARPETA [--movimientos N] [--semilla S]\n";

int Uso(const char* error) {
    std::fprintf(stderr, "vq_make_demo_db: %s\n%s", error, kUso);
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    vq::demo::Options options;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Tested before the check for a value, because help is the one flag that takes none.
        if (arg == QLatin1String("--ayuda") || arg == QLatin1String("--help")) {
            std::fputs(kUso, stdout);
            return 0;
        }
        // This comes before the flag is recognized, so an unknown flag in last place is reported
        // as lacking its value.
        if (i + 1 >= args.size()) return Uso(qPrintable(QStringLiteral("falta el valor de %1").arg(arg)));
        // Moves past the value, so each turn of the loop uses two arguments. If a flag is
        // repeated, the last value wins.
        const QString value = args[++i];
        // Only the numeric flags can clear this: text that is not a number, or one too large for
        // the type, sets it to false.
        bool ok = true;
        if (arg == QLatin1String("--carpeta")) {
            options.folder = value;
        } else if (arg == QLatin1String("--movimientos")) {
            options.movimientos = value.toLongLong(&ok);
        } else if (arg == QLatin1String("--semilla")) {
            options.seed = value.toUInt(&ok);
        } else {
            return Uso(qPrintable(QStringLiteral("opción desconocida %1").arg(arg)));
        }
        if (!ok) return Uso(qPrintable(QStringLiteral("valor no válido para %1: %2").arg(arg, value)));
    }
    // The folder is the only required option; the others keep the defaults of Options.
    if (options.folder.isEmpty()) return Uso("falta --carpeta");

    QElapsedTimer reloj;
    reloj.start();
    try {
        vq::demo::BuildDemoDatabases(options);
    } catch (const vq::demo::DemoError& e) {
        std::fprintf(stderr, "vq_make_demo_db: %s\n", e.what());
        return 1;
    }
    std::printf("%s: %lld movimientos en %.1f s\n", qPrintable(options.folder),
                static_cast<long long>(options.movimientos), static_cast<double>(reloj.elapsed()) / 1000.0);
    return 0;
}
