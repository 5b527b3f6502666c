#pragma once

#include "AutoGlobal.h"
#include "Connection.h"
#include "Recordset.h"
#include "Variant.h"
#include "VbError.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class ClsDialogo;
class ClsFunciones;

// A recordset variable: Nothing (empty pointer) or a recordset; members that take one by
// reference may open it, close it or replace it.
using RecordsetRef = std::shared_ptr<vb::ado::Recordset>;

// A statement the opener could not open has had its box there, whatever the user answered: the
// recordset stays closed, and reading it would only add a box about that.
inline bool RecordsetAbierto(const RecordsetRef& rs) {
    return rs && rs->State() != vb::ado::adStateClosed;
}

// The database class: one connection to the suite's database with the parameters it was opened
// with, and every data operation of the program. Public variables and members keep the order of
// the class's interface. Where each group lives:
//   DB_Dll.cpp             opening (OpenServerADODB, OpenLocalADODB), provider names, helpers
//   DB_DllStatements.cpp   AbrirRecordset, CierraRecordset, EjecutaConsultaSQL/RSQL, scripts
//   DB_DllRestricted.cpp   SS_TSinonimos
//   DB_DllValues.cpp       ADO type tests, SQLValue, name helpers
//   DB_DllConexion.cpp     AsegurarConexion, ReintentaConectar, EvaluarErrorConexion, CicloReconexion
//   DB_DllErrores.cpp      TratamientoErrores, ArchivoErrores, RegistrarErrorLog
//   DB_DllBusquedas.cpp    ExisteEnTabla(ST), DatosTabla, BuscaMaximo/Minimo/UltimoCodigo
//   DB_DllEsquema.cpp      ExisteTablaDB, ExisteCampoDB, AddField, VerCampoDB
//   DB_DllOracle.cpp       ORACLE_Dicc
class DB_Dll {
public:
    DB_Dll();
    ~DB_Dll();
    DB_Dll(const DB_Dll&) = delete;
    DB_Dll& operator=(const DB_Dll&) = delete;

    // ---- Public variables ----
    std::shared_ptr<ClsDialogo> CmdDlg;  // created on first use by OpenLocalADODB
    bool gOpenFlag = false;
    vb::Variant gIgnoraPassWord;                // Null and Empty count as False
    std::shared_ptr<vb::ado::Connection> gCnn;  // created on first use (see Cnn())
    RecordsetRef glrcs;
    vb::Variant gCursorLocation;
    QString gProveedor;
    QString gDsn;
    QString gServidor;  // "#" anywhere marks an Oracle server
    QString gDBName;
    QString gUsuario;
    bool gEsAdmin = false;
    QString gUserPassWord;
    QString gConnString;
    QString gExtended;
    QString gLogErr;
    bool ParametrosSQL = false;

    // ---- Members ----
    // Condicion, when given, may be extended and written back (V_MA_ARTICULOS).
    vb::Variant BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const vb::Variant& Tipo = {},
                            QString* Condicion = nullptr);
    vb::Variant BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const vb::Variant& Tipo = {},
                            const std::optional<QString>& Condicion = std::nullopt);
    void OpenServerADODB(bool PideParametrosSQL, long lCursor, const QString& ConnString, bool ValidaAdmin,
                         bool MuestraError);
    void OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD);
    bool ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                         RecordsetRef* LRCS = nullptr, const vb::Variant& Tipodato = {},
                         const QString& Condicion = {}, bool SoloLectura = false);
    bool ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                       RecordsetRef* LRCS = nullptr, const vb::Variant& Tipodato = {},
                       const QString& Condicion = {}, bool SoloLectura = false);
    // Tipodato "'" is turned into 8 and written back.
    vb::Variant DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                           const QString& Campo, vb::Variant& Tipodato, const QString& Condicion,
                           bool UsaTrim, bool IgnoraError);
    vb::Variant DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                           const QString& Campo, const vb::Variant& Tipodato, const QString& Condicion,
                           bool UsaTrim, bool IgnoraError) {
        vb::Variant tipo = Tipodato;
        return DatosTabla(Tabla, ValorBuscado, CampoDevuelto, Campo, tipo, Condicion, UsaTrim, IgnoraError);
    }
    bool adodate(const vb::Variant& Tipo) const;
    QString ADOComilla(const vb::Variant& Tipo) const;
    bool ADOText(const vb::Variant& Tipo) const;
    bool ADONumeric(const vb::Variant& Tipo) const;
    bool ADOCurrency(const vb::Variant& Tipo) const;
    bool ADOBoolean(const vb::Variant& Tipo) const;
    void CierraRecordset(RecordsetRef& LrcsTemp);
    void QConsulta(const QString& CmpDisplay = {}, const QString& SQLWHERE = {});
    void QGridConsulta(const QString& Sentencia = {}, const QString& CampoDevuelto1 = {},
                       const QString& gCnnString = {}, const QString& CampoDevuelto2 = {},
                       const QString& CampoDevuelto3 = {});
    QString stSTF(QString& rsName, bool rnPart);
    QString AddBrackets(const QString& rObjName) const;
    QString StripConnect(const QString& rsTblName) const;
    QString StripBrackets(const QString& rsObjName) const;
    QString StripOwner(QString& rsTblName) const;
    QString StripFileName(const QString& rsFileName) const;
    // SentenciaSQL comes back with the marker removed / restricted views applied. A failure is
    // logged (TVERR.LOG) and the result is false; true when the statement ran.
    bool EjecutaConsultaSQL(QString& SentenciaSQL, long& RecordsAffected, RecordsetRef* LRCS = nullptr);
    bool EjecutaConsultaRSQL(QString& SentenciaSQL, long& RecordsAffected, RecordsetRef* LRCS = nullptr);
    // LRCS is created when Nothing; SentenciaSQL comes back with the restricted views applied.
    void AbrirRecordset(QString& SentenciaSQL, RecordsetRef& LRCS,
                        vb::ado::Connection* Conexionactiva = nullptr, long CursorType = 0, long LockType = 1,
                        long Options = -1, bool ConvOracle = true);
    QString ORACLE_Dicc(const QString& valor);
    vb::Variant BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const vb::Variant& Tipo,
                                  const QString& Condicion);
    QString pJETOLEDB40() const;
    QString pJETOLEDB35() const;
    QString pSQLOLEDB() const;
    vb::Variant SQLValue2(const vb::Variant& valor, const QString& tipo) const;
    vb::Variant SQLValue(const vb::Variant& valor, const QString& tipo) const;
    void AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                  const std::optional<vb::Variant>& ValorDefault = std::nullopt);
    bool ExisteTablaDB(const QString& Tabla);
    bool ExisteCampoDB(const QString& Tabla, const QString& Campo);
    bool VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                    bool PermiteNulos, const std::optional<vb::Variant>& ValorDefault = std::nullopt);
    QString SS_TSinonimos(const QString& SQL) const;
    vb::Variant ArchivoErrores() const;
    void ArchivoErrores(const vb::Variant& valor);
    // Answer code of the error box (0 when the error number is 0); the answer is logged.
    int TratamientoErrores(const vb::VbError& error, const vb::Variant& Botones = vb::Variant(18),
                           const vb::Variant& Rutina = {});
    bool AsegurarConexion();
    bool ReintentaConectar();

    // ---- Our own helpers ----
    // The TVERR.LOG line of TratamientoErrores for a failure that was not put to the user
    // (empty answer word); never raises.
    void RegistrarErrorLog(const vb::VbError& error, const QString& Rutina);
    // The last failure RegistrarErrorLog wrote: the cause of a statement that failed without
    // provider errors in the connection's Errors. Callers clear it before the statement.
    std::optional<vb::VbError> UltimoErrorRegistrado;
    // The failure that left the last AbrirRecordset without its recordset: a reader that goes on
    // meets a closed recordset (3704) only because of it.
    std::optional<vb::VbError> ErrorAbrirRecordset;
    // gCnn, created when Nothing.
    vb::ado::Connection& Cnn();
    // True when the connection text of gCnn names Oracle (past its first character when
    // `despuesDelPrimero`), as the statement members test it.
    bool ConexionOracle(bool despuesDelPrimero) const;

private:
    QString FiltrarSentencia(QString& Sentencia);
    QString EjecutarScript(QString& Script, long& RecordsAffected);
    void CicloReconexion(int intentos, const QString& mensaje, bool& conectado);
    long EvaluarErrorConexion(long numero, int& contador, const QString& rutina);
    // The lost-connection question; true on Yes.
    bool PreguntarReconexion();

    // The login-form step of OpenServerADODB; false when the form was cancelled.
    bool PasoFormularioAcceso();
    QString ArmarConexionServidor() const;
    ClsFunciones& Funciones();

    std::unique_ptr<ClsFunciones> mFunciones;  // created on first use
    int contadorAbrirRecordset_ = 0;
    int contadorAsegurarConexion_ = 0;
    bool preguntaAbierta_ = false;  // the lost-connection question is on the screen
};

// The program-wide instances, each created on first use.
extern AutoGlobal<DB_Dll> DbPrincipal;
extern AutoGlobal<DB_Dll> DbEstadisticas;
extern AutoGlobal<DB_Dll> DbSecundaria;
extern AutoGlobal<DB_Dll> DbRSQL;

// Executables of the suite that read V_TA_DEPOSITO / V_TA_FAMILIAS without the restricted view
// (deployment configuration; none by default). Names without extension, any case.
struct ProgramasExentos {
    QStringList deposito;
    QStringList familias;
};
ProgramasExentos& ProgramasSinRestriccion();

// Program end: releases the four instances (their connections close with them).
void LiberarBasesDeDatos();
