/*
 * Gives each lookup test a database and folder of its own. One demo folder is built per suite;
 * SetUp copies its database into a fresh folder, makes that the application path, opens
 * DbPrincipal on it and resets the globals that lookups read. TearDown releases the controller
 * before it closes the databases. The helpers run SQL through DbPrincipal, script the modal
 * dialogs ahead of a lookup, and read or write files.
 */
#include "LookupFixture.h"

#include "Application.h"
#include "Cfg.h"
#include "CfgCache.h"
#include "CfgMasUsadas.h"
#include "DemoDatabase.h"
#include "DemoFixture.h"
#include "DemoPrincipal.h"
#include "GrabaConsultasDefault.h"
#include "Lib_ClsCons3.h"
#include "ModConsultas.h"
#include "SessionValues.h"

#include <QDir>
#include <QFile>

namespace lookuptest {

std::unique_ptr<vqtest::TempFolder> LookupTest::original_;

void LookupTest::SetUpTestSuite() {
    original_ = vqtest::CarpetaDemo(200);
}

void LookupTest::TearDownTestSuite() {
    original_.reset();
}

void LookupTest::SetUp() {
    vqtest::EnsureApplication();
    carpeta = std::make_unique<vqtest::TempFolder>();
    ASSERT_TRUE(
        QFile::copy(original_->file(QStringLiteral("DEMO.db")), carpeta->file(QStringLiteral("DEMO.db"))));
    vb::AppObject a;
    a.Path = carpeta->path();
    a.EXEName = QStringLiteral("consulta_asientos");
    a.Title = QStringLiteral("Consulta de Asientos");
    app = std::make_unique<vb::ScopedApp>(a);

    DbPrincipal->gLogErr = carpeta->file(QStringLiteral("TVERR.LOG"));
    vqtest::AbrirDemoPrincipal(carpeta->path());

    // These globals outlive a test, so each gets a known value here. The cached settings go too,
    // since they may come from the previous test's database.
    TablaConfiguracion = QStringLiteral("ta_configuracion");
    CfgCacheDescartar();
    MostrarStockConsultas = false;
    ExigeClaveConsultaLike = false;
    TituloClientes.clear();
    TituloProveedores.clear();
    UsuarioActual.clear();
    ClsConsultas.Release();
}

void LookupTest::TearDown() {
    ClsConsultas.Release();
    LiberarBasesDeDatos();
    CfgCacheDescartar();
}

void LookupTest::Ejecutar(const QString& sql) {
    DbPrincipal->Cnn().Execute(sql);
}

QStringList LookupTest::Columna(const QString& sql) {
    return vqtest::PrimeraColumna(*DbPrincipal, sql);
}

void LookupTest::PonerCfg(const QString& clave, const QString& valor) {
    // Deleting first leaves one row per key when a test sets it twice. Both arguments are pasted
    // between quotes, so neither may hold a single quote.
    Ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '") + clave + QStringLiteral("'"));
    Ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('") + clave +
             QStringLiteral("', 'DATOS', '") + valor + QStringLiteral("')"));
}

void LookupTest::DefinicionesDefault() {
    GrabaConsultasDefault(Consultas());
    ConfigurarClsConsultas();
}

void LookupTest::AlMostrarLista(std::function<void(Lib_FrmCons3&)> accion) {
    // The handler runs after this method has returned, so it holds its own copy of `accion`.
    dialogos.OnModalForm(QStringLiteral("Lib_FrmCons3"), [accion](QWidget* w) {
        auto* f = dynamic_cast<Lib_FrmCons3*>(w);
        ASSERT_NE(f, nullptr);
        accion(*f);
        if (f->isVisible()) f->hide();
    });
}

void LookupTest::AlMostrarArbol(std::function<void(Lib_FrmCons3Tree&)> accion) {
    dialogos.OnModalForm(QStringLiteral("Lib_FrmCons3Tree"), [accion](QWidget* w) {
        auto* f = dynamic_cast<Lib_FrmCons3Tree*>(w);
        ASSERT_NE(f, nullptr);
        accion(*f);
        if (f->isVisible()) f->hide();
    });
}

QByteArray LeerBytes(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void EscribirBytes(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString Fila(vb::ListView& lista, int i) {
    vb::ListItem item = lista.ListItems().Item(i);
    QString texto = item.Text();
    // Item.Text is the first column, so the subitems run from 1 to one less than the header count.
    for (int c = 1; c < lista.ColumnHeaders().Count(); ++c) texto += QStringLiteral("|") + item.SubItems(c);
    return texto;
}

}  // namespace lookuptest
