/*
 * Gives each code-search test a shown control that works on a private copy of one demo database.
 * The folder made once for the suite is the master; SetUp copies its DEMO.db into a new folder, so
 * what one test writes does not reach the next. Statements and chosen codes flow back through two
 * hooks into lists, while Ejecutar and Columna reach the same copy over connections of their own.
 */
#include "CodigoFixture.h"

#include "Application.h"
#include "Connection.h"
#include "DemoDatabase.h"
#include "DemoFixture.h"
#include "Recordset.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>

namespace codigotest {

std::unique_ptr<vqtest::TempFolder> CodigoTest::original_;

void CodigoTest::SetUpTestSuite() {
    // Before any fixture is built: fixtures may hold widgets as members.
    vqtest::EnsureApplication();
    original_ = vqtest::CarpetaDemo();
}

void CodigoTest::TearDownTestSuite() {
    original_.reset();
}

void CodigoTest::SetUp() {
    sentencias.clear();
    codigos.clear();
    vqtest::EnsureApplication();
    reloj = std::make_unique<vqtest::FakeClock>(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    carpeta = std::make_unique<vqtest::TempFolder>();
    // A failed copy ends SetUp here and leaves control null; GoogleTest then skips the test body
    // but still runs TearDown, where reset() on null does nothing.
    ASSERT_TRUE(
        QFile::copy(original_->file(QStringLiteral("DEMO.db")), carpeta->file(QStringLiteral("DEMO.db"))));
    NuevoControl();
}

void CodigoTest::TearDown() {
    // The control goes before the clock, so it is not left running without the pinned time.
    control.reset();
    reloj.reset();
}

QString CodigoTest::TextoConexion() const {
    return vq::demo::TextoDeConexion(carpeta->path(), QStringLiteral("DEMO"));
}

// Can be called again within a test: the old control is replaced, while both lists keep what they
// hold. Connection text and hooks are set before show(), so nothing sent on showing is missed.
void CodigoTest::NuevoControl() {
    control = std::make_unique<BusquedaCodigo>();
    control->SetgConnString(TextoConexion());
    control->SetObservadorSql([this](const QString& sql) { sentencias << sql; });
    QObject::connect(control.get(), &BusquedaCodigo::CodigoSeleccionado, control.get(),
                     [this] { codigos << control->codigo; });
    control->show();
}

void CodigoTest::Ejecutar(const QString& sql) {
    vb::ado::Connection cn;
    cn.Open(TextoConexion());
    cn.Execute(sql);
}

QStringList CodigoTest::Columna(const QString& sql) {
    vb::ado::Connection cn;
    cn.Open(TextoConexion());
    QStringList valores;
    auto rs = cn.Execute(sql);
    while (!rs->Eof()) {
        const vb::Variant v = rs->Fields(0).Value();
        valores << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        rs->MoveNext();
    }
    return valores;
}

void Pulsar(QWidget* destino, int qtKey, const QString& texto) {
    QKeyEvent baja(QEvent::KeyPress, qtKey, Qt::NoModifier, texto);
    QApplication::sendEvent(destino, &baja);
    QKeyEvent alta(QEvent::KeyRelease, qtKey, Qt::NoModifier, texto);
    QApplication::sendEvent(destino, &alta);
}

void CodigoTest::Teclear(const QString& texto) {
    for (QChar c : texto) {
        // Qt's key codes for letters are those of the capitals: "a" is sent as 65, Qt::Key_A,
        // while the text stays "a".
        const int clave = c.isLetter() ? int(c.toUpper().unicode())
                          : c == u' '  ? int(Qt::Key_Space)
                                       : int(c.unicode());
        Pulsar(control->TxtBusqueda, clave, QString(c));
    }
}

void CodigoTest::Tecla(int qtKey) {
    QString texto;
    // Keys other than these three, such as the arrows, carry no text.
    if (qtKey == Qt::Key_Return) texto = QStringLiteral("\r");
    if (qtKey == Qt::Key_Escape) texto = QString(QChar(27));
    if (qtKey == Qt::Key_Backspace) texto = QString(QChar(8));
    Pulsar(control->TxtBusqueda, qtKey, texto);
}

QStringList CodigoTest::Lineas() const {
    QStringList lineas;
    for (int i = 0; i < control->LstBusqueda->count(); ++i) lineas << control->LstBusqueda->item(i)->text();
    return lineas;
}

bool CodigoTest::Configurar(const QString& nombre) {
    QString tabla = nombre;
    return control->BusquedaDisponible(tabla);
}

}  // namespace codigotest
