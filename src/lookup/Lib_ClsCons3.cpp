/*
 * Turns what a caller names (a SELECT, an entry of the definition file or a table) into one SQL
 * text, shows it in a modal list or tree and leaves the choice in the controller's own fields.
 * ConsultaSearch has ArmarSqlConsulta complete the SQL, copies settings and options into a dialog,
 * waits for it and copies the results back before unloading it. The constructor reads the settings
 * once, so later configuration changes do not reach an existing controller. Work is cut into
 * resume-next steps: a failing step is given up and the next runs with the values as they stand.
 */
#include "Lib_ClsCons3.h"

#include "Cfg.h"
#include "Conversions.h"
#include "DB_Dll.h"
#include "DialogService.h"
#include "FileNames.h"
#include "Globales.h"
#include "GrabaConsultasDefault.h"
#include "Lib_FrmCons3.h"
#include "Lib_FrmCons3Tree.h"
#include "ModConsultas.h"
#include "StepRunner.h"
#include "Strings.h"

#include <QRegularExpression>

AutoGlobal<Lib_ClsCons3> ClsConsultas;

namespace {

// InStr counts from 1 and gives 0 when the part is absent, hence the test against 0; case is
// ignored.
bool contiene(const QString& texto, const QString& parte) {
    return vb::InStr(texto, parte, vb::vbTextCompare) > 0;
}

bool igual(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString cfgDatos(const char* clave) {
    QString aux;
    return Cfg(QString::fromLatin1(clave), aux, QStringLiteral("DATOS"));
}

// "" means an unset colour; the number 0 stands for it.
vb::Variant nivel(const char* clave) {
    const QString v = cfgDatos(clave);
    return v.isEmpty() ? vb::Variant(0) : vb::Variant(v);
}

}  // namespace

Lib_ClsCons3::Lib_ClsCons3() {
    vb::Steps paso(vb::ResumeNext);
    // Each setting is read in its own step, so one that cannot be read keeps its default and does
    // not stop the others. Cantidades is not created here and stays Nothing until a lookup fills
    // it.
    paso([&] {
        CmpsDevueltos = std::make_shared<vb::Collection>();
        Valores = std::make_shared<vb::Collection>();
    });
    paso([&] { MuestraStock = cfgDatos("MostrarStockenConsultas"); });
    paso([&] { StkNivel1 = nivel("Stk_Nivel1"); });
    paso([&] { StkNivel2 = nivel("Stk_Nivel2"); });
    paso([&] { StkNivel3 = nivel("Stk_Nivel3"); });
    paso([&] { StkNivel4 = nivel("Stk_Nivel4"); });
    paso([&] { mUsaConsultaLike = igual(cfgDatos("UsaConsultaLike"), QStringLiteral("SI")); });
}

Lib_ClsCons3::~Lib_ClsCons3() {
    CmpsDevueltos.reset();
    Valores.reset();
}

// Picks one of three ways: a text holding SELECT is completed, a name is looked up in the
// definition file when that is switched on, and otherwise, or when no definition matches, the SQL
// is built from the table. The arguments are rewritten in place: sql becomes the finished
// statement, Where its normalized condition and CampoBusqueda may become the column to search and
// order by.
bool Lib_ClsCons3::ArmarSqlConsulta(QString& sql, QString& CampoBusqueda, QString& Where,
                                    QString& SentenciaOpcional) {
    vb::Steps paso(vb::ResumeNext);
    long n = 1000;
    bool seguir = true;
    paso([&] {
        // A condition given with its own WHERE is the same condition: every way below adds the word.
        static const QRegularExpression palabra(QStringLiteral("^\\s*where\\b\\s*"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = palabra.match(Where);
        if (m.hasMatch()) Where = Where.mid(m.capturedEnd());
        // Example: "where Activo = 1" loses its WHERE above and becomes " (Activo = 1) " here. A
        // condition that already opens with a parenthesis is left as it came.
        if (vb::Len(vb::Trim(Where)) > 1 && vb::Left(Where, 1) != QStringLiteral("("))
            Where = QStringLiteral(" (") + Where + QStringLiteral(") ");
    });
    paso([&] {
        QString aux;
        const double v = vb::Val(Cfg(QStringLiteral("TopConsArt"), aux, QStringLiteral("DATOS")));
        // A missing, non-numeric or zero setting gives Val 0 and so the limit of 1000; "250" gives
        // SELECT TOP 250.
        n = v == 0 ? 1000 : vb::CLng(vb::Variant(v));
    });
    const QString top = QStringLiteral("SELECT TOP ") + QString::number(n) + QStringLiteral(" ");

    enum class Camino { Sentencia, Archivo, Tabla } camino = Camino::Tabla;
    if (contiene(sql, QStringLiteral("SELECT")))
        camino = Camino::Sentencia;
    else if (gUsarMascarasConsultas)
        camino = Camino::Archivo;

    if (camino == Camino::Sentencia) {
        paso([&] {
            // Articles are read from VT_MA_ARTICULOS instead, except in statements that mention
            // Stk_Stock_UDKG, which keep the view they name.
            if (contiene(sql, QStringLiteral("V_MA_ARTICULOS")) &&
                !contiene(sql, QStringLiteral("Stk_Stock_UDKG")))
                sql = gFunciones->ReemplazarPalabra(sql, QStringLiteral("V_MA_ARTICULOS"),
                                                    QStringLiteral("VT_MA_ARTICULOS"));
        });
        paso([&] {
            // The condition is added at the very end without parsing the statement, so a caller
            // that passes one must send a SELECT with no WHERE or ORDER BY of its own. The row
            // limit is not applied on this way.
            if (vb::Trim(Where).isEmpty()) return;
            Where = QStringLiteral(" WHERE ") + Where;
            sql += Where;
        });
        return true;
    }

    if (camino == Camino::Archivo) {
        vb::Record registro(LayoutRegistroConsulta());
        bool hallado = false;
        paso([&] {
            const QString buscado = vb::Trim(sql);
            hallado = BuscarRegistroConsulta(
                gRutaMascaraConsultas,
                [&](const vb::Record& r) { return igual(ClaveRegistroConsulta(r), buscado); }, registro);
        });
        // Without a matching definition control falls through to the table way below, with sql
        // still holding the name.
        if (hallado) {
            QString t;
            QString c;
            QString k;
            paso([&] { t = ClaveRegistroConsulta(registro); });
            paso([&] {
                c = vb::Trim(gFunciones->Reemplazar(registro.Text(QStringLiteral("Campos")),
                                                    QStringLiteral("|"), QStringLiteral(",")));
                // The separators become commas, and one left over at either end would break the
                // SELECT list: "|Codigo|Nombre|" turns into ",Codigo,Nombre," and then
                // "Codigo,Nombre". An empty definition means all columns.
                if (c.startsWith(QLatin1Char(','))) c.remove(0, 1);
                if (c.endsWith(QLatin1Char(','))) c.chop(1);
                if (vb::Trim(c).isEmpty()) c = QStringLiteral("*");
            });
            paso([&] {
                if (!CampoBusqueda.isEmpty()) return;
                const int p = vb::InStr(c, QStringLiteral(","));
                // A definition of a single column searches that column.
                if (p == 0 && vb::Trim(c) != QStringLiteral("*")) {
                    CampoBusqueda = vb::Trim(c);
                    return;
                }
                if (p == 0) {
                    vb::Dialogs().MsgBox(QStringLiteral("Debe configurar la consulta para esta tabla"),
                                         vb::vbInformation, QStringLiteral("Aviso al operador"));
                    // A return here leaves only the step, so the flag carries the stop out to the
                    // method itself.
                    seguir = false;
                    return;
                }
                // The first column is the default search column: in "Codigo,Nombre" the comma is
                // at 7, so the first 6 characters, "Codigo", are taken.
                CampoBusqueda = vb::Left(c, p - 1);
            });
            if (!seguir) return false;
            paso([&] {
                k = vb::Trim(gFunciones->QuitarCaracteres(registro.Text(QStringLiteral("Condicion")),
                                                          vb::Chr(0), vb::Chr(255)));
                // The definition's own condition goes first; the caller's Where is used only when
                // the definition has none.
                if (vb::Trim(k).isEmpty() && !vb::Trim(Where).isEmpty()) k = Where;
            });
            paso([&] {
                // Defaults for when neither the definition nor the caller gave a condition:
                // suppliers, customers and articles then leave out the rows marked as withdrawn or
                // suspended.
                if (igual(t, QStringLiteral("VT_PROVEEDORES")) || igual(t, QStringLiteral("VT_CLIENTES"))) {
                    if (vb::Trim(k).isEmpty()) k = QStringLiteral("Dada_De_Baja = 0");
                } else if (igual(t, QStringLiteral("V_MA_ARTICULOS"))) {
                    t = QStringLiteral("VT_MA_ARTICULOS");
                    if (vb::Trim(k).isEmpty()) k = QStringLiteral("SUSPENDIDO = 0");
                }
            });
            paso([&] {
                const QString w = vb::Trim(k).isEmpty() ? QString() : QStringLiteral(" WHERE ");
                if (!CampoBusqueda.isEmpty())
                    sql = top + c + QStringLiteral(" FROM ") + t + QStringLiteral("  with(nolock) ") + w + k +
                          QStringLiteral(" ORDER BY ") + CampoBusqueda;
                else
                    sql = top + c + QStringLiteral(" FROM ") + t + QStringLiteral(" with(nolock) ") + w + k;
            });
            return true;
        }
    }

    // Built from the table.
    if (!SentenciaOpcional.isEmpty()) {
        // The optional statement replaces everything: neither Where, the row limit nor a search
        // column is worked into it.
        sql = SentenciaOpcional;
        return true;
    }
    const QString tabla = sql;
    QString c;
    QString campo = CampoBusqueda;
    // These three tables have a fixed column list and search column, which override the
    // CampoBusqueda passed in. The trailing comma matches what the loop below produces and is cut
    // off afterwards.
    if (igual(tabla, QStringLiteral("V_TA_Unidad"))) {
        c = QStringLiteral("Descripcion,IdUnidad,");
        campo = QStringLiteral("IdUnidad");
    } else if (igual(tabla, QStringLiteral("V_TA_DEPOSITO"))) {
        c = QStringLiteral("Descripcion,Unidad,IdDeposito,");
        campo = QStringLiteral("IdDeposito");
    } else if (igual(tabla, QStringLiteral("V_TA_STATUS"))) {
        c = QStringLiteral("Descripcion,Tipo,CodigoEstado,");
        campo = QStringLiteral("CodigoEstado");
    } else {
        RecordsetRef rs;
        paso([&] {
            // One row is enough, since only the names of the columns are wanted.
            QString consulta = QStringLiteral("select top 1 * from ") + tabla;
            DbPrincipal->AbrirRecordset(consulta, rs, nullptr, 0, 1, -1, true);
        });
        paso([&] {
            // A statement the opener could not open was said there: the list takes every column.
            if (!RecordsetAbierto(rs)) return;
            const bool especial = igual(tabla, QStringLiteral("v_mv_mutuales")) ||
                                  igual(tabla, QStringLiteral("V_MV_TROPA_STOCK"));
            auto& campos = rs->Fields();
            for (int i = 0; i < campos.Count(); ++i) {
                const QString nombre = campos.Item(i).Name();
                const QString clave = vb::UCase(nombre);
                const bool auditoria = clave == QStringLiteral("ID") ||
                                       clave == QStringLiteral("FECHAHORA_MODIFICACION") ||
                                       clave == QStringLiteral("FECHAHORA_GRABACION");
                // Audit columns are left out of the list, except for the two special tables, where
                // they are listed and also become the search column.
                if (auditoria) {
                    if (!especial) continue;
                    campo = nombre;
                } else if (clave == QStringLiteral("DESCRIPCION") || clave == QStringLiteral("NOMBRE") ||
                           clave == QStringLiteral("DETALLE") || c.isEmpty()) {
                    campo = nombre;
                }
                // Each name goes in front, so the list ends up in reverse table order. With ID,
                // Codigo, Descripcion, Precio the result is "Precio,Descripcion,Codigo,": the
                // first listed column, Codigo, is the search column until Descripcion replaces it,
                // and Precio leaves that alone.
                c = nombre + QStringLiteral(",") + c;
            }
        });
        paso([&] { DbPrincipal->CierraRecordset(rs); });
    }
    if (vb::Trim(c).isEmpty())
        c = QStringLiteral(" * ");
    else if (c.endsWith(QLatin1Char(',')))
        c.chop(1);
    // Handed back because ConsultaSearch passes it on to the dialog as its search column.
    CampoBusqueda = campo;
    const QString k = QStringLiteral(" ") + Where;
    const QString w = vb::Trim(k).isEmpty() ? QString() : QStringLiteral(" WHERE ");
    sql = top + c + QStringLiteral(" FROM ") + tabla + w + k + QStringLiteral(" ORDER BY ") + CampoBusqueda;
    return true;
}

void Lib_ClsCons3::ConsultaSearch(QString sql, ColeccionRef& CmpsDevueltosArg, QString& Clave,
                                  QString& CampoBusqueda, QString& Where, QString& SentenciaOpcional,
                                  bool& TreeView, QString& ValoresDefault) {
    // On false nothing below runs: the previous results, CampoDevuelto and the caller's collection
    // all stay as they were.
    if (!ArmarSqlConsulta(sql, CampoBusqueda, Where, SentenciaOpcional)) return;
    vb::Steps paso(vb::ResumeNext);
    // Declared outside the branch because the list dialog must live until the clean-up at the end;
    // the tree is unloaded and destroyed inside its own branch.
    std::unique_ptr<Lib_FrmCons3> lista;
    if (TreeView) {
        auto arbol = std::make_unique<Lib_FrmCons3Tree>();
        paso([&] {
            arbol->sql = sql;
            arbol->CampoDevuelto = CampoDevuelto;
            arbol->CheckBoxes = Checks;
            Valores.reset();
        });
        paso([&] { arbol->MostrarModal(); });
        paso([&] {
            // Read while the tree still exists. Checks serves one lookup only, so it goes back to
            // false and the next caller must set it again.
            ValorDevuelto = arbol->ValorDevuelto;
            Valores = arbol->Valores;
            Checks = false;
        });
        paso([&] { arbol->Descargar(); });
    } else {
        lista = std::make_unique<Lib_FrmCons3>();
        Lib_FrmCons3& f = *lista;
        paso([&] {
            f.StkNivel1 = StkNivel1;
            f.StkNivel2 = StkNivel2;
            f.StkNivel3 = StkNivel3;
            f.StkNivel4 = StkNivel4;
            f.MuestraStock = MuestraStock;
        });
        paso([&] {
            f.CfgUsaConsultaLIKE = mUsaConsultaLike;
            // The list is asked to sort by itself only when the SQL brings no order of its own.
            f.OrdenarPorLwv = !contiene(sql, QStringLiteral("ORDER BY"));
            f.FiltroInicial = Clave;
            f.CampoBusqueda = CampoBusqueda;
        });
        paso([&] {
            // Filled from the main connection the first time and kept for later lookups.
            if (gConnString.isEmpty()) gConnString = DbPrincipal->gConnString;
            f.sql = sql;
            f.gConnString = gConnString;
            f.CampoDevuelto = CampoDevuelto;
            f.CheckBoxes = Checks;
            f.UsaCantidades = UsaCantidades;
            f.ValoresDefault = ValoresDefault;
        });
        paso([&] {
            // Dropped first so the dialog starts with Nothing in both and no result of an earlier
            // lookup can pass for a new one.
            Valores.reset();
            Cantidades.reset();
            f.CmpsDevueltos = CmpsDevueltosArg;
            f.Valores = Valores;
            f.Cantidades = Cantidades;
        });
        paso([&] { f.MostrarModal(); });
        paso([&] {
            Checks = false;
            Valores = f.Valores;
            Cantidades = f.Cantidades;
            ValorDevuelto = f.ValorDevuelto;
            f.CampoDevuelto.clear();
        });
    }
    // Clean-up after either dialog.
    paso([&] { CampoDevuelto.clear(); });
    paso([&] {
        // The dialog shares this collection through its pointer, so it may be emptied only after
        // the modal call. Items go from the front, since positions start at 1, and the caller's
        // variable ends as Nothing.
        if (!CmpsDevueltosArg) return;
        while (CmpsDevueltosArg->Count() > 0) CmpsDevueltosArg->Remove(1);
        CmpsDevueltosArg.reset();
    });
    if (lista) {
        paso([&] {
            // Only the dialog's references are released; the controller took its own above, so the
            // chosen values survive the dialog.
            lista->Valores.reset();
            lista->Cantidades.reset();
        });
        paso([&] { lista->Descargar(); });
    }
}
