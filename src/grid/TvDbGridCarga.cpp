/*
 * Takes a SELECT from its raw text to filled grid rows. Loading a statement reads its aliases,
 * opens a probe to learn the columns, counts the rows to get the number of pages and then shows
 * the current page, whose own statement is assembled and bound in CargarGrid. The steps share
 * member state, so order matters: aliases come before the lists that are translated through them,
 * and the count comes before the page is chosen. Select lists travel with "|" in place of their
 * commas and get the commas back just before a statement is opened. A failed count or page empties
 * the grid instead of leaving earlier rows on it.
 */
#include "EstiloFormularios.h"
#include "Events.h"
#include "ModErrores.h"
#include "StepRunner.h"
#include "Strings.h"
#include "TvDbGrid.h"
#include "TvDbGridTexto.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <limits>

using vb::InStr;
using vb::Left;
using vb::Mid;
using vb::Replace;
using vb::Trim;
using vb::vbTextCompare;

namespace {

// InStr counts from 1 and gives 0 when nothing is found, hence the test against 0; case is
// ignored.
bool tiene(const QString& texto, const QString& buscado) {
    return InStr(texto, buscado, vbTextCompare) > 0;
}

QString reemplazar(const QString& texto, const QString& buscado, const QString& nuevo) {
    return Replace(texto, buscado, nuevo, 1, -1, vbTextCompare);
}

// Builds the error handler that the step runners below use. The routine name is captured by value
// because the handler outlives this call, and an empty name is passed on as an empty Variant.
// Callers leave their routine when a step run under it comes back false.
vb::ErrorHandler manejador(const QString& rutina) {
    return [rutina](const vb::VbError& e) {
        return ManejaError(e, vb::Variant(kBotonesError),
                           rutina.isEmpty() ? vb::Variant() : vb::Variant(rutina));
    };
}

// The statement reduced to its first row, to learn its columns.
QString primeraFila(const QString& sql) {
    return vb::ado::sqltext::Replace(sql, QStringLiteral("SELECT"), QStringLiteral("SELECT TOP 1"));
}

bool abierto(const RecordsetRef& rs) {
    return rs && rs->State() == vb::ado::adStateOpen;
}

// The items of the statement's own select list (after DISTINCT and TOP), split at the commas that
// separate them: commas inside a call, a literal or a name belong to the item.
QStringList elementosSelect(const QString& sql) {
    // The 6 added below skips the word "select" itself. Without a FROM the list runs to the end of
    // the statement, and without a SELECT there are no items.
    const int select = tvdbgrid::posPalabra(sql, QStringLiteral("select"));
    if (select < 0) return {};
    const int desde = select + 6;
    const int from = tvdbgrid::posPalabra(sql, QStringLiteral("from"), desde);
    QString lista = from >= 0 ? sql.mid(desde, from - desde) : sql.mid(desde);
    // Every part of the pattern is optional, so it matches any list and removes at least the
    // leading blanks. "SELECT DISTINCT TOP 10 a, b FROM t" leaves "a, b ", while a column called
    // TOPE stays, since TOP must be followed by a number.
    static const QRegularExpression cabeza(
        QStringLiteral(R"re(^\s*(DISTINCT\s+)?(TOP\s*(\(\s*\d+\s*\)|\d+)(\s+PERCENT)?\s)?)re"),
        QRegularExpression::CaseInsensitiveOption);
    lista.remove(0, int(cabeza.match(lista).capturedLength()));
    return vb::ado::sqltext::SplitTopLevel(lista, QLatin1Char(','));
}

// Whether a select list (its commas as "|") shows the column `nombre`: listed, aliased so, or "*".
bool nombraColumna(const QString& lista, const QString& nombre) {
    // Brackets are dropped on both sides, so "[ID]", "ID" and "T.[ID]" all answer to the key ID.
    const auto limpio = [](QString t) {
        return t.remove(QLatin1Char('[')).remove(QLatin1Char(']')).trimmed();
    };
    const QString buscado = limpio(nombre);
    for (const QString& item : vb::ado::sqltext::SplitTopLevel(lista, QLatin1Char('|'))) {
        const QString t = item.trimmed();
        // A star may bring the column in, so it counts as showing it and the key is not added a
        // second time.
        if (t == QLatin1String("*") || t.endsWith(QLatin1String(".*"))) return true;
        // The name after the last blank or dot (a regular expression here cost a compile per item).
        int blanco = int(t.size()) - 1;
        while (blanco >= 0 && !t[blanco].isSpace() && t[blanco] != QLatin1Char('.')) --blanco;
        if (limpio(t.mid(blanco + 1)).compare(buscado, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace

QStringList TvDbGrid::elementosDelSelect() const {
    return elementosSelect(sql_);
}

// Starts a statement from scratch, after the host has set the properties. State of the earlier
// statement is reset before CargarCampos and CargarPaginas run, because the first appends to
// ColumnasFecha_ and the second counts only while CantRegistros_ is 0.
void TvDbGrid::LoadTvDBGrid() {
    // A statement that cannot be paged is run as written, so the column chooser and the sort
    // controls, which work by rewriting it, are switched off.
    if (tvdbgrid::sinPaginas(sql_)) {
        Columnas_ = false;
        OcultarOrdenar_ = true;
    }
    CargarEquivalencias();
    setEnabled(true);
    cmdColumnas->setVisible(Columnas_);
    for (QWidget* w : {static_cast<QWidget*>(ImgOrdenN), static_cast<QWidget*>(ImgOrdenDesc),
                       static_cast<QWidget*>(ImgOrdenAsc), static_cast<QWidget*>(Toolbar2)})
        w->setVisible(!OcultarOrdenar_);
    // The closing blank gives the search below an end for a table name that is the last word of
    // the statement.
    sql_ += QStringLiteral(" ");
    const int from = tvdbgrid::posPalabra(sql_, QStringLiteral("FROM"));
    // Skips "FROM" and the blank after it. "SELECT a FROM T x WHERE a=1" gives "T x", everything
    // up to WHERE, joins included; "SELECT a FROM T ORDER BY a" has no WHERE and gives the first
    // word only, "T".
    const int p = from >= 0 ? from + 5 : 0;
    const int donde = tvdbgrid::posPalabra(sql_, QStringLiteral("where"), p);
    if (donde >= 0) {
        TablaBase_ = Trim(sql_.mid(p, qMax(0, donde - p)));
    } else {
        const int blanco = sql_.indexOf(QLatin1Char(' '), p);
        TablaBase_ = Trim(blanco >= 0 ? sql_.mid(p, blanco - p) : sql_.mid(p));
    }
    CantRegistros_ = 0;
    PaginaActual_ = 1;
    UltimaPagina_ = 0;
    ColumnaOrden_ = 0;
    Filtro_.clear();
    CondicionWhere_.clear();
    ColumnasFecha_.clear();
    CargarCampos();
    // Must be cleared before CargarPaginas, which gives up at once while a cancel is pending.
    CancelarCarga_ = false;
    // isHidden tells whether the button itself was hidden, whereas isVisible would also be false
    // while the parent window is not yet shown.
    if (!cmdColumnas->isHidden()) LeerCampos();
    ConfigurarFlexGridModern();
    CargarPaginas();
}

void TvDbGrid::CargarEquivalencias() {
    vb::Steps s(manejador(QStringLiteral("Equias")));
    s([&] {
        // The list ends in a blank pair at all times: each alias found fills the last pair and a
        // new blank one is pushed behind it.
        Equivalencias_.assign(1, ParEquivalencia{});
        // Each alias stands for its whole expression (a call, a CASE, arithmetic): page, count, search
        // and sort statements name the expression where the alias does not exist.
        static const QRegularExpression nombre(QStringLiteral(R"re(^[A-Za-z_@#][\w@#$]*$)re"));
        for (const QString& item : elementosSelect(sql_)) {
            // The last "as" is the one that introduces the alias: "CAST(a AS int) AS b" splits
            // into "CAST(a AS int)" and "[b]". Items with no alias or with an empty side are
            // passed over.
            const int as = tvdbgrid::posUltimaPalabra(item, QStringLiteral("as"));
            if (as < 0) continue;
            QString expresion = Trim(item.left(as));
            QString alias = Trim(item.mid(as + 2));
            if (expresion.isEmpty() || alias.isEmpty()) continue;
            if (!alias.startsWith(QLatin1Char('[')))
                alias = QStringLiteral("[") + alias + QStringLiteral("]");
            // Only a plain name is bracketed, so "Nombre as N" is kept as "[Nombre]" and "[N]". A
            // qualified name or a call does not match and stays as written, as brackets around the
            // whole would turn it into one column name.
            if (nombre.match(expresion).hasMatch())
                expresion = QStringLiteral("[") + expresion + QStringLiteral("]");
            Equivalencias_.back() = ParEquivalencia{expresion, alias};
            Equivalencias_.push_back(ParEquivalencia{});
        }
    });
}

// Turns an alias into its expression or, with Equivalencia true, an expression into its alias. The
// first match wins and a text with no match comes back unchanged, so callers can pass any item.
QString TvDbGrid::EquiCampo(const QString& Campo, bool Equivalencia) const {
    // Blanks are ignored when aliases are compared, because items cut from a list at its "|" can
    // keep a leading blank, as in " [N]".
    auto sinBlancos = [](const QString& t) { return Trim(Replace(t, QStringLiteral(" "), QString())); };
    for (const ParEquivalencia& par : Equivalencias_) {
        if (Equivalencia) {
            if (par.Expresion.compare(Campo, Qt::CaseInsensitive) == 0) return par.Alias;
        } else if (sinBlancos(par.Alias).compare(sinBlancos(Campo), Qt::CaseInsensitive) == 0) {
            return par.Expresion;
        }
    }
    return Campo;
}

// Blanks and disables the control; LoadTvDBGrid enables it again. The steps run under ResumeNext,
// so one that fails does not keep the others from running.
void TvDbGrid::inicializa() {
    vb::RunSteps({[&] { MSFlexGrid1->Clear(); }, [&] { setEnabled(false); },
                  [&] {
                      txtEdit1->clear();
                      txtEdit1->hide();
                  },
                  [&] { OrdenSent_ = 3; }, [&] { AplicarEstiloForm(this, true, -1); }},
                 vb::ResumeNext);
}

// Opens a probe of the statement and builds two lists from its fields: Campos_, the select list
// with its conversions, and ListaCampos_, the bare names with the key last. Without a chosen
// column set the search combo is filled from the probe; with one it is filled from
// ListaCamposSel_. A step that fails for good leaves the routine with the lists as far as they
// got.
void TvDbGrid::CargarCampos() {
    vb::Steps s(manejador(QString()));
    if (!s([&] {
            txtBuscar->setText(QStringLiteral("Ingrese el texto a buscar..."));
            PonerForeColor(txtBuscar, 2);
        }))
        return;
    if (!s([&] {
            ListaCampos_.clear();
            NombresConsulta_.clear();
            CboFiltroCampo->clear();
            CboFiltroCampo->addItem(QStringLiteral("Todos"));
        }))
        return;
    const QString K = Clave();
    auto sep = [](const QString& lista, const char* separador) {
        return lista.isEmpty() ? QString() : QString::fromLatin1(separador);
    };
    RecordsetRef rs;
    QString sonda;
    if (Trim(CamposSel_).isEmpty()) {
        if (!s([&] { Campos_.clear(); })) return;
        if (!s([&] {
                sonda = sql_;
                const int orden = tvdbgrid::posPalabra(sql_, QStringLiteral("Order by"));
                // With an ORDER BY, the probe is cut before it and reduced to one row, as only the
                // columns matter here. A statement already written with SELECT TOP is probed
                // whole, because a second TOP would not be valid SQL.
                if (orden >= 0 && tvdbgrid::posPalabra(sql_, QStringLiteral("SELECT TOP")) < 0)
                    sonda = primeraFila(sql_.left(orden));
            }))
            return;
        if (!s([&] {
                QString t = sonda;
                DbPrincipal->AbrirRecordset(t, rs, nullptr, 0, 1, -1, true);
            }))
            return;
        if (abierto(rs)) {
            vb::ado::Fields& campos = rs->Fields();
            for (int i = 0; i < campos.Count(); ++i) {
                if (!s([&] {
                        vb::ado::Field& f = campos.Item(i);
                        // Noted before the type test, so NombresConsulta_ keeps every column of
                        // the result, including those the lists leave out.
                        NombresConsulta_ << f.Name();
                        const long tipo = f.Type();
                        // 203 and 205 are ADO's long text and long binary types. The return leaves
                        // only this step, so the loop goes on with the next column.
                        if (tipo == 203 || tipo == 205) return;
                        const QString N = f.Name();
                        const QString B = QStringLiteral("[") + N + QStringLiteral("]");
                        CboFiltroCampo->addItem(N);
                        if (tipo == 135) {
                            // Stores the zero-based field position with a bar on each side, so
                            // that 1 is not found inside 12; dates in fields 0 and 2 give
                            // "|0||2|".
                            ColumnasFecha_ += QStringLiteral("|%1|").arg(i);
                            ListaCampos_ += sep(ListaCampos_, ",") + B;
                            // A date is read as text in the style FormatDate_ and keeps its own
                            // name as alias. With 103, a field F gives "CONVERT(NVARCHAR,[F],103)
                            // AS [F]".
                            Campos_ += (Campos_.isEmpty() ? QStringLiteral(" CONVERT(NVARCHAR,[")
                                                          : QStringLiteral(", CONVERT(NVARCHAR,[")) +
                                       N + QStringLiteral("],") + QString::number(FormatDate_) +
                                       QStringLiteral(") AS [") + N + QStringLiteral("]");
                        } else if (tipo == 131 || tipo == 6) {
                            ListaCampos_ += sep(ListaCampos_, ",") + B;
                            // A number that the statement names with AS is listed by its bare
                            // name, so that AplicarEquivalencias can later put the whole
                            // expression in its place; other numbers are converted to two decimals
                            // here.
                            if (tiene(sonda, QStringLiteral(" AS ") + N) ||
                                tiene(sonda, QStringLiteral(" AS ") + B)) {
                                Campos_ += sep(Campos_, ", ") + B;
                            } else {
                                // The odd character stands in for the comma between precision and
                                // scale. CargarGrid turns the list's real commas into "|" first
                                // and only then this character into a comma.
                                Campos_ += (Campos_.isEmpty() ? QStringLiteral(" CONVERT(decimal(14â2),[")
                                                              : QStringLiteral(", CONVERT(Decimal(14â2),[")) +
                                           N + QStringLiteral("]) AS [") + N + QStringLiteral("]");
                            }
                        } else {
                            ListaCampos_ += sep(ListaCampos_, ", ") + B;
                            Campos_ += sep(Campos_, ", ") + B;
                        }
                    }))
                    return;
            }
        }
        // The key ends the list the column chooser receives, which keeps its last entry out of sight;
        // the select list shows only the statement's own columns.
        if (!s([&] { ListaCampos_ += sep(ListaCampos_, ", ") + K; })) return;
        s([&] { DbPrincipal->CierraRecordset(rs); });
        return;
    }

    // With columns already chosen, the probe serves only the two lists: dates are still converted,
    // numbers are not, and ColumnasFecha_ is left alone.
    if (!s([&] { Campos_.clear(); })) return;
    if (!s([&] {
            sonda = sql_;
            if (const int orden = tvdbgrid::posPalabra(sql_, QStringLiteral("Order by")); orden >= 0)
                sonda = primeraFila(sql_.left(orden));
        }))
        return;
    if (!s([&] {
            QString t = sonda;
            DbPrincipal->AbrirRecordset(t, rs, nullptr, 0, 1, -1, true);
        }))
        return;
    if (abierto(rs)) {
        vb::ado::Fields& campos = rs->Fields();
        for (int i = 0; i < campos.Count(); ++i) {
            if (!s([&] {
                    vb::ado::Field& f = campos.Item(i);
                    NombresConsulta_ << f.Name();
                    const long tipo = f.Type();
                    if (tipo == 203 || tipo == 205) return;
                    const QString N = f.Name();
                    const QString B = QStringLiteral("[") + N + QStringLiteral("]");
                    if (tipo == 135) {
                        ListaCampos_ += sep(ListaCampos_, ",") + B;
                        Campos_ += (Campos_.isEmpty() ? QStringLiteral("convert(nvarchar,[")
                                                      : QStringLiteral(",convert(nvarchar,[")) +
                                   N + QStringLiteral("],") + QString::number(FormatDate_) +
                                   QStringLiteral(") as [") + N + QStringLiteral("]");
                    } else {
                        ListaCampos_ += sep(ListaCampos_, ", ") + B;
                        Campos_ += sep(Campos_, ", ") + B;
                    }
                }))
                return;
        }
    }
    if (!s([&] { ListaCampos_ += sep(ListaCampos_, ", ") + K; })) return;
    if (!s([&] { DbPrincipal->CierraRecordset(rs); })) return;
    if (!s([&] {
            QString resto =
                Replace(ListaCamposSel_, QStringLiteral(", "), QStringLiteral("|")) + QStringLiteral("|");
            // Cuts one name per turn; the "|" added at the end guarantees a cut for the last one.
            // "[A], [B], ID" adds A, B and ID.
            while (!Trim(resto).isEmpty()) {
                const int corte = InStr(resto, QStringLiteral("|"));
                QString nombre = Left(resto, corte - 1);
                nombre =
                    Replace(Replace(nombre, QStringLiteral("["), QString()), QStringLiteral("]"), QString());
                CboFiltroCampo->addItem(nombre);
                resto = Mid(resto, corte + 1);
            }
        }))
        return;
    s([&] { CboFiltroCampo->removeItem(CboFiltroCampo->count() - 1); });
}

// Rewrites the caller's list in place as well as returning it, so callers pass a copy of Campos_
// or CamposSel_. With the pair [Nombre] and [N], the list "[N]|[Otro]" becomes "[Nombre] as
// [N]|[Otro]".
QString TvDbGrid::AplicarEquivalencias(QString& lista) const {
    QString trabajo = Replace(lista, QStringLiteral(", "), QStringLiteral("|")) + QStringLiteral("|");
    // Each item is replaced where it stands: an expression already put in may name another item.
    int desde = 0;
    while (!Trim(trabajo).isEmpty()) {
        const int corte = InStr(trabajo, QStringLiteral("|"));
        const QString item = Left(trabajo, corte - 1);
        trabajo = Mid(trabajo, corte + 1);
        const int en = item.isEmpty() ? -1 : int(lista.indexOf(item, desde, Qt::CaseInsensitive));
        // An empty item, or one not found from this point on, is skipped without moving the search
        // position.
        if (en < 0) continue;
        desde = en + int(item.size());
        const QString traducido = EquiCampo(item, false);
        if (traducido.compare(item, Qt::CaseInsensitive) == 0) continue;
        const QString nuevo = traducido + QStringLiteral(" as ") + item;
        lista.replace(en, item.size(), nuevo);
        // Continues after the inserted text: in the example above the next search starts at 15,
        // behind "[Nombre] as [N]".
        desde = en + int(nuevo.size());
    }
    return lista;
}

void TvDbGrid::mostrarGridVacio(vb::ado::Recordset& rs) {
    vb::FlexGrid& g = *MSFlexGrid1;
    vb::FlexGrid::QuietMoves quieto(g);
    g.Clear();  // the blank row names no record of the result before
    g.SetCols(2);
    g.SetFixedCols(1);
    vb::ado::Fields& campos = rs.Fields();
    for (int i = 0; i < campos.Count(); ++i) {
        // Grows the grid field by field; three fields end with five columns: the fixed one, three
        // titled ones and a blank one at the right.
        g.SetCols(i + 3);
        g.SetTextMatrix(0, i + 1, campos.Item(i).Name());
    }
    g.SetRows(2);
    for (int c = 0; c < g.Cols(); ++c) g.SetTextMatrix(1, c, QString());
}

// Gives a statement that returns the rows themselves, not a COUNT; CargarPaginas takes the total
// from the recordset's RecordCount. With no filter it is the host's statement as it stands.
QString TvDbGrid::SentenciaConteo() {
    if (Filtro_.isEmpty()) return sql_;
    QString lista = CamposSel_.isEmpty() ? Campos_ : CamposSel_;
    const int orden = tvdbgrid::posPalabra(sql_, QStringLiteral("Order by"));
    QString sentencia;
    // With an ORDER BY the text before it keeps its own select list and only needs the filter
    // added. Otherwise the list is rebuilt with its aliases translated, and the rest starts one
    // character before FROM so that a blank separates the two.
    if (orden >= 0)
        sentencia = sql_.left(orden);
    else
        sentencia = QStringLiteral("SELECT ") + AplicarEquivalencias(lista) +
                    sql_.mid(tvdbgrid::posPalabra(sql_, QStringLiteral("FROM")) - 1);
    sentencia += tvdbgrid::posPalabra(sql_, QStringLiteral("Where")) >= 0
                     ? QStringLiteral(" and ") + Filtro_
                     : QStringLiteral(" where ") + Filtro_;
    // The select list travels with "|" for its commas; a "|" typed into a literal stays.
    return vb::ado::sqltext::Replace(sentencia, QStringLiteral("|"), QStringLiteral(","));
}

bool TvDbGrid::HayFilas(QString sentencia) {
    RecordsetRef rs;
    DbPrincipal->AbrirRecordset(sentencia, rs, nullptr, 0, 1, -1, true);
    // A statement that cannot be opened is left to the load, which reports it.
    const bool hay = !abierto(rs) || !(rs->Bof() && rs->Eof());
    DbPrincipal->CierraRecordset(rs);
    return hay;
}

// Finds the total, derives the number of pages and shows the current one. The total is read only
// while CantRegistros_ is 0, so whoever changes the filter or the statement has to zero it first,
// as LoadTvDBGrid does.
void TvDbGrid::CargarPaginas() {
    vb::Steps s(manejador(QStringLiteral("CargarPaginas")));
    RecordsetRef rs;
    // The window answers what the user did once the load has taken long enough for that; a quick
    // load is not painted half-done (the progress bar, a cleared grid) before it is shown whole.
    const std::int64_t inicio = vb::DoEventsClockMs();
    const auto atender = [inicio] { vb::DoEventsAfterWait(inicio); };
    if (!s([&] {
            Pbar->setRange(0, 100);
            atender();
            Pbar->setValue(30);
            Pbar->setVisible(true);
            CmdCancel->setVisible(true);
            PicMsg->setVisible(false);
        }))
        return;
    // A cancel already pending stops the load before the count is read.
    if (CancelarCarga_) return;
    if (CantRegistros_ == 0) {
        if (!s([&] {
                QString sentencia = SentenciaConteo();
                setCursor(Qt::WaitCursor);
                atender();
                // Stored before the opening, so SqlCompleto shows the statement tried even when it
                // fails.
                SqlCompleto_ = sentencia;
                DbPrincipal->AbrirRecordset(sentencia, rs, nullptr, 0, 1, -1, true);
                atender();
                unsetCursor();
            }) ||
            !abierto(rs)) {
            // The count could not be read, and no page of the statement can be either.
            unsetCursor();
            return vaciarTrasFalla();
        }
        // Has to be read before the recordset is closed in the next step.
        if (!s([&] { CantRegistros_ = rs->RecordCount(); })) return;
        if (!s([&] {
                // At Bof right after opening there are no rows: the titles are shown over one
                // blank row, and the filter that found nothing is dropped.
                if (abierto(rs) && rs->Bof()) {
                    Filtro_.clear();
                    CantRegistros_ = 0;
                    mostrarGridVacio(*rs);
                    atender();
                }
                DbPrincipal->CierraRecordset(rs);
            }))
            return;
    }
    qint64 m = 0;
    if (!s([&] {
            Pbar->setValue(70);
            // One page per started page of rows; a page size below 1 makes the whole count one page.
            if (CantRegistros_ > 0) m = PageSize_ > 0 ? (CantRegistros_ + PageSize_ - 1) / PageSize_ : 1;
            m = std::min<qint64>(m, std::numeric_limits<qint32>::max());
        }))
        return;
    if (!s([&] {
            Pbar->setValue(90);
            // Keeps the page within the new count, for example after a search left fewer pages.
            // With no rows both numbers become 0.
            if (PaginaActual_ > m) PaginaActual_ = qint32(m);
            UltimaPagina_ = qint32(m);
        }))
        return;
    if (!s([&] {
            atender();
            // Nothing chosen yet: showing the page below chooses it, and that loads it.
            ListarPaginas(PaginaActual_, false);
        }))
        return;
    if (!s([&] {
            atender();
            Pbar->setValue(100);
            MostrarPagina();
        }))
        return;
    s([&] {
        atender();
        CmdCancel->setVisible(false);
        Pbar->setVisible(false);
    });
}

// Assembles, opens and binds the statement of the current page, then restores the look of the
// grid. If building is stopped or nothing can be opened, the grid is emptied and PaginaCargada is
// not emitted.
void TvDbGrid::CargarGrid() {
    QString sentencia;
    {
        vb::Steps s(manejador(QStringLiteral("CargarGrid")));
        if (!s([&] {
                Pbar->setRange(0, 100);
                Pbar->setValue(10);
                // The order and the condition are prepared first, because their texts are joined
                // to the statement further down.
                ArmarOrden();
                Pbar->setValue(20);
                ArmarWhere();
                sentencia = QStringLiteral("SELECT ");
                Pbar->setValue(30);
            }))
            return vaciarTrasFalla();
        if (!s([&] {
                if (!CamposSel_.isEmpty()) {
                    // The chosen list itself is rewritten and stays with "|", the separator that
                    // AplicarEquivalencias and nombraColumna split at.
                    CamposSel_ = Replace(CamposSel_, QStringLiteral(","), QStringLiteral("|"));
                } else {
                    Campos_ =
                        reemplazar(Campos_, QStringLiteral("Decimal(10,2)"), QStringLiteral("Decimal(14â2)"));
                    Campos_ = Replace(Campos_, QStringLiteral(","), QStringLiteral("|"));
                    Campos_ = Replace(Campos_, QStringLiteral("â"), QStringLiteral(","));
                }
            }))
            return vaciarTrasFalla();
        if (!s([&] {
                QString lista = CamposSel_.isEmpty() ? Campos_ : CamposSel_;
                QString seleccion = AplicarEquivalencias(lista);
                const QString pagina = ArmarSqlPagina();
                // The page carries its key, out of sight, so a row can be told apart whatever
                // columns are shown.
                ClaveOculta_ = !nombraColumna(lista, PrimaryKey_);
                if (ClaveOculta_) seleccion += QStringLiteral(", Paginacion.") + PrimaryKey_;
                sentencia = QStringLiteral("SELECT ") + QStringLiteral(" ") + NombresDePagina(seleccion) +
                            QStringLiteral(" ") + pagina + QStringLiteral(" ") +
                            NombresDePagina(CondicionWhere_) + QStringLiteral(" ") +
                            OrdenConClave(OrderBy_, true);
            }))
            return vaciarTrasFalla();
    }
    RecordsetRef rs;
    // While the statement runs a failing step is passed over.
    vb::RunSteps(
        {[&] { Pbar->setValue(50); },
         [&] {
             // A procedure call or a statement without paging replaces everything assembled above
             // and is opened as the host wrote it.
             if (tvdbgrid::tienePalabra(sql_, QStringLiteral("exec")) || tvdbgrid::sinPaginas(sql_))
                 sentencia = sql_;
         },
         [&] { sentencia = vb::ado::sqltext::Replace(sentencia, QStringLiteral("|"), QStringLiteral(",")); },
         [&] {
             UltimaSentencia_ = sentencia;
             QString t = sentencia;
             DbPrincipal->AbrirRecordset(t, rs, nullptr, 0, 1, -1, true);
             Pbar->setValue(60);
         },
         [&] {
             vb::ado::Errors& errores = DbPrincipal->Cnn().Errors();
             // 207 is SQL Server's error for an invalid column name. The page statement is then
             // given up and the host's own is opened instead, which brings all its rows rather
             // than one page.
             if (errores.Count() > 0 && errores.Item(0).NativeError == 207) {
                 errores.Clear();
                 UltimaSentencia_ = sql_;
                 QString t = sql_;
                 DbPrincipal->AbrirRecordset(t, rs, nullptr, 0, 1, -1, true);
             }
         }},
        vb::ResumeNext);
    // From here on errors reach the caller. A page that could not be opened shows nothing, not the
    // rows of the result before it under the new statement.
    if (!abierto(rs)) return vaciarTrasFalla();
    {
        vb::FlexGrid::QuietMoves quieto(*MSFlexGrid1);
        // The control's own statement, opened when the page's failed, has no hidden key.
        const bool oculta = ClaveOculta_ && UltimaSentencia_ != sql_;
        if (rs->Bof()) {
            Filtro_.clear();
            CantRegistros_ = 0;
            vb::ado::Fields& campos = rs->Fields();
            const int visibles = campos.Count() - (oculta ? 1 : 0);
            MSFlexGrid1->Clear();  // the blank row names no record of the page before
            // Exactly the statement's columns: headers of a wider page shown before must not linger.
            MSFlexGrid1->SetCols(std::max(visibles + 1, 2));
            for (int i = 0; i < visibles; ++i) MSFlexGrid1->SetTextMatrix(0, i + 1, campos.Item(i).Name());
            MSFlexGrid1->SetRows(2);
            for (int c = 0; c < MSFlexGrid1->Cols(); ++c) MSFlexGrid1->SetTextMatrix(1, c, QString());
        } else {
            // The second argument is the index of the field to hide, the last one, or -1 for none.
            MSFlexGrid1->BindRecordset(*rs, oculta ? rs->Fields().Count() - 1 : -1);
        }
        // Closed only now, after the titles or rows have been taken from it.
        DbPrincipal->CierraRecordset(rs);
        Pbar->setValue(70);
        if (!AnchoColFijo_) AjustarColumnas();
        Pbar->setValue(80);
        RestaurarControles();
        Pbar->setValue(90);
        AsignarOrdinal();
        Pbar->setValue(100);
    }
    CancelarCarga_ = false;
    // The signal passes the member by reference, so a directly connected host can change
    // PaginaActual_. It comes after widths, controls and ordinals are done, when the host can
    // adjust the finished page.
    emit PaginaCargada(PaginaActual_);
    Pbar->setValue(0);
}

// With UltimaPagina_ at 0, CargarPagina refuses every number until a load succeeds, and with
// CantRegistros_ at 0 the next CargarPaginas counts again.
void TvDbGrid::vaciarTrasFalla() {
    vb::FlexGrid& g = *MSFlexGrid1;
    vb::FlexGrid::QuietMoves quieto(g);
    CantRegistros_ = 0;
    PaginaActual_ = 1;
    UltimaPagina_ = 0;
    g.SetCols(2);
    g.SetRows(2);
    g.Clear();
    // Raised only around the clearing, to mark the change in the page picker as the control's own
    // and not a choice of the user.
    cargandoCombo_ = true;
    cboPagSelect->clear();
    cargandoCombo_ = false;
    lblPaginas->setText(QStringLiteral(" Página 1 de 1"));
    // Comes after the new text, because the page bar is laid out by the width of that label.
    AcomodarBarraPaginas();
    LblTotalReg->setText(QStringLiteral("Total Reg: 0"));
    Pbar->setVisible(false);
    CmdCancel->setVisible(false);
}

// Moves to a page of the result already counted, without counting again. A number outside 1 to
// UltimaPagina_ is ignored and the current page stays.
void TvDbGrid::CargarPagina(qint32 Cual) {
    // A number below 1 names no page.
    if (Cual > UltimaPagina_ || Cual < 1) return;
    PaginaActual_ = Cual;
    MostrarPagina();
}
