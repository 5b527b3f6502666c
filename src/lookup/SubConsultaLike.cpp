/*
 * Turns a table name and a typed text into one SELECT, has the lookup controller show it and gives
 * the picked value back. A preparation joins the table's stored condition with the caller's
 * filter; then the table name selects a branch that sets the field to return, reads the columns
 * and builds the statement. The branches share the condition f, the columns c and the search
 * column s with small lambdas that read them when called, so these must be final before the
 * statement is put together. After the lookup the value is trimmed, and for two kinds of table it
 * is taken apart into the extra outputs.
 */
#include "SubConsultaLike.h"

#include "Cfg.h"
#include "CfgMasUsadas.h"
#include "ConsultasArticulos.h"
#include "DB_Dll.h"
#include "DialogService.h"
#include "FileNames.h"
#include "Globales.h"
#include "Lib_ClsCons3.h"
#include "LiteralesSQL.h"
#include "ModConsultas.h"
#include "ModErrores.h"
#include "StepRunner.h"
#include "Strings.h"

#include <optional>

namespace {

bool igual(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString cfgDatos(const char* clave) {
    QString aux;
    return Cfg(QString::fromLatin1(clave), aux, QStringLiteral("DATOS"));
}

void sinColumnas(const QString& entidad) {
    vb::Dialogs().MsgBox(
        QStringLiteral("No hay seleccionados campos personalizados para la consulta de ") + entidad,
        vb::vbCritical + vb::vbOKOnly, QStringLiteral("Aviso al Operador"));
}

// One lookup through the controller: a complete SELECT, single pick. `conCampos` hands the
// controller's own CmpsDevueltos over (the controller empties it afterwards).
void consultar(const QString& sql, bool conCampos) {
    ColeccionRef ninguna;
    // A reference, so with conCampos the controller works on its own collection and not on a copy.
    ColeccionRef& campos = conCampos ? ClsConsultas->CmpsDevueltos : ninguna;
    QString clave;
    QString campoBusqueda;
    QString where;
    QString sentencia;
    QString valoresDefault;
    bool arbol = false;
    ClsConsultas->ConsultaSearch(sql, campos, clave, campoBusqueda, where, sentencia, arbol, valoresDefault);
}

}  // namespace

// tabla and texto are changed along the way: a title used as text is cleared, and blanks may
// become wildcards. dato1, dato2 and dato3 may be null and are filled only for recipients, dato1
// also for tropa.
void SubConsultaLike(QString& tabla, QString& texto, QString& resultado, long, bool soloVigentes,
                     const QString& filtro, QString* dato1, QString* dato2, QString* dato3) {
    vb::Steps paso([](const vb::VbError& e) {
        return ManejaError(e, vb::Variant(kBotonesError), vb::Variant(QStringLiteral("SubConsultaLike")));
    });
    bool conImagen = false;
    QString f;
    QString guardada;
    paso([&] { conImagen = igual(cfgDatos("ConsultaArticuloConImagen"), QStringLiteral("SI")); });

    // Preparation, at most twice: the second pass after the tropa definitions were added.
    for (int pasada = 0; pasada < 2 && !paso.left(); ++pasada) {
        bool existe = false;
        bool hallado = false;
        paso([&] { TopConsultas = LeerTopConsultas(); });
        paso([&] {
            // Each pass starts again from the caller's filter, so the stored condition is not
            // joined twice.
            f = filtro;
            guardada = tabla;
        });
        paso([&] {
            // The stock table shares the branch and the stored condition of V_MA_ARTICULOS.
            // guardada, taken just before, keeps the name that the SELECT reads from.
            if (igual(tabla, QStringLiteral("STK_MA_ARTICULOS"))) tabla = QStringLiteral("V_MA_ARTICULOS");
        });
        paso([&] {
            // A text equal to one of the two titles counts as no search text.
            if (igual(texto, TituloClientes)) texto.clear();
            if (igual(texto, TituloProveedores)) texto.clear();
        });
        paso([&] {
            const QString ruta = ClsConsultas->gRutaMascaraConsultas;
            // Keeps a missing file apart from a file without this table; only the second leads to
            // GrabaConsultasTropa.
            existe = !ruta.isEmpty() && vb::FileExists(ruta);
            vb::Record registro(LayoutRegistroConsulta());
            hallado = BuscarRegistroConsulta(
                ruta, [&](const vb::Record& r) { return igual(ClaveRegistroConsulta(r), vb::Trim(tabla)); },
                registro);
            if (!hallado) return;
            const QString r = vb::Trim(gFunciones->QuitarCaracteres(
                registro.Text(QStringLiteral("Condicion")), vb::Chr(0), vb::Chr(255)));
            // With "Activo = 1" stored and "Zona = 3" from the caller, f becomes "Activo = 1 and
            // Zona = 3". If only one of them has text, that one is used alone.
            if (f.isEmpty())
                f = r;
            else if (!r.isEmpty())
                f = r + QStringLiteral(" and ") + f;
        });
        // Ends the loop when the definition was found or when there is no file to add one to. For
        // a table outside the tropa views nothing is added, and the second pass ends like the
        // first.
        if (!existe || hallado) break;
        paso([&] { GrabaConsultasTropa(tabla); });
    }
    if (paso.left()) return;

    const QString n = QString::number(TopConsultas);
    const QString top = QStringLiteral("SELECT top ") + n + QStringLiteral(" ");
    // Fixed here from the untrimmed text, so later changes to texto do not move a branch between
    // its two forms.
    const bool conTexto = !texto.isEmpty();
    // The search text goes inside a quoted literal: its quotes are doubled, and a typed "%" or "_"
    // means itself.
    std::optional<QString> patronArmado;
    // A pattern prepared by the article branch takes precedence; otherwise it is made from the
    // trimmed text. It is worked out at the moment of use, so patronArmado can be set as late as
    // just before the statement is built.
    auto textoT = [&] {
        return patronArmado ? *patronArmado : literales_sql::PatronLiteral(ComillasSQL(vb::Trim(texto)));
    };
    // w and a give their keyword only when f has text, so an empty condition leaves no dangling
    // WHERE or AND. With "Zona = 3" the statement ends in " AND Zona = 3". They look at f when
    // called, so f has to be complete by then.
    auto w = [&] { return vb::Trim(f).isEmpty() ? QString() : QStringLiteral(" WHERE "); };
    auto a = [&] { return vb::Trim(f).isEmpty() ? QString() : QStringLiteral(" AND "); };
    QString c;
    QString s;
    QString sql;
    bool conCampos = false;
    enum class Fila {
        Clientes,
        Proveedores,
        Articulos,
        Contactos,
        Cuentas,
        Calles,
        Localidades,
        Destinatarios,
        Email,
        Tropa,
        Tecnicos,
        Otra
    };
    // Tables without a case of their own stay in Otra, which returns the first column of their
    // definition.
    Fila fila = Fila::Otra;
    if (igual(tabla, QStringLiteral("VT_CLIENTES")) || igual(tabla, QStringLiteral("VT_CLIENTESvs")))
        fila = Fila::Clientes;
    else if (igual(tabla, QStringLiteral("VT_PROVEEDORES")))
        fila = Fila::Proveedores;
    else if (igual(tabla, QStringLiteral("V_MA_ARTICULOS")))
        fila = Fila::Articulos;
    else if (igual(tabla, QStringLiteral("MA_CONTACTOS")))
        fila = Fila::Contactos;
    else if (igual(tabla, QStringLiteral("MA_CUENTAS")))
        fila = Fila::Cuentas;
    else if (igual(tabla, QStringLiteral("VT_MAPINFO_CALLES")))
        fila = Fila::Calles;
    else if (igual(tabla, QStringLiteral("MAPINFO_LOCALIDADES")))
        fila = Fila::Localidades;
    else if (igual(tabla, QStringLiteral("MA_DESTINATARIOS")))
        fila = Fila::Destinatarios;
    else if (igual(tabla, QStringLiteral("V_MA_EMAIL")))
        fila = Fila::Email;
    else if (igual(tabla, QStringLiteral("V_MV_TROPA")))
        fila = Fila::Tropa;
    else if (igual(tabla, QStringLiteral("V_TA_TECNICOS")))
        fila = Fila::Tecnicos;

    // Takes the name by value because LeerCamposConsulta wants a modifiable string; tabla itself
    // is not handed over. Fills c with the columns and s with the first of them.
    auto leer = [&](QString nombre) { paso([&] { LeerCamposConsulta(nombre, c, s, 4); }); };
    // "*" is what LeerCamposConsulta gives for a table without columns. The user is told, and true
    // tells the branch to stop.
    auto asterisco = [&](const QString& entidad) {
        if (vb::Trim(c) != QStringLiteral("*")) return false;
        sinColumnas(entidad);
        return true;
    };
    // The controller keeps this name, so each branch sets it before consultar runs.
    auto campo = [&](const QString& nombre) { ClsConsultas->CampoDevuelto = nombre; };

    switch (fila) {
        case Fila::Clientes:
            campo(QStringLiteral("CODIGO"));
            // Customers marked as dropped are left out whatever other condition there is, so f is
            // not empty from here on.
            f = vb::Trim(f).isEmpty() ? QStringLiteral("Dada_De_Baja = 0")
                                      : f + QStringLiteral(" and Dada_De_Baja = 0");
            // VT_CLIENTESvs uses this definition too; only the FROM below takes the caller's
            // table.
            leer(QStringLiteral("VT_CLIENTES"));
            if (asterisco(QStringLiteral("Clientes"))) {
                paso([&] { consultar(top + c + QStringLiteral(" FROM VT_CLIENTES  with(nolock) "), false); });
                return;
            }
            // The parentheses are needed because AND binds tighter than OR: without them f would
            // apply to the document number alone. "perez" gives (s LIKE '%perez%' OR
            // NUMERO_DOCUMENTO LIKE '%perez%') AND f.
            sql = conTexto ? top + c + QStringLiteral(" FROM ") + tabla +
                                 QStringLiteral(" with(nolock)  WHERE (") + s + QStringLiteral(" LIKE '%") +
                                 textoT() + QStringLiteral("%' OR NUMERO_DOCUMENTO LIKE '%") + textoT() +
                                 QStringLiteral("%') ") + a() + f
                           : top + c + QStringLiteral(" FROM ") + tabla + QStringLiteral(" with(nolock)  ") +
                                 w() + f;
            break;
        case Fila::Proveedores:
        case Fila::Contactos:
        case Fila::Email: {
            const QString nombre = fila == Fila::Proveedores ? QStringLiteral("VT_PROVEEDORES")
                                   : fila == Fila::Contactos ? QStringLiteral("MA_CONTACTOS")
                                                             : QStringLiteral("V_MA_EMAIL");
            if (fila == Fila::Proveedores) {
                campo(QStringLiteral("CODIGO"));
                // Unlike for customers, this is only a default: a stored or passed condition takes
                // its place.
                if (vb::Trim(f).isEmpty()) f = QStringLiteral("Dada_De_Baja = 0");
            } else {
                campo(fila == Fila::Contactos ? QStringLiteral("idContacto") : QStringLiteral("EVENTO"));
            }
            leer(nombre);
            // E-mail events do not stop for a missing definition; the Evento column serves both as
            // list and as search column.
            if (fila == Fila::Email) {
                if (vb::Trim(c) == QStringLiteral("*")) c = QStringLiteral("Evento");
                if (s.isEmpty()) s = QStringLiteral("Evento");
            } else if (asterisco(fila == Fila::Proveedores ? QStringLiteral("Proveedores")
                                                           : QStringLiteral("Contactos"))) {
                return;
            }
            sql = conTexto ? top + c + QStringLiteral(" FROM ") + nombre +
                                 QStringLiteral("  with(nolock) WHERE ") + s + QStringLiteral(" LIKE '%") +
                                 textoT() + QStringLiteral("%'") + a() + f
                           : top + c + QStringLiteral(" FROM ") + nombre + QStringLiteral("  with(nolock) ") +
                                 w() + f;
            break;
        }
        case Fila::Cuentas:
        case Fila::Calles:
        case Fila::Localidades:
            if (fila == Fila::Cuentas) {
                campo(QStringLiteral("CODIGO"));
                leer(tabla);
                if (asterisco(QStringLiteral("Cuentas"))) return;
            } else if (fila == Fila::Calles) {
                campo(QStringLiteral("STREET"));
                leer(tabla);
                // Without a definition s is empty and c is "*", so streets and, below, localities
                // fall back to fixed columns and go on without a message.
                if (s.isEmpty()) s = QStringLiteral(" STREET ");
                if (c.isEmpty() || vb::Trim(c) == QStringLiteral("*")) c = QStringLiteral(" STREET ");
            } else {
                campo(QStringLiteral("LOCALIDAD"));
                leer(tabla);
                if (s.isEmpty()) s = QStringLiteral(" LOCALIDAD ");
                if (c.isEmpty() || vb::Trim(c) == QStringLiteral("*"))
                    c = QStringLiteral(" LOCALIDAD,PARTIDO,Cod_postal");
            }
            sql = conTexto ? top + c + QStringLiteral(" FROM ") + tabla +
                                 QStringLiteral("  with(nolock)   WHERE ") + s + QStringLiteral(" LIKE '%") +
                                 textoT() + QStringLiteral("%'") + a() + f
                           : top + c + QStringLiteral(" FROM ") + tabla + QStringLiteral("  with(nolock) ") +
                                 w() + f;
            break;
        case Fila::Destinatarios:
            campo(QStringLiteral("ID"));
            conCampos = true;
            // Columns are fixed here and no definition is read. Id joins three columns into one
            // text, which is cut apart by position after the lookup.
            sql = conTexto ? QStringLiteral(
                                 "SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From "
                                 "ma_destinatarios WHERE Nombre LIKE '%") +
                                 textoT() + QStringLiteral("%'  ") + a() + f
                           : QStringLiteral(
                                 "SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From "
                                 "ma_destinatarios ") +
                                 w() + f;
            break;
        case Fila::Tropa:
            campo(QStringLiteral("DTE"));
            conCampos = true;
            paso([&] {
                // A previous lookup leaves the controller's collection unset; a new one takes its place.
                if (!ClsConsultas->CmpsDevueltos)
                    ClsConsultas->CmpsDevueltos = std::make_shared<vb::Collection>();
                // The order counts: "id" is second, and dato1 is later read from the second
                // returned value.
                ClsConsultas->CmpsDevueltos->Add(vb::Variant(QStringLiteral("DTE")));
                ClsConsultas->CmpsDevueltos->Add(vb::Variant(QStringLiteral("id")));
            });
            leer(QStringLiteral("V_MV_TROPA"));
            // Set after the definition is read, which would otherwise leave its first column as
            // the search column.
            s = QStringLiteral("DTe");
            if (asterisco(QStringLiteral("Tropa"))) return;
            // id is added to the columns because the controller is asked to return it along with
            // DTE.
            sql = conTexto ? top + c + QStringLiteral(", id FROM ") + tabla +
                                 QStringLiteral("  with(nolock) WHERE ") + s + QStringLiteral(" LIKE '%") +
                                 textoT() + QStringLiteral("%'") + a() + f
                           : top + c + QStringLiteral(",id FROM ") + tabla +
                                 QStringLiteral("  with(nolock) ") + w() + f;
            break;
        case Fila::Tecnicos:
        case Fila::Otra:
            if (fila == Fila::Tecnicos) campo(QStringLiteral("IDTECNICO"));
            leer(tabla);
            // Must follow the reading of the definition, which is what fills s.
            if (fila == Fila::Otra) campo(s);
            if (asterisco(fila == Fila::Tecnicos ? QStringLiteral("Tecnicos") : tabla)) return;
            sql = conTexto ? top + c + QStringLiteral(" FROM ") + tabla +
                                 QStringLiteral(" with(nolock)    WHERE ") + s + QStringLiteral(" LIKE '%") +
                                 textoT() + QStringLiteral("%'") + a() + f
                           : top + c + QStringLiteral(" FROM ") + tabla + QStringLiteral(" with(nolock)  ") +
                                 w() + f;
            break;
        case Fila::Articulos: {
            // With this setting on, a blank text is refused before any query is built.
            if (ExigeClaveConsultaLike && vb::Trim(texto).isEmpty()) {
                vb::Dialogs().MsgBox(
                    QStringLiteral("Atencion, por la gran cantidad de Articulos existentes al consultar se "
                                   "debe ingresar al menos parte de la clave..."),
                    vb::vbQuestion + vb::vbOKOnly, QStringLiteral("Aviso al Operador"));
                return;
            }
            campo(QStringLiteral("IDARTICULO"));
            conCampos = true;
            QString j;
            // A condition on a price list needs the price view, so a mention of "idlista" in f, in
            // any case, adds the join.
            const bool conLista = vb::InStr(f, QStringLiteral("idlista"), vb::vbTextCompare) > 0;
            if (conLista)
                j = QStringLiteral(" LEFT OUTER JOIN V_MA_Precios ON ") + guardada +
                    QStringLiteral(".IdArticulo = V_MA_Precios.IdArticulo ");
            // Must run after each reading of the definition, since that fills c anew. Adds the
            // image column when configured, with its table name if the list already names the
            // stock table.
            auto ajustes = [&] {
                if (conImagen)
                    c += vb::InStr(c, QStringLiteral("STK_MA_ARTICULOS"), vb::vbTextCompare) > 0
                             ? QStringLiteral(",STK_MA_ARTICULOS.RutaImagen ")
                             : QStringLiteral(",RutaImagen ");
                if (conLista) {
                    // With the join in place the price has to come from the list:
                    // "V_MA_ARTICULOS.PRECIO" becomes "V_MA_PRECIOS.PRECIO", wherever it occurs
                    // and in any case.
                    c = vb::Trim(vb::Replace(c, QStringLiteral("STK_MA_ARTICULOS.PRECIO"),
                                             QStringLiteral("V_MA_PRECIOS.PRECIO"), 1, -1,
                                             vb::vbTextCompare));
                    c = vb::Trim(vb::Replace(c, QStringLiteral("V_MA_ARTICULOS.PRECIO"),
                                             QStringLiteral("V_MA_PRECIOS.PRECIO"), 1, -1,
                                             vb::vbTextCompare));
                }
            };
            const bool usaLike = igual(cfgDatos("UsaConsultaLIKE"), QStringLiteral("SI"));
            // Finds the text anywhere in the column: "torn" gives LIKE '%torn%'.
            auto contains = [&] {
                return top + c + QStringLiteral(" FROM ") + guardada + QStringLiteral(" with(nolock)  ") + j +
                       QStringLiteral(" WHERE ") + s + QStringLiteral(" LIKE '%") + textoT() +
                       QStringLiteral("%' ") + a() + f;
            };
            // Finds only values that begin with the text: "torn" gives LIKE 'torn%', a form for
            // which SQL Server can use an index on the column.
            auto prefix = [&] {
                return top + c + QStringLiteral(" FROM ") + guardada + QStringLiteral("  with(nolock) ") + j +
                       QStringLiteral(" WHERE ") + s + QStringLiteral(" LIKE '") + textoT() +
                       QStringLiteral("%' ") + a() + f;
            };
            if (!conTexto) {
                leer(guardada);
                ajustes();
                sql = top + c + QStringLiteral(" FROM ") + guardada + QStringLiteral("  with(nolock) ") + j;
                if (!vb::Trim(f).isEmpty()) sql += QStringLiteral(" where ");
                sql += f;
            } else if (soloVigentes) {
                // Only current articles, still within the caller's and the definitions' condition.
                f = vb::Trim(f).isEmpty() ? QStringLiteral("SUSPENDIDO = 0")
                                          : QStringLiteral("SUSPENDIDO = 0 and (") + f + QStringLiteral(")");
                leer(guardada);
                ajustes();
                // Set after the reading, so the search goes by article code and not by the first
                // column of the definition.
                s = QStringLiteral("IdArticulo");
                sql = usaLike ? contains() : prefix();
            } else {
                leer(guardada);
                ajustes();
                // Tested after ajustes because the decision depends on the final column list.
                if (PuedeUsarVistaStock(guardada, c)) {
                    paso([&] {
                        QString opciones = OpcionesSetSQL();
                        long registros = 0;
                        DbPrincipal->EjecutaConsultaSQL(opciones, registros);
                    });
                    sql = ArmarConsultaArticulosStock(TopConsultas, c, j, s, texto, f, usaLike);
                } else if (usaLike) {
                    // The blanks become wildcards, in the caller's text too; what was typed stays literal.
                    patronArmado = vb::Trim(vb::Replace(literales_sql::PatronLiteral(ComillasSQL(texto)),
                                                        QStringLiteral(" "), QStringLiteral("%")));
                    // Comes after the pattern was made; done earlier, the new "%" would be taken
                    // as typed characters and lose their meaning. "tornillo azul" searches LIKE
                    // '%tornillo%azul%' and also finds "tornillo largo azul".
                    texto = vb::Replace(texto, QStringLiteral(" "), QStringLiteral("%"));
                    sql = contains();
                } else {
                    sql = prefix();
                }
            }
            break;
        }
    }
    if (paso.left()) return;

    paso([&] { consultar(sql, conCampos); });
    if (paso.left()) return;
    QString v;
    paso([&] {
        // v keeps the value untrimmed, because the recipients' parts below are cut by position.
        v = gFunciones->ValorATexto(ClsConsultas->ValorDevuelto);
        resultado = vb::Trim(v);
    });
    if (fila == Fila::Tropa && dato1) {
        paso([&] {
            // The collection may be unset or short, for instance when nothing was picked; dato1 is
            // then empty.
            const ColeccionRef& valores = ClsConsultas->Valores;
            *dato1 = valores && valores->Count() >= 2 ? gFunciones->ValorATexto(valores->Item(2)) : QString();
        });
    }
    if (fila == Fila::Destinatarios && !vb::Trim(resultado).isEmpty()) {
        paso([&] {
            // Cut from v, since trimming leading blanks would shift the places. Characters 1 to 4
            // go to dato3, 5 to 20 to resultado and 21 to 26 to dato1. With "ABCD", then "17"
            // padded to 16 places, then "3", resultado is "17", dato1 "3" and dato3 "ABCD".
            resultado = vb::Trim(vb::Mid(v, 5, 16));
            if (dato1) *dato1 = vb::Trim(vb::Mid(v, 21, 6));
            if (dato2) dato2->clear();
            if (dato3) *dato3 = vb::Trim(vb::Mid(v, 1, 4));
        });
    }
    // Puts back the name kept in guardada, undoing the change of the stock table to V_MA_ARTICULOS
    // made in the same pass.
    paso([&] { tabla = guardada; });
}
