#include "DB_Dll.h"

#include "App.h"
#include "LiteralesSQL.h"
#include "SessionValues.h"
#include "Strings.h"

namespace {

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

// The rewrite below sees only the program's own SQL: names and markers inside a literal are text a
// user typed or the database holds, and never open or restrict a table.
QString reemplazarNombre(const QString& texto, const char* base, const char* restringido) {
    return literales_sql::FueraDeLiterales(texto, [&](const QString& codigo) {
        return reemplazarNombre(codigo, QString::fromLatin1(base), QString::fromLatin1(restringido));
    });
}

bool contiene(const QString& texto, const QString& buscado) {
    return literales_sql::ContieneFueraDeLiterales(texto, buscado);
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
    using literales_sql::QuitarMarcaAdmin;
    if (gEsAdmin) return QuitarMarcaAdmin(SQL);
    if (contiene(SQL, QStringLiteral("MV_ASIENTOS")) && !SSConfidencialidad) return QuitarMarcaAdmin(SQL);

    QString texto = reemplazarNombre(SQL, "MA_CUENTAS", "SS_MA_CUENTAS");
    if (literales_sql::TieneMarcaAdmin(texto)) {
        // The marker anywhere in the statement opens the chart of accounts in every reference.
        texto = literales_sql::FueraDeLiterales(texto, [](const QString& codigo) {
            QString c = vb::Replace(codigo, QStringLiteral("@Admin_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"),
                                    1, -1, vb::vbTextCompare);
            return vb::Replace(c, QStringLiteral("SS_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"), 1, -1,
                               vb::vbTextCompare);
        });
    }
    if (!exento(ProgramasSinRestriccion().deposito))
        texto = reemplazarNombre(texto, "V_TA_DEPOSITO", "SS_V_TA_DEPOSITO");
    texto = reemplazarNombre(texto, "MV_ASIENTOS", "SS_MV_ASIENTOS");
    if (!exento(ProgramasSinRestriccion().familias))
        texto = reemplazarNombre(texto, "V_TA_FAMILIAS", "SS_V_TA_FAMILIAS");
    texto = reemplazarNombre(texto, "V_TA_CAJAS", "SS_V_TA_CAJAS");
    texto = reemplazarNombre(texto, "AC_CUENTASDIARIO", "SS_AC_CUENTASDIARIO");
    texto = reemplazarNombre(texto, "AC_CUENTASDIARIO_CCOSTO", "SS_AC_CUENTAS_DIARIO_CCOSTO");
    return QuitarMarcaAdmin(texto);
}
