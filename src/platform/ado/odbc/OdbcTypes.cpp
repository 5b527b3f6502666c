/*
 * Turns what an ODBC driver reports into the type names and values the ADO layer uses, and
 * prepares values for the way back. DeclaredFromSql writes a driver's type code as a SQL Server
 * declaration. For a computed column, StorageOf reads the driver's type name and ComputedType
 * picks a type from that storage and the first value. ReadValue then converts each text by the
 * column's kind, looking at the storage only when the kind is Computed. ToColumnType, CurrencyText
 * and NullType serve values going to a column. The functions share no state, so they depend on
 * each other only through the types passed along.
 */
#include "OdbcTypes.h"

#include <sqlext.h>

#include <cmath>

namespace vb::odbc {

using namespace vb::ado;
using sqlite::DeclaredType;
using sqlite::ValueKind;

// The type a driver reports, written as SQL Server would declare it.
QString DeclaredFromSql(SQLSMALLINT type, const QString& typeName, SQLULEN size, SQLSMALLINT digits) {
    // The name is looked at before the type code because these types share a code with others: SQL
    // Server drivers report money as a decimal, so by code alone it would be declared
    // decimal(19,4). Only the first word is kept, which drops anything the driver adds after a
    // blank.
    const QString name = typeName.toLower();
    if (name.startsWith(QLatin1String("money")) || name.startsWith(QLatin1String("smallmoney")) ||
        name.startsWith(QLatin1String("uniqueidentifier")) || name.startsWith(QLatin1String("smalldatetime")))
        return name.section(u' ', 0, 0);
    // A size of 0 stands for no limit: SQL_WVARCHAR gives "nvarchar(max)" with size 0 and
    // "nvarchar(50)" with size 50.
    const QString n = size == 0 ? QStringLiteral("max") : QString::number(size);
    switch (type) {
        case SQL_INTEGER:
            return QStringLiteral("int");
        case SQL_SMALLINT:
            return QStringLiteral("smallint");
        case SQL_TINYINT:
            return QStringLiteral("tinyint");
        case SQL_BIGINT:
            return QStringLiteral("bigint");
        case SQL_BIT:
            return QStringLiteral("bit");
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            // "max" means nothing for a decimal, so the raw size is used here, and 0 becomes 18,
            // SQL Server's default precision.
            return QStringLiteral("decimal(%1,%2)").arg(size ? qulonglong(size) : 18).arg(digits);
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return QStringLiteral("float");
        case SQL_REAL:
            return QStringLiteral("real");
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIMESTAMP:
        case SQL_DATETIME:
            return QStringLiteral("datetime");
        case SQL_CHAR:
            return QStringLiteral("char(%1)").arg(n);
        case SQL_VARCHAR:
            return QStringLiteral("varchar(%1)").arg(n);
        case SQL_LONGVARCHAR:
            return QStringLiteral("text");
        case SQL_WCHAR:
            return QStringLiteral("nchar(%1)").arg(n);
        case SQL_WVARCHAR:
            return QStringLiteral("nvarchar(%1)").arg(n);
        case SQL_WLONGVARCHAR:
            return QStringLiteral("ntext");
        case SQL_GUID:
            return QStringLiteral("uniqueidentifier");
        case SQL_BINARY:
            return QStringLiteral("binary(%1)").arg(n);
        case SQL_VARBINARY:
            return QStringLiteral("varbinary(%1)").arg(n);
        case SQL_LONGVARBINARY:
            return QStringLiteral("image");
        default:
            // An unknown code is treated as Unicode text. Size 100 gives nvarchar(100), while 0 or
            // anything from 4000 up gives nvarchar(255).
            return QStringLiteral("nvarchar(%1)").arg(size > 0 && size < 4000 ? qulonglong(size) : 255);
    }
}

bool IsBinary(SQLSMALLINT type) {
    return type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
}

bool IsLong(long adoType) {
    return adoType == adLongVarChar || adoType == adLongVarWChar || adoType == adLongVarBinary;
}

// Matches parts of the name, so "BIGINT" and "INTEGER" both count as Integer. The first match
// wins, and a name that fits nothing, an empty one included, is Text.
Storage StorageOf(const QString& typeName) {
    const QString t = typeName.toLower();
    if (t.contains(QLatin1String("int"))) return Storage::Integer;
    if (t.contains(QLatin1String("double")) || t.contains(QLatin1String("float")) ||
        t.contains(QLatin1String("real")) || t.contains(QLatin1String("numeric")))
        return Storage::Float;
    if (t.contains(QLatin1String("blob"))) return Storage::Blob;
    return Storage::Text;
}

namespace {

// nullopt means the text is no date; the callers then keep it as text instead of failing.
std::optional<double> isoDate(const QString& text) {
    const QByteArray b = text.toLatin1();
    return sqlite::ParseIsoDate(b.constData(), int(b.size()));
}

}  // namespace

// Does not fail on text that does not fit the type: each numeric or date case falls back to the
// text itself, so one odd value does not stop the reading of a row.
Variant ReadValue(const QString& text, const DeclaredType& type, Storage storage) {
    bool ok = false;
    switch (type.kind) {
        case ValueKind::Text:
            return Variant(text);
        case ValueKind::FixedText:
            // A char(n) value has its full width in SQL Server, so a shorter one is padded: "ab"
            // in a char(5) column gets three blanks. Sizes above 8000, the limit of char, are not
            // padded.
            if (text.size() < type.definedSize && type.definedSize <= 8000)
                return Variant(text + QString(type.definedSize - text.size(), u' '));
            return Variant(text);
        case ValueKind::Long: {
            // Whole numbers are tried first. Text such as "12.0" is refused by toLongLong, read as
            // a double and rounded to 12.
            const long long v = text.toLongLong(&ok);
            if (ok) return sqlite::StoredInteger(v);
            const double d = text.toDouble(&ok);
            if (ok) return Variant::Long(std::llround(d));
            return Variant(text);
        }
        case ValueKind::Integer: {
            const long long v = text.toLongLong(&ok);
            // The 16-bit type is used only inside its range: 32767 stays Integer, 40000 goes
            // through StoredInteger.
            if (ok) return v >= -32768 && v <= 32767 ? Variant::Integer(int(v)) : sqlite::StoredInteger(v);
            return Variant(text);
        }
        case ValueKind::BigInt: {
            const long long v = text.toLongLong(&ok);
            return ok ? Variant::Decimal(static_cast<long double>(v)) : Variant(text);
        }
        case ValueKind::Bit: {
            // Drivers may write a bit as a word or as a number. Any number other than zero is
            // true, so "-1" and "1" give the same value.
            if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return Variant(true);
            if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return Variant(false);
            const double d = text.toDouble(&ok);
            return ok ? Variant(d != 0) : Variant(text);
        }
        case ValueKind::Money: {
            const double d = text.toDouble(&ok);
            return ok ? Variant(Currency::fromDouble(d)) : Variant(text);
        }
        case ValueKind::Decimal: {
            // Whole numbers avoid the double, which has 53 bits of precision and cannot hold
            // 9007199254740993. Text with a decimal point fails here and takes the path below,
            // with the declared scale.
            const long long v = text.toLongLong(&ok);
            if (ok) return Variant::Decimal(static_cast<long double>(v));
            const double d = text.toDouble(&ok);
            return ok ? sqlite::StoredDecimal(d, type.scale) : Variant(text);
        }
        case ValueKind::Double: {
            const double d = text.toDouble(&ok);
            return ok ? Variant(d) : Variant(text);
        }
        case ValueKind::Single: {
            const double d = text.toDouble(&ok);
            return ok ? Variant::Single(float(d)) : Variant(text);
        }
        case ValueKind::Date:
            if (auto serial = isoDate(text)) return Variant::FromOADate(*serial);
            return Variant(text);
        case ValueKind::Binary:
            return Variant(text);
        case ValueKind::Computed:
            // A computed column has no declaration to go by, so the storage chooses how to read
            // the text. A value that does not parse leaves the switch and is returned as text.
            switch (storage) {
                case Storage::Integer: {
                    const long long v = text.toLongLong(&ok);
                    if (ok) return sqlite::StoredInteger(v);
                    break;
                }
                case Storage::Float: {
                    const double d = text.toDouble(&ok);
                    // -1 goes where the Decimal case passes type.scale, since no scale was
                    // declared.
                    if (ok) return sqlite::StoredDecimal(d, -1);
                    break;
                }
                default:
                    // A cheap test before the date parser: "2024-03-01" has 10 characters, and a
                    // date and time with seven decimals has 27. The length test must come first,
                    // as it makes text[4] valid.
                    if (text.size() >= 10 && text.size() <= 27 && text[4] == u'-')
                        if (auto serial = isoDate(text)) return Variant::FromOADate(*serial);
                    break;
            }
            return Variant(text);
    }
    return Variant(text);
}

// Without a first value there is nothing to judge by, and the column gets the type of SQLITE_NULL
// whatever its storage.
DeclaredType ComputedType(const std::optional<QString>& first, Storage storage) {
    if (!first) return sqlite::ComputedTypeOf(SQLITE_NULL);
    switch (storage) {
        case Storage::Integer: {
            bool ok = false;
            const long long v = first->toLongLong(&ok);
            // The value goes along with the type code, and 0 takes its place when the text is no
            // whole number.
            return sqlite::ComputedTypeOf(SQLITE_INTEGER, ok ? v : 0);
        }
        case Storage::Float:
            return sqlite::ComputedTypeOf(SQLITE_FLOAT);
        case Storage::Blob:
            return sqlite::ComputedTypeOf(SQLITE_BLOB, 0, false, long(first->size()));
        case Storage::Text:
            // SQLite has no date type, so a date is known only by its text. It is tested before
            // the plain text case, which passes the length of the first value.
            if (isoDate(*first)) return sqlite::ComputedTypeOf(SQLITE_TEXT, 0, true);
            return sqlite::ComputedTypeOf(SQLITE_TEXT, 0, false, long(first->size()));
    }
    return sqlite::ComputedTypeOf(SQLITE_NULL);
}

// The value a field takes in a column of `adoType`, converted as VB converts (regional settings).
Variant ToColumnType(const Variant& v, long adoType) {
    // Null and Empty both become Null before any conversion, so an unset value is not stored as 0
    // or "".
    if (v.isNull() || v.isEmpty()) return Variant::Null();
    switch (adoType) {
        case adDate:
        case adDBTimeStamp:
            return v.isDate() ? v : Variant::Date(v.toDate());
        case adInteger:
        case adSmallInt:
        case adTinyInt:
        case adUnsignedTinyInt:
        case adBigInt: {
            // Whole numbers become Decimal and others stay Double: 3 gives Decimal 3, while 2.5 is
            // kept as 2.5 and not rounded here. The bound lies just below 2^63, about 9.223e18,
            // where 64-bit integers end.
            const double d = v.toDouble();
            return d == std::trunc(d) && std::fabs(d) < 9.2e18 ? Variant::Decimal(static_cast<long double>(d))
                                                               : Variant(d);
        }
        case adBoolean:
            return Variant(v.toBool());
        case adCurrency:
            return Variant(v.toCurrency());
        case adNumeric:
        case adDecimal:
        case adDouble:
        case adSingle:
            return Variant(v.toDouble());
        default:
            // Every type not listed above, the binary ones included, is carried as text.
            return v.isString() ? v : Variant(v.toString());
    }
}

QString CurrencyText(Currency c) {
    const std::int64_t s = c.scaled;
    // The smallest 64-bit value has no positive counterpart, so negating it directly would
    // overflow. Adding 1 first and giving it back as unsigned avoids that: -5 becomes 4, then 5.
    const std::uint64_t a = s < 0 ? std::uint64_t(-(s + 1)) + 1 : std::uint64_t(s);
    // The sign is written apart because the whole part may be 0, and the fraction is padded to
    // four digits: a scaled -5 gives "-0.0005".
    return QStringLiteral("%1%2.%3")
        .arg(s < 0 ? QStringLiteral("-") : QString())
        .arg(qulonglong(a / 10000))
        .arg(qulonglong(a % 10000), 4, 10, QLatin1Char('0'));
}

// The SQL type a NULL parameter is sent as, for a column of `adoType`.
SQLSMALLINT NullType(long adoType) {
    // Only the family of the type matters, since a NULL has no digits to lose; that is why bigint
    // and boolean can share SQL_INTEGER. Binary columns need their own case because SQL Server
    // does not convert varchar to varbinary implicitly.
    switch (adoType) {
        case adBinary:
        case adVarBinary:
        case adLongVarBinary:
            return SQL_VARBINARY;
        case adDate:
        case adDBTimeStamp:
            return SQL_TYPE_TIMESTAMP;
        case adInteger:
        case adSmallInt:
        case adTinyInt:
        case adUnsignedTinyInt:
        case adBigInt:
        case adBoolean:
            return SQL_INTEGER;
        case adCurrency:
        case adNumeric:
        case adDecimal:
        case adDouble:
        case adSingle:
            return SQL_DOUBLE;
        default:
            return SQL_VARCHAR;
    }
}

}  // namespace vb::odbc
