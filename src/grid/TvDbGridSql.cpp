#include "Conversions.h"
#include "StepRunner.h"
#include "Strings.h"
#include "TvDbGrid.h"

#include <QComboBox>
#include <QStatusBar>

#include <cmath>

using vb::InStr;
using vb::Left;
using vb::Mid;
using vb::Replace;
using vb::Trim;
using vb::vbTextCompare;

namespace {

bool tiene(const QString& texto, const QString& buscado) {
    return InStr(texto, buscado, vbTextCompare) > 0;
}

QString quitar(const QString& texto, const QString& buscado) {
    return Replace(texto, buscado, QString(), 1, -1, vbTextCompare);
}

}  // namespace

void TvDbGrid::ArmarWhere() {
    QString texto;
    if (tiene(sql_, QStringLiteral("WHERE"))) {
        const int w = InStr(sql_, QStringLiteral("WHERE"), vbTextCompare);
        if (tiene(sql_, QStringLiteral("ORDER BY")))
            texto = Mid(sql_, w, InStr(sql_, QStringLiteral("order by"), vbTextCompare) - w);
        else
            texto = Mid(sql_, w);
        if (!Filtro_.isEmpty()) texto += QStringLiteral(" AND ") + Filtro_;
    } else {
        texto = Filtro_.isEmpty() ? QString() : QStringLiteral(" where ") + Filtro_;
    }
    CondicionWhere_ = texto;
}

QString TvDbGrid::ArmarSqlPagina() {
    if (tiene(sql_, QStringLiteral(" join ")) || tiene(sql_, QStringLiteral(" group by "))) return {};
    const int p = InStr(sql_, QStringLiteral("FROM "), vbTextCompare) + 5;
    const int blanco = InStr(p, sql_, QStringLiteral(" "));
    const QString T = Trim(blanco > 0 ? Mid(sql_, p, blanco - p) : Mid(sql_, p));
    if (PrimaryKey_.isEmpty()) PrimaryKey_ = QStringLiteral("ID");
    const QString K = PrimaryKey_;
    const long n = PageSize_;
    const double saltar =
        std::nearbyint(double(PageSize_) * vb::Val(cboPagSelect->currentText()) - double(PageSize_));
    if (saltar > 2147483647.0 || saltar < -2147483648.0)
        vb::Raise(vb::err::Overflow, QStringLiteral("TvDbGrid"));
    const long s = long(saltar);
    const QString W = CondicionWhere_;
    const QString O = OrderBy_;
    const QString F = Filtro_;
    QString C = quitar(W, QStringLiteral("where "));
    if (!Trim(F).isEmpty()) {
        C = quitar(C, QStringLiteral(" and ") + F);
        C = quitar(C, F);
    }
    QString terminos;
    if (Find_ != 1 && !F.isEmpty()) terminos += QStringLiteral(" and ") + F;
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
    QString e;
    QString dir;
    vb::RunSteps(
        {[&] {
             ColumnaOrden_ = short(MSFlexGrid1->Col());
             const QString h = MSFlexGrid1->TextMatrix(0, ColumnaOrden_);
             e = Columna(h);
             dir = OrdenSent_ == 1 ? QStringLiteral(" Asc ") : QStringLiteral(" Desc ");
         },
         [&] {
             switch (OrdenSent_) {
                 case 3:
                     break;
                 case 0:
                     if (tiene(sql_, QStringLiteral("Order by"))) {
                         const int p = InStr(sql_, QStringLiteral(" Order by"), vbTextCompare);
                         OrderBy_ = Mid(sql_, p);  // error 5 when the keyword follows no blank
                     } else {
                         OrderBy_.clear();
                     }
                     break;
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
    CargarGrid();
}

void TvDbGrid::ImgOrdenDesc_Click() {
    OrdenSent_ = 2;
    CargarGrid();
}

void TvDbGrid::ImgOrdenN_Click() {
    OrdenSent_ = 0;
    CargarGrid();
}
