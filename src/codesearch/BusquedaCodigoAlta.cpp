// Direct creation of the row the user typed and did not find.
#include "BusquedaCodigo.h"

#include "ClsFunciones.h"
#include "Connection.h"
#include "Conversions.h"
#include "DateTime.h"
#include "DialogService.h"
#include "Recordset.h"
#include "StepRunner.h"
#include "Strings.h"

#include <QLineEdit>
#include <QStringList>

namespace {

bool Es(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Columns 3 on of the motives' input rows, with the template field each one copies.
struct ColumnaEntrada {
    const char* columna;
    const char* campo;
};

const ColumnaEntrada kComunes[] = {
    {"Repuestos", "Repuestos"},
    {"Servicios", "Servicios"},
    {"Otros", "otros"},
    {"V_DFI_CTAVTA", "V_DFI_CTAVTA"},
    {"V_DFI_IMPINT", "V_DFI_IMPINT"},
    {"V_DFI_PERCIB", "V_DFI_PERCIB"},
    {"V_DFI_PERCIVA", "V_DFI_PERCIVA"},
    {"V_DFI_PERCGAN", "V_DFI_PERCGAN"},
    {"V_DFI_DESCUENTO", "V_DFI_DESCUENTO"},
    {"C_CFI_CTACPRA", "C_CFI_CTACPRA"},
    {"C_CFI_IMPINT", "C_CFI_IMPINT"},
    {"C_CFI_PERCIB", "C_CFI_PERCIB"},
    {"C_CFI_PERCIVA", "C_CFI_PERCIVA"},
    {"C_CFI_PERCGAN", "C_CFI_PERCGAN"},
    {"C_CFI_DESCUENTO", "C_CFI_DESCUENTO"},
    {"PG_DESCUENTO", "PG_DESCUENTO"},
    {"PG_RETGAN", "PG_RETGAN"},
    {"PG_RETIB", "PG_RETIB"},
    {"PG_RETIVA", "PG_RETIVA"},
    {"PG_ANTICIPOS", "PG_ANTICIPOS"},
    {"CB_DESCUENTO", "CB_DESCUENTO"},
    {"CB_RETGAN", "CB_RETGAN"},
    {"CB_RETIB", "CB_RETIB"},
    {"CB_RETIVA", "CB_RETIVA"},
    {"CB_ANTICIPOS", "CB_ANTICIPOS"},
};
const char* const kFinalCompras[] = {"CFI_IVARI", "CFI_IVARNI", "C_CFI_IMPITC", "CFI_IVARI1", "CFI_IVARI2"};
const char* const kFinalVentas[] = {"DFI_IVARI", "DFI_IVARNI", "COSTO_MERCADERIA", "V_DFI_IMPITC"};

// The template values come quoted for a literal.
struct Columnas {
    QStringList nombres;  // columns 3 on
    QStringList campos;   // the template field of each
};

Columnas ColumnasDe(bool compras) {
    Columnas c;
    for (const ColumnaEntrada& e : kComunes) {
        c.nombres << QLatin1String(e.columna);
        c.campos << QLatin1String(e.campo);
    }
    if (compras) {
        for (const char* n : kFinalCompras) c.nombres << QLatin1String(n), c.campos << QLatin1String(n);
    } else {
        for (const char* n : kFinalVentas) c.nombres << QLatin1String(n), c.campos << QLatin1String(n);
    }
    return c;
}

QString SentenciaCompras(const QString& codigo, const QString& condicion, const Columnas& c,
                         const QStringList& valores) {
    QString s = QStringLiteral("INSERT INTO V_TA_Input_Compras ") + QStringLiteral("                  (");
    s += QStringLiteral("[IdMotivoCpra]");
    s += QStringLiteral("  ,[CondIva]");
    for (const QString& n : c.nombres) s += QStringLiteral("  ,[") + n + QStringLiteral("]");
    s += QStringLiteral(")") + QStringLiteral(" vALUES           (");
    s += QStringLiteral("  '") + codigo + QStringLiteral("'");
    s += QStringLiteral("  ,'") + condicion + QStringLiteral("'");
    for (const QString& v : valores) s += QStringLiteral("  ,'") + v + QStringLiteral("'");
    s += QStringLiteral("  )");
    return s;
}

QString SentenciaVentas(const QString& codigo, const QString& condicion, const Columnas& c,
                        const QStringList& valores) {
    QString s = QStringLiteral("INSERT INTO [dbo].[V_TA_Input_Ventas]") + QStringLiteral(" ( [IdMotivoVta]");
    // Columns 2 to 11 are written " , [", the rest " ,[".
    s += QStringLiteral(" , [CondIva]");
    for (int i = 0; i < c.nombres.size(); ++i)
        s += (i + 3 <= 11 ? QStringLiteral(" , [") : QStringLiteral(" ,[")) + c.nombres[i] +
             QStringLiteral("]");
    s += QStringLiteral(")") + QStringLiteral(" Values  (");
    s += QStringLiteral(" '") + codigo + QStringLiteral("'");
    s += QStringLiteral(" ,'") + condicion + QStringLiteral("'");
    for (const QString& v : valores) s += QStringLiteral(" ,'") + v + QStringLiteral("'");
    s += QStringLiteral(")");
    return s;
}

// Native errors after which the creation is tried again with a freshly computed code: another
// user took the code (2627, 2601), or the two creations collided on their locks (1205, 1222).
bool ConflictoConOtroUsuario(const vb::ado::Errors& errores) {
    for (const vb::ado::Error& e : errores)
        if (e.NativeError == 2627 || e.NativeError == 2601 || e.NativeError == 1205 || e.NativeError == 1222)
            return true;
    return false;
}

constexpr int kIntentosAlta = 5;

}  // namespace

void BusquedaCodigo::imgMas_Click() {
    const QString tecleado = vb::Trim(TxtBusqueda->text());
    if (vb::Trim(mTabla).isEmpty() || tecleado.isEmpty()) return;

    QString sentencia;  // the creation statement, once built
    QString nuevo;
    QString guardada;
    bool abierta = false;  // a transaction of this run is open
    const bool compras = Es(mTabla, "V_TA_MotivoCpra");
    const bool ventas = Es(mTabla, "V_TA_MotivoVta");

    // Undoes whatever this run wrote; a link too broken to roll back has lost the work anyway.
    const auto deshacer = [&] {
        if (!abierta) return;
        abierta = false;
        try {
            Cnn().RollbackTrans();
        } catch (const vb::VbError&) {
        }
    };
    const auto avisarFalla = [&] {
        vb::Dialogs().MsgBox(
            QStringLiteral("ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.\r\n") +
                mTabla + QStringLiteral("\r\n") + sentencia,
            vb::vbOKOnly);
    };
    // Any error undoes the run and ends it with no event; the user is sent to the menu option.
    vb::Steps paso([&](const vb::VbError&) {
        deshacer();
        avisarFalla();
        return 0;
    });

    // The description as it will be stored: 50 characters, without commas and apostrophes.
    if (!paso([&] {
            guardada = Funciones().RellenarTexto(tecleado, 50);
            guardada = Funciones().QuitarCaracteres(guardada, QStringLiteral(","), QStringLiteral("'"));
        }))
        return;
    if (vb::Trim(guardada).isEmpty()) return;

    // The description is checked, the code computed and the row written in one transaction, the
    // ranges read held until the commit: a second user creating the same description at the same
    // moment checks after the first has written, and a collision all the same starts over from the
    // check.
    for (int intento = 1;; ++intento) {
        bool otraVez = false;
        if (!paso([&] {
                Cnn().BeginTrans();
                abierta = true;
            }))
            return;
        // The check compares that stored form, so "Caja, chica" finds "Caja chica".
        if (!paso([&]() -> vb::Flow {
                auto rs =
                    Ejecutar(QStringLiteral("SELECT ") + CampoDesc + QStringLiteral(" FROM ") + mTabla +
                             QStringLiteral(" WITH (UPDLOCK, HOLDLOCK) where ltrim(rtrim(") + CampoDesc +
                             QStringLiteral(")) = '") + Literal(vb::Trim(guardada)) + QStringLiteral("' "));
                if (rs->Bof()) return vb::Flow::Next;
                deshacer();
                vb::Dialogs().MsgBox(
                    QStringLiteral("El detalle ingresado ya existe, seleccionelo de la lista"), vb::vbOKOnly);
                return vb::Flow::Exit;
            }))
            return;
        // The numeric maximum of the keys that are whole numbers, blanks around them or not.
        if (!paso([&] {
                const QString clave = QStringLiteral("LTRIM(RTRIM(") + CampoClave + QStringLiteral("))");
                const QString esNumero =
                    clave + QStringLiteral(" <> '' AND ") + clave + QStringLiteral(" NOT LIKE '%[^0-9]%'");
                auto rs = Ejecutar(
                    QStringLiteral("SELECT MAX(CASE WHEN ") + esNumero + QStringLiteral(" THEN CAST(") +
                    clave + QStringLiteral(" AS decimal(38,0)) END) AS ") + CampoClave +
                    QStringLiteral(" FROM ") + mTabla + QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)"));
                qint64 siguiente = 1;
                if (!rs->Bof() && !rs->Eof()) {
                    const vb::Variant maximo = rs->Fields(CampoClave).Value();
                    if (!maximo.isNull()) {
                        const double valor = vb::CDbl(maximo);
                        // Beyond this a double no longer holds every whole number.
                        if (valor >= 9007199254740991.0) vb::Raise(vb::err::Overflow);
                        siguiente = qint64(valor) + 1;
                    }
                }
                nuevo = QString::number(siguiente);
                if (nuevo.size() < LargoCodigo) nuevo = vb::Space(LargoCodigo - nuevo.size()) + nuevo;
            }))
            return;
        if (!paso([&] {
                if (Es(mTabla, "V_TA_Cpra_Vta")) {
                    // yyyymmdd: the server reads it the same under any language or date format.
                    sentencia = QStringLiteral("INSERT INTO ") + mTabla + QStringLiteral("(") + CampoClave +
                                QStringLiteral(",") + CampoDesc +
                                QStringLiteral(
                                    ",CantidadDias,HabilitadoPara,DtoMaximo,FechaHora_Grabacion) VALUES ('") +
                                nuevo + QStringLiteral("','") + guardada + QStringLiteral("',1,'VC',100,'") +
                                vb::Date().date().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("')");
                } else if (Es(mTabla, "V_MA_MANTENIMIENTOS")) {
                    sentencia = QStringLiteral("INSERT INTO ") + mTabla + QStringLiteral("(") + CampoClave +
                                QStringLiteral(",") + CampoDesc + QStringLiteral(", CUENTA) VALUES ('") +
                                nuevo + QStringLiteral("','") + guardada + QStringLiteral("','") +
                                Literal(vb::Trim(Cuenta)) + QStringLiteral("')");
                } else {
                    sentencia = QStringLiteral("INSERT INTO ") + mTabla + QStringLiteral("(") + CampoClave +
                                QStringLiteral(",") + CampoDesc + QStringLiteral(") VALUES ('") + nuevo +
                                QStringLiteral("','") + guardada + QStringLiteral("')");
                }
            }))
            return;
        if (!paso([&]() -> vb::Flow {
                long afectados = 0;
                Cnn().Errors().Clear();
                try {
                    Ejecutar(sentencia, &afectados);
                } catch (const vb::VbError&) {
                    if (intento >= kIntentosAlta || !ConflictoConOtroUsuario(Cnn().Errors())) throw;
                    deshacer();
                    otraVez = true;
                    return vb::Flow::Next;
                }
                if (afectados >= 1) return vb::Flow::Next;
                deshacer();
                avisarFalla();
                return vb::Flow::Exit;
            }))
            return;
        if (!otraVez) break;
    }

    if ((compras || ventas) && !paso([&] {
            const Columnas columnas = ColumnasDe(compras);
            auto plantilla = Ejecutar(
                ventas ? QStringLiteral("SELECT top 1 * FROM V_TA_Input_Ventas order by idMotivoVta asc")
                       : QStringLiteral("SELECT top 1 * FROM V_TA_Input_compras order by idMotivoCpra asc"));
            QString lote;
            if (!plantilla->Bof() && !plantilla->Eof()) {
                QStringList valores;
                for (const QString& campo : columnas.campos)
                    valores << Literal(FieldVal(plantilla->Fields(campo).Value()).toString());
                for (int condicion = 1; condicion <= 8; ++condicion) {
                    const QString cond = QStringLiteral("   ") + QString::number(condicion);
                    lote +=
                        QStringLiteral("\r\n") + (compras ? SentenciaCompras(nuevo, cond, columnas, valores)
                                                          : SentenciaVentas(nuevo, cond, columnas, valores));
                }
            }
            if (!lote.isEmpty()) Ejecutar(lote);
        }))
        return;
    if (!paso([&] {
            Cnn().CommitTrans();
            abierta = false;
        }))
        return;
    // Only now written for good: the box shows the new code, leading blanks included, and searches it.
    paso([&] { ponerTexto(nuevo); });
    paso([&] { ObtieneCodigo(true); });
}
