#pragma once

#include "App.h"
#include "Application.h"
#include "Cfg.h"
#include "CfgCache.h"
#include "CfgMasUsadas.h"
#include "ClsAplicacion.h"
#include "Connection.h"
#include "DB_Dll.h"
#include "DemoDatabase.h"
#include "DialogScript.h"
#include "End.h"
#include "Environ.h"
#include "FormularioAcceso.h"
#include "Globales.h"
#include "Recordset.h"
#include "RegistroAcceso.h"
#include "SessionValues.h"
#include "SqliteBackend.h"
#include "TempFolder.h"
#include "UsuarioValido.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QStringList>
#include <memory>

#include <ostream>

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace sesiontest {

inline std::string S(const QString& t) {
    return t.toStdString();
}

// A session starting afresh: its own application and data folder (the server "sqlite" serves
// <folder>/datos), machine PC01, operating-system user ana, scripted dialogs, End trapped.
class SesionTest : public ::testing::Test {
protected:
    void SetUp() override {
        vqtest::EnsureApplication();
        vb::AppObject app;
        app.Path = carpeta.path();
        app.EXEName = QStringLiteral("consulta_asientos");
        app.Title = QStringLiteral("Consulta de Asientos");
        scopedApp = std::make_unique<vb::ScopedApp>(app);
        maquina = std::make_unique<vb::ScopedEnviron>(QStringLiteral("COMPUTERNAME"), QStringLiteral("PC01"));
        usuarioSo = std::make_unique<vb::ScopedEnviron>(QStringLiteral("USERNAME"), QStringLiteral("ana"));
        datosPrevios = qgetenv("VQ_DATA_DIR");
        qputenv("VQ_DATA_DIR", Datos().toUtf8());
        QDir().mkpath(Datos());
        Reiniciar();
    }
    void TearDown() override {
        Reiniciar();
        SetFormularioAcceso(formularioPrevio);
        if (datosPrevios.isEmpty())
            qunsetenv("VQ_DATA_DIR");
        else
            qputenv("VQ_DATA_DIR", datosPrevios);
    }

    static void Reiniciar() {
        UsuarioActual.clear();
        ClaveUsuario.clear();
        CajaActual.clear();
        ParametroAdicional.clear();
        ClaveMaquina.clear();
        BarrasPlanas = vb::Variant();
        EsAdministrador = false;
        TimeOutConsultas = 0;
        IdControlAcceso = 0;
        TablaConfiguracion.clear();
        CfgCacheDescartar();
        ProgramasConCacheCfg().clear();
        DbPrincipal.Release();
        DbEstadisticas.Release();
        OlvidarValidacion();
        // The user's row fills these only when it has them.
        UnidadNegocioUsuario.clear();
        ClasesPrecioUsuario.clear();
        // The library keeps the application folder it was told beyond its instance; the next
        // session has a folder of its own.
        gAplicacion->RutaAplicacion(QString());
    }

    QString Datos() const { return carpeta.file(QStringLiteral("datos")); }

    // Statements run on database `base` of the data folder (created when missing), outside the
    // program's classes.
    void Sql(const QString& base, const QStringList& sentencias) const {
        vb::sqlite::CreateDatabase(Datos(), base);
        vb::ado::Connection cn;
        cn.Open(vq::demo::TextoDeConexion(Datos(), base));
        for (const QString& s : sentencias) cn.Execute(s);
        cn.Close();
    }
    // The first column of the first row as text: "<NULL>" for Null, "<none>" without rows.
    QString Valor(const QString& base, const QString& sql) const {
        vb::ado::Connection cn;
        cn.Open(vq::demo::TextoDeConexion(Datos(), base));
        std::shared_ptr<vb::ado::Recordset> rs = cn.Execute(sql);
        QString v = QStringLiteral("<none>");
        if (!rs->Eof()) {
            const vb::Variant x = rs->Fields(0).Value();
            v = x.isNull() ? QStringLiteral("<NULL>") : x.toString();
        }
        return v;
    }
    qint64 Cuenta(const QString& base, const QString& sql) const { return Valor(base, sql).toLongLong(); }

    // DbPrincipal opened on `base` as the suite's login, without the administrator check.
    void AbrirPrincipal(const QString& base) {
        DB_Dll& db = *DbPrincipal;
        db.gServidor = QStringLiteral("sqlite");
        db.gDBName = db.gUsuario = db.gUserPassWord = base;
        db.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(db.gOpenFlag);
    }

    // The suite's session tables, with an administrator flag that may be NULL or any text.
    void EsquemaSesion(const QString& base) const {
        Sql(base,
            {QStringLiteral(
                 "CREATE TABLE TA_USUARIOS (NOMBRE varchar(50) NOT NULL, SISTEMA varchar(20) NOT NULL, "
                 "Password varchar(200) NULL, Administrador varchar(10) NULL, UNegocio char(4) NULL, "
                 "verproforma bit NULL, CLASEPUSA varchar(20) NULL)"),
             QStringLiteral("CREATE TABLE TA_CONFIGURACION (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, CLAVE "
                            "varchar(50) NOT NULL, GRUPO varchar(50) NULL, VALOR varchar(max) NULL, VALORAUX "
                            "varchar(max) NULL, PoliticaNegocio varchar(10) NULL)"),
             QStringLiteral(
                 "CREATE TABLE v_ta_unidadNegocio (codigo char(4) NOT NULL, razon_social varchar(60) "
                 "NULL, Cuit varchar(13) NULL, PDV varchar(4) NULL)"),
             QStringLiteral(
                 "CREATE TABLE TA_MENU (Clave varchar(10) NOT NULL PRIMARY KEY, Nombre varchar(60) NOT "
                 "NULL, Proceso varchar(100) NULL)"),
             QStringLiteral(
                 "CREATE TABLE TA_TAREAS (USUARIO varchar(50) NOT NULL, TAREA varchar(10) NOT NULL)"),
             QStringLiteral(
                 "CREATE TABLE CONTROL_ACCESO (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, Maquina "
                 "varchar(50) NULL, Usuario varchar(50) NULL, Formulario varchar(100) NULL, Tarea "
                 "varchar(100) NULL, Ingreso varchar(20) NULL, NombreUsuario varchar(50) NULL, EGRESO "
                 "varchar(20) NULL)"),
             QStringLiteral(
                 "CREATE TABLE AUX_ERR (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, Proceso varchar(50) "
                 "NULL, fecha varchar(20) NULL, Error int NULL, Descripcion varchar(250) NULL, sql "
                 "varchar(max) NULL, PC varchar(50) NULL, Usuario varchar(50) NULL)")});
    }
    void EsquemaEstadisticas() const {
        Sql(QStringLiteral("KS_WDJPRXZBMIQI"),
            {QStringLiteral("CREATE TABLE TA_CONFIGURACION (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, CLAVE "
                            "varchar(50) NOT NULL, GRUPO varchar(50) NULL, VALOR varchar(max) NULL, VALORAUX "
                            "varchar(max) NULL, PoliticaNegocio varchar(10) NULL)")});
    }

    vqtest::TempFolder carpeta;
    std::unique_ptr<vb::ScopedApp> scopedApp;
    std::unique_ptr<vb::ScopedEnviron> maquina;
    std::unique_ptr<vb::ScopedEnviron> usuarioSo;
    QByteArray datosPrevios;  // the engine reads its default folder from the process environment
    vqtest::DialogScript script;
    vb::ScopedEndTrap fin;
    MostrarFormularioAcceso formularioPrevio = SetFormularioAcceso({});
};

}  // namespace sesiontest
