#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <initializer_list>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vq::demo {

// Failure while building the demo databases; the message says what and where.
class DemoError : public std::runtime_error {
public:
    explicit DemoError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A value in the storage form of the embedded engine: texts as UTF-8, integers and bits as
// integers, money and decimals as REAL, dates as ISO text.
class Valor {
public:
    Valor() = default;  // NULL
    Valor(std::nullptr_t) {}
    Valor(const char* text) : kind_(Kind::Text), text_(text) {}
    Valor(const QString& text) : kind_(Kind::Text), text_(text.toUtf8()) {}
    Valor(const QByteArray& text) : kind_(Kind::Text), text_(text) {}
    Valor(int number) : kind_(Kind::Integer), integer_(number) {}
    Valor(qint64 number) : kind_(Kind::Integer), integer_(number) {}
    Valor(bool flag) : kind_(Kind::Integer), integer_(flag ? 1 : 0) {}
    Valor(double number) : kind_(Kind::Real), real_(number) {}

    static Valor Dinero(qint64 centavos) { return Valor(static_cast<double>(centavos) / 100.0); }
    static Valor Fecha(QDate fecha);  // NULL for an invalid date

    void bind(sqlite3_stmt* stmt, int index) const;

private:
    enum class Kind { Null, Text, Integer, Real };
    Kind kind_ = Kind::Null;
    QByteArray text_;
    qint64 integer_ = 0;
    double real_ = 0;
};

// "yyyy-MM-dd 00:00:00", the engine's stored form of a datetime.
QByteArray IsoFecha(QDate fecha);

// One prepared statement, finalized on destruction.
class Sentencia {
public:
    Sentencia(sqlite3* db, const QByteArray& sql);
    ~Sentencia();
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    // Runs with the bound values, then clears them for the next row.
    void ejecutar();

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    QByteArray sql_;
};

// INSERT INTO table (columns) VALUES (...) for each row, one value per column.
void InsertarFilas(sqlite3* db, const char* tabla, std::initializer_list<const char*> columnas,
                   const std::vector<std::vector<Valor>>& filas);

// Runs SQL that returns no rows, raising DemoError on failure.
void EjecutarSql(sqlite3* db, const char* sql);

}  // namespace vq::demo
