#include "DetalleAsiento.h"

#include "AdoConstants.h"
#include "Conversions.h"
#include "DB_Dll.h"
#include "DateTime.h"
#include "DecimalDigits.h"
#include "Format.h"
#include "Globales.h"
#include "Regional.h"
#include "SentenciasDB.h"
#include "StepRunner.h"
#include "Strings.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString kCR = QStringLiteral("\r");

QString Comprobante(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra) {
    return QStringLiteral("TC = ") + sentencias::Entrecomillar(tc) + QStringLiteral(" AND SUCURSAL = ") +
           sentencias::Entrecomillar(sucursal) + QStringLiteral(" AND NUMERO = ") +
           sentencias::Entrecomillar(numero) + QStringLiteral(" AND LETRA = ") +
           sentencias::Entrecomillar(letra);
}

QString Texto(vb::ado::Recordset& rs, const char* campo) {
    return gFunciones->ValorATexto(rs.Fields(QString::fromLatin1(campo)).Value());
}

// The entry's columns found by name once per entry: each line reads the same ones. A name the
// recordset lacks is looked up (and its error raised) every time, as before.
class Campos {
public:
    explicit Campos(vb::ado::Recordset& rs) : rs_(rs) {}
    QString operator()(const char* campo) {
        for (const auto& [nombre, i] : vistos_)
            if (qstrcmp(nombre, campo) == 0) return gFunciones->ValorATexto(rs_.Fields(i).Value());
        const int i = rs_.Fields().IndexOf(QString::fromLatin1(campo));
        if (i < 0) return Texto(rs_, campo);
        vistos_.emplace_back(campo, i);
        return gFunciones->ValorATexto(rs_.Fields(i).Value());
    }

private:
    vb::ado::Recordset& rs_;
    std::vector<std::pair<const char*, int>> vistos_;
};

QString Importe(const QString& valor) {
    return DosDecimales(valor, 1);
}

QString Alicuota(const QString& valor) {
    return DosDecimales(valor, 2);
}

QString BloqueLibroIVA(Campos& campo) {
    return QStringLiteral("NOMBRE          : ") + campo("CabNombre") + kCR +
           QStringLiteral("CUIT            : ") + vb::Trim(campo("CabCuit")) + kCR +
           QStringLiteral("CONDICIóN IVA   : ") + kCR + QStringLiteral("NETO GRAVADO    : ") +
           Importe(campo("liva_impnetograv")) + kCR + QStringLiteral("NETO NO GRAVADO : ") +
           Importe(campo("LIVA_ImpNetoNGrav")) + kCR + QStringLiteral("EXENTO    ") +
           Importe(campo("Liva_Exento")) + kCR + QStringLiteral("IVA       ") +
           Alicuota(campo("LIVA_AlicIVA")) + QStringLiteral(" : ") + Importe(campo("Liva_ImpIva")) +
           QStringLiteral("  ") + kCR + QStringLiteral("IVA REC   ") + Alicuota(campo("LIVA_AlicIVArec")) +
           QStringLiteral(" : ") + Importe(campo("Liva_ImpIvaRec")) + QStringLiteral("  ") + kCR +
           QStringLiteral("IVA ADIC  ") + Alicuota(campo("LIVA_AlicIVA2")) + QStringLiteral(" : ") +
           Importe(campo("Liva_ImpIva2")) + QStringLiteral("  ") + kCR;
}

QString Encabezado(vb::ado::Recordset& rs) {
    // The stored date comes back as text; it is written day first whatever the regional format.
    return QStringLiteral("Fecha         : ") + FechaDiaPrimero(Texto(rs, "fecha")) + kCR +
           QStringLiteral("Numero Asiento: ") + ConCeros(Texto(rs, "Mes_Operativo"), 2) +
           QStringLiteral("-") + ConCeros(Texto(rs, "numero asiento"), 8) + kCR +
           QStringLiteral("Comprobante   : ") + Texto(rs, "TC") + QStringLiteral("-") +
           Texto(rs, "Sucursal") + Texto(rs, "Numero") + Texto(rs, "Letra") + kCR +
           QStringLiteral("Concepto      : ") + vb::Trim(Texto(rs, "Detalle"));
}

bool TieneFilas(const RecordsetRef& rs) {
    return rs && rs->State() == vb::ado::adStateOpen && !rs->Eof();
}

}  // namespace

// Every entry shown writes its date and numbers: what Format writes, without reading the pattern
// and the text back where the text is already in the form asked for.
QString FechaDiaPrimero(const QString& valor) {
    const vb::RegionalSettings& r = vb::Regional();
    // dd/mm/yyyy read day first, with the regional separator the pattern's slashes stand for.
    const auto digito = [&](qsizetype i) { return valor[i] >= u'0' && valor[i] <= u'9'; };
    const auto numero = [&](qsizetype i, qsizetype n) {
        int v = 0;
        for (qsizetype k = i; k < i + n; ++k) v = v * 10 + (valor[k].unicode() - u'0');
        return v;
    };
    if (valor.size() == 10 && r.dayFirst && r.dateSeparator == u'/' && valor[2] == u'/' && valor[5] == u'/' &&
        digito(0) && digito(1) && digito(3) && digito(4) && digito(6) && digito(7) && digito(8) &&
        digito(9)) {
        // Where the regional date puts the year first, the first number is read as the year.
        const int anio = numero(6, 4);
        if (!vb::YearFirstDates() && anio >= 1000 && QDate::isValid(anio, numero(3, 2), numero(0, 2)))
            return valor;
    }
    return vb::Format(vb::Variant(valor), QStringLiteral("dd/mm/yyyy"));
}

QString ConCeros(const QString& valor, int digitos) {
    // Digits alone, few enough to be read exactly as a number: the number, padded.
    qsizetype desde = 0;
    bool soloDigitos = !valor.isEmpty() && valor.size() <= 15;
    for (qsizetype i = 0; soloDigitos && i < valor.size(); ++i)
        soloDigitos = valor[i] >= u'0' && valor[i] <= u'9';
    if (!soloDigitos) return vb::Format(vb::Variant(valor), QString(digitos, u'0'));
    while (desde < valor.size() - 1 && valor[desde] == u'0') ++desde;
    QString texto(qMax<qsizetype>(0, digitos - (valor.size() - desde)), u'0');
    texto += QStringView(valor).mid(desde);
    return texto;
}

// Read in place: every line asks it.
bool EsLado(const QString& debeHaber, char16_t lado) {
    qsizetype desde = 0;
    qsizetype hasta = debeHaber.size();
    while (desde < hasta && debeHaber[desde] == u' ') ++desde;
    while (hasta > desde && debeHaber[hasta - 1] == u' ') --hasta;
    return hasta - desde == 1 && debeHaber[desde].toCaseFolded() == QChar(lado).toCaseFolded();
}

QString DosDecimales(const QString& valor, int enteros) {
    // Format reads the text as a number of 15 significant digits and rounds it half away from zero;
    // the same steps without reading the pattern again for every amount of every entry shown.
    const std::optional<double> numero = vb::ParseNumber(valor);
    // A text that is no number is left as it is, as Format leaves it.
    if (!numero || !std::isfinite(*numero)) return valor;
    vb::DecimalDigits d = vb::DecimalDigits::FromDouble(*numero, 15);
    d.RoundTo(2, vb::DecimalDigits::Half::AwayFromZero);
    const std::string entero = d.IntegerDigits();
    const std::string decimales = d.FractionDigits(2);
    QString texto;
    texto.reserve(qsizetype(entero.size()) + enteros + 4);
    if (d.negative && !d.IsZero()) texto += QLatin1Char('-');
    for (qsizetype i = qsizetype(entero.size()); i < enteros; ++i) texto += QLatin1Char('0');
    texto += QLatin1StringView(entero.data(), qsizetype(entero.size()));
    texto += vb::Regional().decimalSeparator;
    texto += QLatin1StringView(decimales.data(), qsizetype(decimales.size()));
    return texto;
}

QString SentenciaAsientoNumero(const QString& tc, const QString& sucursal, const QString& numero,
                               const QString& letra, short mesOperativo, long numeroAsiento) {
    return QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE  MES_OPERATIVO = '") +
           QString::number(mesOperativo) + QStringLiteral("' AND [NUMERO ASIENTO] = ") +
           QString::number(numeroAsiento) + QStringLiteral(" and ") +
           Comprobante(tc, sucursal, numero, letra) + QStringLiteral(" order by secuencia");
}

QString SentenciaAsientoComprobante(const QString& tc, const QString& sucursal, const QString& numero,
                                    const QString& letra) {
    return QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE ") + Comprobante(tc, sucursal, numero, letra) +
           QStringLiteral(" order by secuencia");
}

QString SentenciaMovimiento(const QString& cuenta, const QString& tc, const QString& sucursal,
                            const QString& numero, const QString& letra) {
    return QStringLiteral("SELECT TOP 1 * FROM MV_ASIENTOS WHERE CUENTA=") +
           sentencias::Entrecomillar(vb::Trim(cuenta)) + QStringLiteral(" AND ") +
           Comprobante(tc, sucursal, numero, letra);
}

QString SentenciaAsientoDeMovimiento(const QString& tc, const QString& sucursal, const QString& numero,
                                     const QString& letra, const QString& numeroAsiento) {
    // The entry number was read from the movement row: a number, or the row's text quoted.
    const QString n = sentencias::NumeroSQL(numeroAsiento) == numeroAsiento
                          ? numeroAsiento
                          : sentencias::Entrecomillar(numeroAsiento);
    return QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE ") + Comprobante(tc, sucursal, numero, letra) +
           QStringLiteral(" AND [NUMERO ASIENTO]= ") + n + QStringLiteral(" order by secuencia");
}

void CargarDatos(DestinoAsiento& destino, const QString& tc, const QString& sucursal, const QString& numero,
                 const QString& letra, short mesOperativo, long numeroAsiento, const QString& cuenta) {
    // The labels are written once, with the entry's texts: an entry shown again repaints nothing
    // there. An error clears them before its box, so no label shows the entry shown before above
    // this entry's lines, the box's answer being to leave or not.
    bool etiquetasLimpias = false;
    const auto limpiarEtiquetas = [&] {
        if (etiquetasLimpias) return;
        etiquetasLimpias = true;
        vb::RunSteps({[&] { destino.SetLibroIVA(QString()); }, [&] { destino.SetEncabezado(QString()); }},
                     vb::ResumeNext);
    };
    vb::Steps paso([&](const vb::VbError& e) {
        limpiarEtiquetas();
        return gFunciones->MostrarError(e, vb::Variant(), QStringLiteral("CargarDatos"));
    });
    DB_Dll& db = *DbPrincipal;
    QString s;
    QString h;
    QString v;
    RecordsetRef rs;

    const auto etiquetas = [&] {
        paso([&] { destino.SetLibroIVA(vb::Trim(v).isEmpty() ? QString() : kCR + kCR + kCR + v); });
        paso([&] { destino.SetEncabezado(vb::Trim(h).isEmpty() ? QString() : h); });
    };

    paso([&] { destino.InicializaGrid(); });
    if (mesOperativo != 0 && numeroAsiento != 0) {
        paso([&] { s = SentenciaAsientoNumero(tc, sucursal, numero, letra, mesOperativo, numeroAsiento); });
    } else if (!cuenta.isEmpty()) {
        QString s1;
        RecordsetRef movimiento;
        bool hallado = false;
        paso([&] { s1 = SentenciaMovimiento(cuenta, tc, sucursal, numero, letra); });
        paso([&] {
            db.AbrirRecordset(s1, movimiento, nullptr, vb::ado::adOpenForwardOnly, vb::ado::adLockReadOnly,
                              -1, true);
        });
        paso([&] { hallado = TieneFilas(movimiento); });
        if (hallado) {
            paso([&] {
                s = SentenciaAsientoDeMovimiento(tc, sucursal, numero, letra,
                                                 Texto(*movimiento, "numero asiento"));
            });
        }
        paso([&] { db.CierraRecordset(movimiento); });
        if (!hallado) {
            etiquetas();
            return;
        }
    } else {
        paso([&] { s = SentenciaAsientoComprobante(tc, sucursal, numero, letra); });
    }

    bool encabezadoEscrito = false;
    paso([&] {
        db.AbrirRecordset(s, rs, nullptr, vb::ado::adOpenForwardOnly, vb::ado::adLockReadOnly, -1, true);
    });
    bool hayFila = false;
    paso([&] { hayFila = TieneFilas(rs); });
    std::optional<Campos> campos;
    if (hayFila) campos.emplace(*rs);
    while (hayFila && !paso.left()) {
        int r = 1;
        QString cuentaFila;
        QString importe;
        bool debe = false;
        bool haber = false;
        paso([&] { r = destino.Rows() - 1; });
        paso([&] {
            cuentaFila = vb::Trim((*campos)("Cuenta"));
            destino.SetTextMatrix(r, 0, cuentaFila);
        });
        paso([&] {
            // An entry repeats the accounts of the one before: each description is read once.
            QHash<QString, QString>* leidas = destino.DescripcionesCuentas();
            const auto hallada =
                leidas ? leidas->constFind(cuentaFila) : QHash<QString, QString>::const_iterator();
            if (leidas && hallada != leidas->cend()) {
                destino.SetTextMatrix(r, 1, *hallada);
                return;
            }
            const QString descripcion = gFunciones->ValorATexto(
                db.DatosTabla(QStringLiteral("MA_CUENTAS"), cuentaFila, QStringLiteral("DESCRIPCION"),
                              QStringLiteral("CODIGO"), vb::Variant(8), QString(), true, false));
            // An empty text may be a read that failed: it is asked for again next time.
            if (leidas && !descripcion.isEmpty()) leidas->insert(cuentaFila, descripcion);
            destino.SetTextMatrix(r, 1, descripcion);
        });
        paso([&] {
            const QString debeHaber = (*campos)("Debe-Haber");
            debe = EsLado(debeHaber, u'D');
            haber = EsLado(debeHaber, u'H');
            importe = (*campos)("Importe");
            destino.SetTextMatrix(r, 2, debe ? Importe(importe) : QString());
        });
        paso([&] { destino.SetTextMatrix(r, 3, haber ? Importe(importe) : QString()); });
        paso([&] {
            if (!vb::Trim((*campos)("liva_tipo")).isEmpty()) v += BloqueLibroIVA(*campos);
        });
        paso([&] {
            if (!encabezadoEscrito) {
                h = Encabezado(*rs);
                encabezadoEscrito = true;
            }
        });
        // A row the recordset cannot move past, or cannot tell from the end, ends the walk rather
        // than repeat it forever.
        bool avanzo = false;
        paso([&] {
            rs->MoveNext();
            avanzo = true;
        });
        bool otra = false;
        if (avanzo) paso([&] { otra = !rs->Eof(); });
        if (!otra) break;
        paso([&] { destino.SetRows(destino.Rows() + 1); });
    }
    if (paso.left()) return;
    paso([&] { db.CierraRecordset(rs); });
    etiquetas();
}
