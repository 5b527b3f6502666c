/*
 * Holds one process-wide AppObject that App() builds on first use, SetApp replaces and ResetApp
 * empties, so that the next App() builds it again. The executable path and the arguments come from
 * QCoreApplication while an instance exists and from /proc before that. Two environment variables
 * take precedence over the folder and name found this way.
 */
#include "App.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace vb {

namespace {

std::optional<AppObject>& current() {
    static std::optional<AppObject> app;
    return app;
}

QString executablePath() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QStringList arguments() {
    if (QCoreApplication::instance()) return QCoreApplication::arguments();
    QFile f(QStringLiteral("/proc/self/cmdline"));
    QStringList args;
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray all = f.readAll();
        for (const QByteArray& a : all.split('\0')) args << QString::fromLocal8Bit(a);
        // The kernel ends each argument with a NUL, so "vq\0-x\0" splits into "vq", "-x" and an
        // empty piece that is no argument.
        if (!args.isEmpty() && args.last().isEmpty()) args.removeLast();
    }
    return args;
}

}  // namespace

AppObject AppObject::FromProcess() {
    AppObject app;
    const QFileInfo exe(executablePath());
    app.Path = qEnvironmentVariable("VQ_APP_PATH");
    if (app.Path.isEmpty()) app.Path = exe.absolutePath();
    while (app.Path.size() > 1 && app.Path.endsWith(QLatin1Char('/'))) app.Path.chop(1);
    app.EXEName = qEnvironmentVariable("VQ_APP_EXENAME");
    if (app.EXEName.isEmpty()) app.EXEName = exe.completeBaseName();
    app.Title = app.EXEName;
    QStringList args = arguments();
    if (!args.isEmpty()) args.removeFirst();
    app.Command = args.join(QLatin1Char(' '));
    return app;
}

AppObject& App() {
    auto& app = current();
    if (!app) app = AppObject::FromProcess();
    return *app;
}

void SetApp(const AppObject& app) {
    current() = app;
}

void ResetApp() {
    current().reset();
}

// Calling App() here builds the object if there is none yet, so the destructor has one to put
// back.
ScopedApp::ScopedApp(const AppObject& app) : saved_(App()) {
    SetApp(app);
}

ScopedApp::~ScopedApp() {
    SetApp(saved_);
}

}  // namespace vb
