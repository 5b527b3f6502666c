/*
 * Supplies the names of the date presets and works out the first and last day each one stands for,
 * counted from the day the caller passes in. Names are matched without regard to case, and the
 * resulting pair of texts goes into the form's two date boxes.
 */
#include "PresetsFecha.h"

#include "DateTime.h"
#include "Format.h"
#include "FuncionesGenerales.h"
#include "Strings.h"

namespace {

bool Es(const QString& nombre, const char* preset) {
    return vb::StrComp(nombre, QString::fromUtf8(preset), vb::vbTextCompare) == 0;
}

QString Mes2(int mes) {
    return vb::Right(QStringLiteral("0") + QString::number(mes), 2);
}

RangoFechas MesCompleto(int mes, int anio) {
    const QString m = Mes2(mes);
    const QString y = QString::number(anio);
    const QString d = QString::number(UltimoDiaMes(QString::number(mes), y));
    return {QStringLiteral("01/") + m + QStringLiteral("/") + y,
            d + QStringLiteral("/") + m + QStringLiteral("/") + y};
}

// Day first, as the month presets write and the query reads dates, whatever the system's short date.
QString TextoFecha(const QDate& fecha) {
    return fecha.toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

QStringList PresetsFecha() {
    // The lower-case "pasado" of the last entry still matches "Año Pasado" in RangoPreset, because
    // Es compares without case.
    return {QStringLiteral("Fecha Actual"), QStringLiteral("Mes Actual"),    QStringLiteral("Semana Actual"),
            QStringLiteral("Año Actual"),   QStringLiteral("Semana Pasada"), QStringLiteral("Mes Pasado"),
            QStringLiteral("Año pasado")};
}

RangoFechas RangoPreset(const QString& texto, const QDate& hoy) {
    const QString nombre = vb::Trim(texto);
    if (Es(nombre, "Mes Actual")) return MesCompleto(hoy.month(), hoy.year());
    if (Es(nombre, "Año Actual")) {
        const QString y = QString::number(hoy.year());
        return {QStringLiteral("01/01/") + y, QStringLiteral("31/12/") + y};
    }
    if (Es(nombre, "Año Pasado")) {
        const QString y = QString::number(hoy.year() - 1);
        return {QStringLiteral("01/01/") + y, QStringLiteral("31/12/") + y};
    }
    if (Es(nombre, "Mes Pasado")) {
        // January has no earlier month in its own year, so it steps back to December of the year
        // before.
        return hoy.month() == 1 ? MesCompleto(12, hoy.year() - 1) : MesCompleto(hoy.month() - 1, hoy.year());
    }
    if (Es(nombre, "Semana Actual")) {
        const int w = DiaSem(vb::Variant(hoy)).toInt();
        // Weeks run from Sunday to Saturday. On Wednesday 15/05/2024 w is 4, so three days back
        // gives Sunday 12/05 and six days on gives Saturday 18/05.
        const QDate desde = hoy.addDays(-(w - 1));
        return {TextoFecha(desde), TextoFecha(desde.addDays(6))};
    }
    if (Es(nombre, "Semana Pasada")) {
        const int w = DiaSem(vb::Variant(hoy)).toInt();
        // Going back w days lands on the Saturday before this week: from Wednesday 15/05/2024,
        // 11/05, with the range starting on Sunday 05/05.
        const QDate hasta = hoy.addDays(-w);
        return {TextoFecha(hasta.addDays(-6)), TextoFecha(hasta)};
    }
    if (Es(nombre, "Fecha Actual")) return {TextoFecha(hoy), TextoFecha(hoy)};
    return {};
}

QString DiaSem(const vb::Variant& fecha) {
    if (fecha.isDate()) return QString::number(vb::Weekday(fecha));
    if (fecha.isString()) {
        if (const auto leida = vb::ParseDate(fecha.toString())) return QString::number(vb::Weekday(*leida));
    }
    return {};
}
