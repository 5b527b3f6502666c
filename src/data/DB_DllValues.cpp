/*
 * Sorts database column types by their numeric code, writes values as SQL text and takes object
 * names apart. The type tests share one lookup, and the delimiter chosen by ADOComilla has the
 * form SQLValue accepts as its `tipo`: with "'" a value is quoted, with an empty one the value's
 * own type decides how it is written. stSTF hands names of three or more parts to StripOwner, and
 * both may change the caller's string.
 */
#include "DB_Dll.h"

#include "ClsFunciones.h"
#include "Conversions.h"
#include "SentenciasDB.h"
#include "Strings.h"

#include <initializer_list>

namespace {

// The type code a variant holds; -1 when it holds no number.
long codigoTipo(const vb::Variant& tipo) {
    try {
        if (tipo.isNull() || tipo.isEmpty() || !vb::IsNumeric(tipo)) return -1;
        return tipo.toLong();
    } catch (const vb::VbError&) {
        return -1;
    }
}

// A value without a usable code arrives as -1, which stands in none of the lists below, so the
// type tests answer false for it.
bool entre(const vb::Variant& tipo, std::initializer_list<long> codigos) {
    const long codigo = codigoTipo(tipo);
    for (long c : codigos)
        if (c == codigo) return true;
    return false;
}

// A number as SQL writes it: read as the library reads numbers, written with "." whatever the
// regional decimal separator.
QString numeroSQL(const vb::Variant& valor) {
    ClsFunciones funciones;
    const vb::Currency numero = funciones.TextoANumero(valor.toString());
    return funciones.Reemplazar(vb::CurrencyToText(numero), QStringLiteral(","), QStringLiteral("."));
}

}  // namespace

bool DB_Dll::adodate(const vb::Variant& Tipo) const {
    return entre(Tipo, {7, 133, 134, 135, 137, 64});
}

bool DB_Dll::ADOText(const vb::Variant& Tipo) const {
    return entre(Tipo, {8, 129, 130, 200, 201, 202, 203});
}

bool DB_Dll::ADONumeric(const vb::Variant& Tipo) const {
    return entre(Tipo, {20, 14, 5, 3, 131, 4, 2, 16, 21, 19, 18, 17});
}

bool DB_Dll::ADOCurrency(const vb::Variant& Tipo) const {
    return entre(Tipo, {6});
}

bool DB_Dll::ADOBoolean(const vb::Variant& Tipo) const {
    return entre(Tipo, {11});
}

QString DB_Dll::ADOComilla(const vb::Variant& Tipo) const {
    return adodate(Tipo) || ADOText(Tipo) ? QStringLiteral("'") : QString();
}

vb::Variant DB_Dll::SQLValue(const vb::Variant& valor, const QString& tipo) const {
    // A date is always quoted: bare, 01/03/2024 would be a division.
    if (valor.isDate()) return sentencias::Entrecomillar(valor.toString());
    // Tested before the null check, so a null amount is written as 0; under the other delimiters
    // it becomes NULL.
    if (tipo == QLatin1String("@")) return numeroSQL(valor.isNull() ? vb::Variant(0) : valor);
    if (valor.isNull()) return QStringLiteral("NULL");
    if (tipo == QLatin1String("'")) return sentencias::Entrecomillar(valor.toString());
    // Without delimiters: numbers with "."; a text that is not a number is quoted rather than
    // written into the statement as SQL words.
    switch (valor.type()) {
        case vb::Variant::Type::String:
            return vb::IsNumeric(valor) ? numeroSQL(valor) : sentencias::Entrecomillar(valor.toString());
        case vb::Variant::Type::Boolean:
        case vb::Variant::Type::Empty:
            return valor.toString();
        default:
            return valor.isNumeric() ? valor.toString().replace(QLatin1Char(','), QLatin1Char('.'))
                                     : valor.toString();
    }
}

vb::Variant DB_Dll::SQLValue2(const vb::Variant& valor, const QString& tipo) const {
    return SQLValue(valor, tipo);
}

// With one dot rnPart picks the side: "dbo.T" gives "T" when true and "dbo" when false. With two
// or more it is ignored and the first part is cut off, in the caller's string too: "db.dbo.T"
// becomes "dbo.T".
QString DB_Dll::stSTF(QString& rsName, bool rnPart) {
    const qsizetype puntos = rsName.count(QLatin1Char('.'));
    if (puntos == 0) return rsName;
    if (puntos == 1) {
        const int p = vb::InStr(rsName, QStringLiteral("."));
        return rnPart ? vb::Mid(rsName, p + 1) : vb::Left(rsName, p - 1);
    }
    rsName = StripOwner(rsName);
    return rsName;
}

QString DB_Dll::AddBrackets(const QString& rObjName) const {
    if (vb::InStr(rObjName, QStringLiteral(" ")) > 0 && vb::Left(rObjName, 1) != QLatin1String("["))
        return QStringLiteral("[") + rObjName + QStringLiteral("]");
    return rObjName;
}

QString DB_Dll::StripConnect(const QString& rsTblName) const {
    const int p = vb::InStr(rsTblName, QStringLiteral("->"));
    // The cut at p - 2 also drops the character before the arrow, taken to be a blank: in "T -> X"
    // p is 3 and "T" is left.
    return p > 0 ? vb::Left(rsTblName, p - 2) : rsTblName;
}

QString DB_Dll::StripBrackets(const QString& rsObjName) const {
    // The opening bracket alone is tested; the last character goes with it whatever it is.
    if (vb::Left(rsObjName, 1) == QLatin1String("[")) return vb::Mid(rsObjName, 2, vb::Len(rsObjName) - 2);
    return rsObjName;
}

QString DB_Dll::StripOwner(QString& rsTblName) const {
    const int p = vb::InStr(rsTblName, QStringLiteral("."));
    if (p > 0) rsTblName = vb::Mid(rsTblName, p + 1);
    return rsTblName;
}

QString DB_Dll::StripFileName(const QString& rsFileName) const {
    const int p = vb::InStrRev(rsFileName, QStringLiteral("\\"));
    // The folder keeps no closing backslash: "C:\a\b.txt" gives "C:\a". A name without a backslash
    // gives an empty text.
    return p > 0 ? vb::Left(rsFileName, p - 1) : QString();
}
