#include "Conversions.h"
#include "StepRunner.h"
#include "Strings.h"
#include "TvDbGrid.h"
#include "TvDbGridTexto.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <utility>

using vb::InStr;
using vb::Left;
using vb::Mid;
using vb::Replace;
using vb::Trim;
using vb::vbTextCompare;

namespace {

using tvdbgrid::posPalabra;
using tvdbgrid::sinCorchetes;

bool tiene(const QString& texto, const QString& buscado) {
    return InStr(texto, buscado, vbTextCompare) > 0;
}

QString quitar(const QString& texto, const QString& buscado) {
    return Replace(texto, buscado, QString(), 1, -1, vbTextCompare);
}

// A column name alone ([X], X), as opposed to an expression.
bool esNombreSolo(const QString& termino) {
    static const QRegularExpression nombre(QStringLiteral(R"re(^(\[[^\]]+\]|[A-Za-z_@#][\w@#$]*)$)re"));
    return nombre.match(termino).hasMatch();
}

// A column shown as text converted from its value (CONVERT(NVARCHAR, Fecha, 103)) sorts by the
// value: dates in date order, numbers in number order.
QString valorDeOrden(const QString& expresion) {
    const QString e = expresion.trimmed();
    static const QRegularExpression convertir(QStringLiteral(R"re(^CONVERT\s*\()re"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression texto(QStringLiteral(R"re(^\s*N?(VAR)?CHAR\b)re"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = convertir.match(e);
    if (!m.hasMatch()) return expresion;
    // The parentheses must enclose the whole expression, not one call of several.
    const int abre = m.capturedEnd() - 1;
    if (vb::ado::sqltext::MatchingParenthesis(e, abre) != e.size() - 1) return expresion;
    const QString dentro = e.mid(abre + 1, e.size() - abre - 2);
    const QStringList argumentos = vb::ado::sqltext::SplitTopLevel(dentro, QLatin1Char(','));
    if (argumentos.size() < 2 || argumentos.size() > 3 || !texto.match(argumentos[0]).hasMatch())
        return expresion;
    return argumentos[1].trimmed();
}

bool letraDeNombre(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

}  // namespace

TvDbGrid::TablaPagina TvDbGrid::TablaDePagina() const {
    // FROM T [AS] [alias]: the alias is any name that follows the table and is not the next clause.
    static const QRegularExpression tabla(
        QStringLiteral(R"re(^\s*(\S+)(\s+(AS\s+)?(\[[^\]]+\]|[A-Za-z_#@][\w#@$]*)(?![\w#@$(.]))?)re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QStringList clausulas = {
        QStringLiteral("WHERE"), QStringLiteral("ORDER"), QStringLiteral("GROUP"),  QStringLiteral("HAVING"),
        QStringLiteral("WITH"),  QStringLiteral("JOIN"),  QStringLiteral("INNER"),  QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"), QStringLiteral("FULL"),  QStringLiteral("CROSS"),  QStringLiteral("OUTER"),
        QStringLiteral("UNION"), QStringLiteral("ON"),    QStringLiteral("OPTION"), QStringLiteral("FOR")};
    const int f = posPalabra(sql_, QStringLiteral("FROM"));
    if (f < 0) return {};
    const QRegularExpressionMatch m = tabla.match(sql_.mid(f + 4));
    TablaPagina t{m.captured(1), m.captured(4)};
    if (clausulas.contains(t.alias, Qt::CaseInsensitive)) t.alias.clear();
    return t;
}

QString TvDbGrid::NombresDePagina(const QString& texto) const {
    // The page's outer statement reads the derived table only: a name qualified by the statement's
    // table or its alias is that table's column there.
    const TablaPagina t = TablaDePagina();
    QString out = texto;
    for (const QString& q : {t.alias, sinCorchetes(t.tabla)}) {
        if (q.isEmpty()) continue;
        const QString calificado = q + QLatin1Char('.');
        for (int i = vb::ado::sqltext::IndexOf(out, calificado); i >= 0;
             i = vb::ado::sqltext::IndexOf(out, calificado, i + 1)) {
            if (i > 0 && (letraDeNombre(out.at(i - 1)) || out.at(i - 1) == u'.')) continue;
            out.replace(i, calificado.size(), QStringLiteral("Paginacion."));
        }
    }
    return out;
}

QString TvDbGrid::TerminoDeOrden(const QString& termino) const {
    // A position names an item of the statement's select list, an alias the expression it stands
    // for: the key subquery and the page select other lists, where neither means the same.
    static const QRegularExpression posicion(QStringLiteral(R"re(^\d+$)re"));
    const QString t = termino.trimmed();
    if (posicion.match(t).hasMatch()) {
        const qsizetype k = t.toLongLong() - 1;
        const QStringList items = elementosDelSelect();
        const bool estrella = std::any_of(items.cbegin(), items.cend(), [](const QString& i) {
            const QString e = i.trimmed();
            return e == QLatin1String("*") || e.endsWith(QLatin1String(".*"));
        });
        if (!estrella && k >= 0 && k < items.size()) {
            const QString item = items.at(k);
            const int as = tvdbgrid::posUltimaPalabra(item, QStringLiteral("as"));
            return (as >= 0 ? item.left(as) : item).trimmed();
        }
        if (k < 0 || k >= NombresConsulta_.size()) return termino;
        return EquiCampo(QStringLiteral("[") + NombresConsulta_.at(k) + QStringLiteral("]"));
    }
    if (!esNombreSolo(t)) return termino;
    const QString expresion = EquiCampo(QStringLiteral("[") + sinCorchetes(t) + QStringLiteral("]"));
    return expresion.compare(QStringLiteral("[") + sinCorchetes(t) + QStringLiteral("]"),
                             Qt::CaseInsensitive) == 0
               ? termino
               : expresion;
}

QString TvDbGrid::OrdenConClave(const QString& orden, bool externo) const {
    // Rows with equal sort values come in no fixed order, so the key decides among them: the key
    // subquery and the page itself then agree on which rows come first and no row is shown twice or
    // never. In the page's own statement a bare name would name the select list's alias, which may be
    // a text conversion of the column (a date as dd/mm/yyyy): the column of the derived table is named
    // instead, so the page sorts by value as its key subquery does.
    const QString K = Clave();
    auto nombrar = [&](const QString& termino) {
        return externo && esNombreSolo(termino) ? QStringLiteral("Paginacion.") + termino : termino;
    };
    const int p = posPalabra(orden, QStringLiteral("order by"));
    if (Trim(orden).isEmpty() || p < 0)
        return QStringLiteral(" Order by ") + nombrar(K) + QStringLiteral(" ");
    const QString cabeza = orden.left(p + 8);
    QStringList terminos = vb::ado::sqltext::SplitTopLevel(orden.mid(p + 8), QLatin1Char(','));
    static const QRegularExpression sentido(
        QStringLiteral(R"re(^(\s*)(.*?)(\s+(asc|desc))?(\s*)$)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    bool conClave = false;
    for (QString& t : terminos) {
        const QRegularExpressionMatch m = sentido.match(t);
        const QString expresion = TerminoDeOrden(m.captured(2));
        if (sinCorchetes(expresion).compare(sinCorchetes(K), Qt::CaseInsensitive) == 0) conClave = true;
        t = m.captured(1) + nombrar(expresion) + m.captured(3) + m.captured(5);
    }
    QString texto = cabeza + terminos.join(QLatin1Char(','));
    if (!conClave)
        texto += (texto.endsWith(QLatin1Char(' ')) ? QString() : QStringLiteral(" ")) + QStringLiteral(", ") +
                 nombrar(K) + QStringLiteral(" ");
    return externo ? NombresDePagina(texto) : texto;
}

void TvDbGrid::ArmarWhere() {
    QString texto;
    if (const int w = posPalabra(sql_, QStringLiteral("WHERE")); w >= 0) {
        const int o = posPalabra(sql_, QStringLiteral("order by"), w);
        texto = o >= 0 ? sql_.mid(w, o - w) : sql_.mid(w);
        if (!Filtro_.isEmpty()) texto += QStringLiteral(" AND ") + Filtro_;
    } else {
        texto = Filtro_.isEmpty() ? QString() : QStringLiteral(" where ") + Filtro_;
    }
    CondicionWhere_ = texto;
}

QString TvDbGrid::ArmarSqlPagina() {
    if (tvdbgrid::sinPaginas(sql_)) return {};
    // The table keeps its alias: the statement's condition and order may name it.
    const TablaPagina tabla = TablaDePagina();
    const QString T = tabla.alias.isEmpty() ? tabla.tabla : tabla.tabla + QLatin1Char(' ') + tabla.alias;
    if (PrimaryKey_.isEmpty()) PrimaryKey_ = QStringLiteral("ID");
    const QString K = PrimaryKey_;
    const long n = PageSize_;
    const double saltar = std::nearbyint(double(PageSize_) * double(PaginaElegida()) - double(PageSize_));
    if (saltar > 2147483647.0 || saltar < -2147483648.0)
        vb::Raise(vb::err::Overflow, QStringLiteral("TvDbGrid"));
    const long s = long(saltar);
    const QString W = CondicionWhere_;
    const QString O = OrdenConClave(OrderBy_, false);
    const QString F = Filtro_;
    // The statement's own condition repeats in the page query, without its keyword.
    QString C;
    if (const int w = posPalabra(sql_, QStringLiteral("WHERE")); w >= 0) {
        const int o = posPalabra(sql_, QStringLiteral("order by"), w);
        C = o >= 0 ? sql_.mid(w + 5, o - w - 5) : sql_.mid(w + 5);
        if (C.startsWith(QLatin1Char(' '))) C.remove(0, 1);
    }
    QString terminos;
    // The filter of an earlier search over all pages stays in force when the user then switches to
    // searching the page alone: the page is still a page of the filtered rows its count and its key
    // subquery name, with no row lost between pages.
    if (!F.isEmpty()) terminos += QStringLiteral(" and ") + F;
    if (!Trim(C).isEmpty()) terminos += QStringLiteral(" and ") + C;
    if (tiene(DbPrincipal->gProveedor, QStringLiteral("ORACLE"))) {
        return QStringLiteral(" FROM (SELECT *  FROM ") + T + QStringLiteral(" WHERE ROWNUM<=") +
               QString::number(n) + QStringLiteral(" AND ") + K + QStringLiteral(" NOT IN (SELECT ") + K +
               QStringLiteral(" FROM ") + T + QStringLiteral(" ") + W +
               (Trim(W).isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
               QStringLiteral(" ROWNUM<=") + QString::number(s) + QStringLiteral(" ") + O +
               QStringLiteral(") ") + terminos + QStringLiteral(" ") + O + QStringLiteral(")  Paginacion ");
    }
    return QStringLiteral(" FROM (SELECT TOP ") + QString::number(n) + QStringLiteral(" *  FROM ") + T +
           QStringLiteral(" WHERE ") + K + QStringLiteral(" NOT IN (SELECT TOP ") + QString::number(s) +
           QStringLiteral(" ") + K + QStringLiteral(" FROM ") + T + QStringLiteral(" ") + W +
           QStringLiteral(" ") + O + QStringLiteral(") ") + terminos + QStringLiteral(" ") + O +
           QStringLiteral(") AS Paginacion ");
}

void TvDbGrid::ArmarOrden() {
    // A page turn, a search or a reload keeps the order the user chose: the cell the user last
    // clicked must not become the sort column, or the next page would be a page of another order.
    const bool pedido = std::exchange(OrdenPedido_, false);
    if (!pedido && (OrdenSent_ == 1 || OrdenSent_ == 2) && !Trim(OrderBy_).isEmpty()) {
        vb::RunSteps({[&] { StatusBar1->showMessage(QStringLiteral(" Orden: ") + OrderBy_); }},
                     vb::ResumeNext);
        return;
    }
    QString e;
    QString dir;
    vb::RunSteps(
        {[&] {
             ColumnaOrden_ = short(MSFlexGrid1->Col());
             const QString h = MSFlexGrid1->TextMatrix(0, ColumnaOrden_);
             TituloOrden_ = h;
             e = valorDeOrden(Columna(h));
             dir = OrdenSent_ == 1 ? QStringLiteral(" Asc ") : QStringLiteral(" Desc ");
         },
         [&] {
             switch (OrdenSent_) {
                 case 3:
                     break;
                 case 0: {
                     const int p = posPalabra(sql_, QStringLiteral("Order by"));
                     OrderBy_ = p >= 0 ? QStringLiteral(" ") + sql_.mid(p) : QString();
                     break;
                 }
                 default:
                     if (Order_ == 1 || Trim(OrderBy_).isEmpty()) {
                         OrderBy_ = QStringLiteral(" Order by ") + e + dir;
                     } else {
                         for (const QString& t : {e + QStringLiteral(" Asc ,"),
                                                  QStringLiteral(", ") + e + QStringLiteral(" Asc "),
                                                  QStringLiteral(", ") + e + QStringLiteral(" Asc"),
                                                  QStringLiteral(" ") + e + QStringLiteral(" Asc "),
                                                  QStringLiteral(" ") + e + QStringLiteral(" Asc"),
                                                  e + QStringLiteral(" Desc ,"),
                                                  QStringLiteral(", ") + e + QStringLiteral(" Desc "),
                                                  QStringLiteral(", ") + e + QStringLiteral(" Desc"),
                                                  QStringLiteral(" ") + e + QStringLiteral(" Desc "),
                                                  QStringLiteral(" ") + e + QStringLiteral(" Desc")})
                             OrderBy_ = quitar(OrderBy_, t);
                         const QString s =
                             Trim(OrderBy_).compare(QStringLiteral("Order by"), Qt::CaseInsensitive) == 0
                                 ? QStringLiteral(" ")
                                 : QStringLiteral(", ");
                         OrderBy_ = OrderBy_ + s + e + dir;
                     }
                     break;
             }
         },
         [&] { StatusBar1->showMessage(QStringLiteral(" Orden: ") + OrderBy_); }},
        vb::ResumeNext);
}

void TvDbGrid::ImgOrdenAsc_Click() {
    OrdenSent_ = 1;
    OrdenPedido_ = true;
    CargarGrid();
}

void TvDbGrid::ImgOrdenDesc_Click() {
    OrdenSent_ = 2;
    OrdenPedido_ = true;
    CargarGrid();
}

void TvDbGrid::ImgOrdenN_Click() {
    OrdenSent_ = 0;
    OrdenPedido_ = true;
    CargarGrid();
}
