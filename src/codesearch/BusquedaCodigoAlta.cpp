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

}  // namespace

void BusquedaCodigo::imgMas_Click() {
    const QString tecleado = vb::Trim(TxtBusqueda->text());
    if (vb::Trim(mTabla).isEmpty() || tecleado.isEmpty()) return;

    QString sentencia;  // the creation statement, once built
    QString nuevo;
    long siguiente = 1;
    QString guardada;
    const bool compras = Es(mTabla, "V_TA_MotivoCpra");
    const bool ventas = Es(mTabla, "V_TA_MotivoVta");

    // Any error ends the run with no retry and no event; the user is sent to the menu option.
    vb::Steps paso([&](const vb::VbError&) {
        vb::Dialogs().MsgBox(
            QStringLiteral("ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.\r\n") +
                mTabla + QStringLiteral("\r\n") + sentencia,
            vb::vbOKOnly);
        return 0;
    });

    // The typed text goes into the check as typed, its apostrophes doubled.
    if (!paso([&]() -> vb::Flow {
            auto rs = Ejecutar(QStringLiteral("SELECT ") + CampoDesc + QStringLiteral(" FROM ") + mTabla +
                               QStringLiteral(" where ltrim(rtrim(") + CampoDesc + QStringLiteral(")) = '") +
                               Literal(tecleado) + QStringLiteral("' "));
            if (rs->Bof()) return vb::Flow::Next;
            vb::Dialogs().MsgBox(QStringLiteral("El detalle ingresado ya existe, seleccionelo de la lista"),
                                 vb::vbOKOnly);
            return vb::Flow::Exit;
        }))
        return;
    // Only right-aligned numeric keys (a blank first) and keys beginning with 9 take part.
    if (!paso([&] {
            auto rs =
                Ejecutar(QStringLiteral("SELECT MAX(") + CampoClave + QStringLiteral(") as ") + CampoClave +
                         QStringLiteral(" FROM ") + mTabla + QStringLiteral(" where (left(") + CampoClave +
                         QStringLiteral(",1) = ' ' or left(") + CampoClave + QStringLiteral(",1) = '9') "));
            if (rs->Bof() || rs->Eof()) return;
            const vb::Variant maximo = rs->Fields(CampoClave).Value();
            if (maximo.isNull()) return;
            siguiente = vb::CLng(vb::Variant(vb::Val(vb::CStr(maximo)) + 1));
        }))
        return;
    if (!paso([&] {
            nuevo = QString::number(siguiente);
            if (nuevo.size() < LargoCodigo) nuevo = vb::Space(LargoCodigo - nuevo.size()) + nuevo;
        }))
        return;
    if (!paso([&] {
            guardada = Funciones().RellenarTexto(vb::Trim(TxtBusqueda->text()), 50);
            guardada = Funciones().QuitarCaracteres(guardada, QStringLiteral(","), QStringLiteral("'"));
        }))
        return;
    if (!paso([&] {
            if (Es(mTabla, "V_TA_Cpra_Vta")) {
                sentencia =
                    QStringLiteral("INSERT INTO ") + mTabla + QStringLiteral("(") + CampoClave +
                    QStringLiteral(",") + CampoDesc +
                    QStringLiteral(",CantidadDias,HabilitadoPara,DtoMaximo,FechaHora_Grabacion) VALUES ('") +
                    nuevo + QStringLiteral("','") + guardada + QStringLiteral("',1,'VC',100,'") +
                    vb::DateToText(vb::Date()) + QStringLiteral("')");
            } else if (Es(mTabla, "V_MA_MANTENIMIENTOS")) {
                sentencia = QStringLiteral("INSERT INTO ") + mTabla + QStringLiteral("(") + CampoClave +
                            QStringLiteral(",") + CampoDesc + QStringLiteral(", CUENTA) VALUES ('") + nuevo +
                            QStringLiteral("','") + guardada + QStringLiteral("','") +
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
            Ejecutar(sentencia, &afectados);
            if (afectados >= 1) return vb::Flow::Next;
            vb::Dialogs().MsgBox(
                QStringLiteral("ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.\r\n") +
                    mTabla + QStringLiteral("\r\n") + sentencia,
                vb::vbOKOnly);
            return vb::Flow::Exit;
        }))
        return;
    // The box shows the new code, leading blanks included, and searches it.
    if (!paso([&] { ponerTexto(nuevo); })) return;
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
    paso([&] { ObtieneCodigo(true); });
}
