#include "DB_Dll.h"

#include "App.h"
#include "SessionValues.h"
#include "Strings.h"

namespace {

const QString kMarca = QStringLiteral("@Admin_");

bool continuaNombre(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('@') ||
           c == QLatin1Char('$');
}

// Replaces every whole occurrence of `base` (any case) by `restringido`, wherever it stands: at
// either end of the text, between blanks, line breaks, commas, parentheses, brackets or before a
// column's ".". A name directly after the marker is the caller's explicit request for the base
// table and stays.
QString reemplazarNombre(const QString& texto, const QString& base, const QString& restringido) {
    QString salida;
    qsizetype desde = 0;
    qsizetype en = 0;
    while ((en = texto.indexOf(base, desde, Qt::CaseInsensitive)) >= 0) {
        const qsizetype fin = en + base.size();
        const bool inicio = en == 0 || !continuaNombre(texto.at(en - 1));
        const bool final = fin == texto.size() || !continuaNombre(texto.at(fin));
        if (inicio && final) {
            salida += texto.mid(desde, en - desde) + restringido;
            desde = fin;
        } else {
            salida += texto.mid(desde, en + 1 - desde);
            desde = en + 1;
        }
    }
    return salida + texto.mid(desde);
}

QString quitarMarca(const QString& texto) {
    return vb::Replace(texto, kMarca, QString(), 1, -1, vb::vbTextCompare);
}

bool exento(const QStringList& programas) {
    const QString nombre = vb::App().EXEName;
    for (const QString& p : programas)
        if (nombre.compare(p, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

ProgramasExentos& ProgramasSinRestriccion() {
    static ProgramasExentos exentos;
    return exentos;
}

QString DB_Dll::SS_TSinonimos(const QString& SQL) const {
    if (gEsAdmin) return quitarMarca(SQL);
    if (vb::InStr(SQL, QStringLiteral("MV_ASIENTOS"), vb::vbTextCompare) > 0 && !SSConfidencialidad)
        return quitarMarca(SQL);

    QString texto = reemplazarNombre(SQL, QStringLiteral("MA_CUENTAS"), QStringLiteral("SS_MA_CUENTAS"));
    if (vb::InStr(texto, kMarca, vb::vbTextCompare) > 0) {
        // The marker anywhere in the statement opens the chart of accounts in every reference.
        texto = vb::Replace(texto, QStringLiteral("@Admin_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"), 1, -1,
                            vb::vbTextCompare);
        texto = vb::Replace(texto, QStringLiteral("SS_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"), 1, -1,
                            vb::vbTextCompare);
    }
    if (!exento(ProgramasSinRestriccion().deposito))
        texto = reemplazarNombre(texto, QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("SS_V_TA_DEPOSITO"));
    texto = reemplazarNombre(texto, QStringLiteral("MV_ASIENTOS"), QStringLiteral("SS_MV_ASIENTOS"));
    if (!exento(ProgramasSinRestriccion().familias))
        texto = reemplazarNombre(texto, QStringLiteral("V_TA_FAMILIAS"), QStringLiteral("SS_V_TA_FAMILIAS"));
    texto = reemplazarNombre(texto, QStringLiteral("V_TA_CAJAS"), QStringLiteral("SS_V_TA_CAJAS"));
    texto =
        reemplazarNombre(texto, QStringLiteral("AC_CUENTASDIARIO"), QStringLiteral("SS_AC_CUENTASDIARIO"));
    texto = reemplazarNombre(texto, QStringLiteral("AC_CUENTASDIARIO_CCOSTO"),
                             QStringLiteral("SS_AC_CUENTAS_DIARIO_CCOSTO"));
    return quitarMarca(texto);
}
