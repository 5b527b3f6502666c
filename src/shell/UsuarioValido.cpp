#include "UsuarioValido.h"

#include "App.h"
#include "ClsFunciones.h"
#include "DB_Dll.h"
#include "Globales.h"
#include "SessionValues.h"
#include "Strings.h"

namespace {

// The stored administrator flag: a number (non-zero is True) or a truth word. NULL, blank or any
// other text is not an administrator.
bool esAdministrador(const QString& texto) {
    if (vb::Trim(texto).isEmpty()) return false;
    try {
        return vb::Variant(texto).toBool();
    } catch (const vb::VbError&) {
        return false;
    }
}

// A validation of this start-up succeeded: its flags stand for the session.
bool& validadoEnEsteInicio() {
    static bool validado = false;
    return validado;
}

void fijarAdministrador(bool administrador) {
    EsAdministrador = administrador;
    DbPrincipal->gEsAdmin = administrador;
}

}  // namespace

void OlvidarValidacion() {
    validadoEnEsteInicio() = false;
}

bool UsuarioValido(const QString& usuario, const QString& clave) {
    DB_Dll& db = *DbPrincipal;
    if (usuario.compare(db.gDBName, Qt::CaseInsensitive) == 0) {
        // The suite's launchers log in with the database's name; that name grants no
        // administrator's rights of its own.
        UsuarioActual = usuario;
        if (!validadoEnEsteInicio()) fijarAdministrador(false);
        return true;
    }
    // Until a password matches, this is nobody's session.
    validadoEnEsteInicio() = false;
    fijarAdministrador(false);
    const bool kormel = vb::App().EXEName.compare(QLatin1String("KORMEL"), Qt::CaseInsensitive) == 0;
    const QString sistemas = kormel ? QStringLiteral("SISTEMA = 'KORMEL'")
                                    : QStringLiteral("(SISTEMA = 'vq451mk' OR SISTEMA = 'VEXA')");
    QString sql = QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = ") +
                  db.SQLValue(vb::Trim(usuario), QStringLiteral("'")).toString() + QStringLiteral(" AND ") +
                  sistemas;
    RecordsetRef rs;
    db.AbrirRecordset(sql, rs, db.gCnn.get(), 0, 1, -1, true);
    bool valido = false;
    if (!rs->Eof()) {
        UsuarioActual = usuario;
        const QString guardada = gFunciones->ValorATexto(rs->Fields(QStringLiteral("Password")).Value());
        try {
            valido = gFunciones->Desencriptar(guardada).compare(clave, Qt::CaseInsensitive) == 0;
        } catch (const vb::VbError&) {
            valido = false;  // a stored text that is not an encoded password matches nothing
        }
        // Only a matching password speaks for the row's flag.
        if (valido)
            fijarAdministrador(esAdministrador(
                gFunciones->ValorATexto(rs->Fields(QStringLiteral("Administrador")).Value())));
    }
    validadoEnEsteInicio() = valido;
    db.CierraRecordset(rs);
    return valido;
}
