#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>

namespace vb {

// Base of every object a Variant can hold (Collection, Dictionary, recordsets...).
class VbObject {
public:
    virtual ~VbObject() = default;
    virtual QString TypeName() const = 0;
};
using ObjectRef = std::shared_ptr<VbObject>;

// VB's Currency: a 64-bit integer scaled by 10,000.
struct Currency {
    std::int64_t scaled = 0;
    static Currency fromDouble(double v);  // rounds half to even at the 4th decimal; error 6 on overflow
    // `v` in ten-thousandths as fromDouble rounds it; false beyond what a Currency holds (and NaN).
    static bool tenThousandthsOf(double v, long long& units);
    double toDouble() const { return double(scaled) / 10000.0; }
    friend bool operator==(Currency a, Currency b) { return a.scaled == b.scaled; }
};

// VB's Variant. Null is not Empty is not ""; True is -1.
class Variant {
public:
    // VarType codes.
    enum class Type {
        Empty = 0,
        Null = 1,
        Integer = 2,
        Long = 3,
        Single = 4,
        Double = 5,
        Currency = 6,
        Date = 7,
        String = 8,
        Object = 9,
        Boolean = 11,
        Decimal = 14,
    };

    Variant() = default;  // Empty
    Variant(bool v);
    Variant(int v);        // Long
    Variant(long v);       // Long (error 6 beyond 32 bits)
    Variant(long long v);  // Long (error 6 beyond 32 bits)
    Variant(double v);     // Double
    Variant(Currency v);
    Variant(const QDateTime& v);
    Variant(const QDate& v);
    Variant(const QString& v);
    Variant(const char* v);  // UTF-8
    Variant(QLatin1StringView v);
    Variant(ObjectRef v);

    static Variant Null();
    static Variant Integer(int v);     // error 6 outside -32768..32767
    static Variant Long(long long v);  // error 6 outside 32 bits
    static Variant Single(float v);
    static Variant Decimal(long double v);
    static Variant Date(const QDateTime& v);
    static Variant FromOADate(double days);  // days since 30/12/1899

    Type type() const { return type_; }
    int VarType() const { return int(type_); }
    QString TypeName() const;  // "Empty", "Null", "Integer", ..., or the object's own

    bool isEmpty() const { return type_ == Type::Empty; }
    bool isNull() const { return type_ == Type::Null; }
    bool isNumeric() const;  // Integer..Currency, Boolean, Decimal
    bool isString() const { return type_ == Type::String; }
    bool isDate() const { return type_ == Type::Date; }
    bool isObject() const { return type_ == Type::Object; }

    // VB's conversions (CStr, CDbl...): raise 13 (type mismatch), 6 (overflow) or 94 (Null).
    QString toString() const;  // CStr; Empty gives ""; Null raises 94
    double toDouble() const;
    float toSingle() const;
    long double toDecimal() const;
    Currency toCurrency() const;
    int toInteger() const;       // CInt: halves to even
    long toLong() const;         // CLng: halves to even
    bool toBool() const;         // CBool
    QDateTime toDate() const;    // CDate: day first under the regional settings
    double toOADate() const;     // a date as VB's serial number
    ObjectRef toObject() const;  // raises 91 when not an object

    // Raw access, no conversion.
    const QString& stringRef() const { return str_; }

    // Comparison as VB's "=" and "<" with binary text compare; Null compares false.
    friend bool operator==(const Variant& a, const Variant& b);
    friend bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }
    // Same type and same value (for tests and containers).
    bool identical(const Variant& other) const;

private:
    Type type_ = Type::Empty;
    union {
        bool b_;
        std::int32_t i_;  // Integer, Long
        float f_;
        double d_;           // Double, Date (OA serial)
        std::int64_t c_;     // Currency (scaled)
        long double m_ = 0;  // Decimal
    };
    QString str_;
    ObjectRef obj_;
};

// OA date serial conversions.
double ToOADate(const QDateTime& d);
QDateTime FromOADate(double serial);
// The serial's wall-clock milliseconds since 30/12/1899 00:00 (the fraction counting forward from
// the day's midnight before that date too): what FromOADate's date and time stand for.
qint64 OADateWallMs(double serial);

// Printing for GoogleTest.
void PrintTo(const Variant& v, std::ostream* os);

}  // namespace vb
