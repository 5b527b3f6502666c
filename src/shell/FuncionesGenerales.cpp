/*
 * Formats amounts, draws a progress bar, tests whether a file opens and works out dates for the
 * rest of the program. The functions keep no state of their own but lean on gFunciones,
 * DbPrincipal and the loaded settings, so those must be ready first. FechaServidor swallows
 * failures as it falls back from the server to the operating date or the workstation clock,
 * whereas FmtMoneda and UltimoDiaMes let conversion errors out.
 */
#include "FuncionesGenerales.h"

#include "Cfg.h"
#include "CfgMasUsadas.h"
#include "Clock.h"
#include "Conversions.h"
#include "DB_Dll.h"
#include "DateTime.h"
#include "FileBase.h"
#include "Format.h"
#include "Globales.h"
#include "Regional.h"
#include "SequentialFile.h"
#include "Strings.h"

#include <QRegularExpression>

vb::Variant FmtMoneda(const QString& valor, const vb::Variant& decimales, bool& separadorMiles,
                      short& ancho) {
    if (vb::CDbl(decimales) == kFmtSinFormato) return valor;
    int d = vb::CInt(decimales);
    // The order of these tests matters: a configured count of 0 goes on to become the currency
    // digits, while -2 is turned into 0 last so that it really gives no decimals.
    if (d == kFmtDecimalesConfig) d = int(vb::Val(DecimalesCantidad));
    if (d == kFmtDecimalesMoneda) d = vb::Regional().currencyDigits;
    if (d == kFmtSinDecimales) d = 0;

    const QString patron =
        (separadorMiles ? QStringLiteral("###,###,###,###0.") : QStringLiteral("############0.")) +
        vb::String(d, QLatin1Char('0'));
    const vb::Currency numero = gFunciones->TextoANumero(valor);
    const double redondeado = vb::Round(vb::CDbl(vb::Variant(numero)), d);
    QString texto = vb::Format(vb::Variant(redondeado), patron);
    // With no decimals the pattern still ends in a point, which can leave a bare separator after
    // the number.
    if (d == 0 && (texto.endsWith(QLatin1Char('.')) || texto.endsWith(QLatin1Char(',')))) texto.chop(1);

    if (ancho > 0) {
        if (ancho > 25) ancho = 25;
        texto = gFunciones->AlinearDerecha(texto, ancho);
    }
    return texto;
}

bool ExisteArchivo(const QString& ruta) {
    QString nombre = ruta;
    nombre.remove(QLatin1Char('"'));
    try {
        vb::SequentialFile archivo(nombre, vb::FileMode::Input);
        archivo.Close();
        return true;
    } catch (const vb::VbError&) {
        return false;
    }
}

QString TextoProgreso(const QString& texto, const vb::Variant& porcentaje) {
    return texto + QStringLiteral(" ") + vb::Format(porcentaje, QStringLiteral("###")) + QStringLiteral("%");
}

void MostrarProgreso(vb::PictureBox& cuadro, const vb::Variant& porcentaje, qint32 color,
                     const QString& texto) {
    if (!cuadro.AutoRedraw()) cuadro.SetAutoRedraw(true);
    cuadro.Cls();
    // A width of 100 units makes the percentage itself the bar's right edge and 50 the middle. It
    // is set before the caption is measured, since TextWidth answers in these units.
    cuadro.SetScaleWidth(100);
    cuadro.SetDrawMode(vb::vbNotXorPen);
    const QString leyenda = TextoProgreso(texto, porcentaje);
    cuadro.CurrentX = 50 - cuadro.TextWidth(leyenda) / 2;
    cuadro.CurrentY = (cuadro.ScaleHeight() - cuadro.TextHeight(leyenda)) / 2;
    cuadro.Print(leyenda);
    // Drawn after the caption, because the inverting pen acts on what is already there.
    cuadro.LineBF(0, 0, vb::CDbl(porcentaje), cuadro.ScaleHeight(), color);
    cuadro.Refresh();
}

short UltimoDiaMes(const QString& mes, const QString& anio) {
    const QDateTime primero = vb::DateSerial(vb::CInt(vb::Variant(anio)), vb::CInt(vb::Variant(mes)), 1);
    // One month on and one day back: for 2 and 2024, 1 February becomes 1 March and then 29
    // February, so the result is 29.
    const QDateTime ultimo =
        vb::DateAdd(QStringLiteral("d"), -1, vb::DateAdd(QStringLiteral("m"), 1, primero));
    return short(vb::Day(ultimo));
}

namespace {

// The server's value as a date, without going through text: a text round trip under regional
// settings can swap day and month.
std::optional<QDateTime> fechaDe(const vb::Variant& valor) {
    QDateTime fecha;
    if (valor.isDate()) {
        fecha = valor.toDate();
    } else if (valor.isString()) {
        fecha = QDateTime::fromString(vb::Trim(valor.toString()), Qt::ISODateWithMs);
        if (!fecha.isValid()) fecha = QDateTime::fromString(vb::Trim(valor.toString()), Qt::ISODate);
        if (!fecha.isValid()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Fractions of a second are cut, not rounded: 10:15:30.997 becomes 10:15:30.
    const QTime hora = fecha.time();
    fecha.setTime(QTime(hora.hour(), hora.minute(), hora.second()));
    return fecha;
}

QDateTime fechaLocal() {
    if (UtilizarFechaDia) {
        const QString operativa = Cfg(QStringLiteral("FECHAOPERHASTA"));
        if (vb::IsDate(vb::Variant(operativa))) return vb::CDate(vb::Variant(operativa));
    }
    return vb::Now();
}

}  // namespace

QDateTime FechaServidor() {
    std::optional<QDateTime> fecha;
    RecordsetRef rs;
    try {
        QString sql = QStringLiteral("select  getDate() as fecha");
        DbPrincipal->AbrirRecordset(sql, rs, nullptr, 0, 1);
        if (rs && rs->State() != 0 && !rs->Eof())
            fecha = fechaDe(rs->Fields(QStringLiteral("fecha")).Value());
    } catch (const std::exception&) {
    }
    // Closed in its own try, so it runs after a failed query too, and a failure here does not lose
    // a date already read.
    try {
        DbPrincipal->CierraRecordset(rs);
    } catch (const std::exception&) {
    }
    if (fecha) return *fecha;
    try {
        return fechaLocal();
    } catch (const std::exception&) {
        return vb::Now();
    }
}

std::optional<QDate> LeerFechaDMA(const QString& texto) {
    static const QRegularExpression forma(QStringLiteral(R"(^\s*([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})\s*$)"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch()) return std::nullopt;
    const int anio = m.captured(3).toInt();
    const QDate fecha(anio, m.captured(2).toInt(), m.captured(1).toInt());
    // 31/12/1752 is a real date but falls before the first year a datetime column takes.
    if (!fecha.isValid() || anio < 1753) return std::nullopt;
    return fecha;
}
