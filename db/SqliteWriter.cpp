/*
 * Turns C++ values into SQLite rows. Valor carries a value with its storage kind and binds it to a
 * parameter, Sentencia owns one prepared statement, and InsertarFilas joins the two by preparing
 * once and then binding and running row by row. A failed prepare, step or exec becomes a DemoError
 * with the SQL and SQLite's message. No transaction is opened here, so rows inserted before a
 * failure stay unless the caller rolls them back.
 */
#include "SqliteWriter.h"

#include <sqlite3.h>

#include <cstdio>

namespace vq::demo {

QByteArray IsoFecha(QDate fecha) {
    // A four-digit year gives 19 characters plus the terminator, which fits in 24.
    char buf[24];
    const int n =
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d 00:00:00", fecha.year(), fecha.month(), fecha.day());
    return QByteArray(buf, n);
}

Valor Valor::Fecha(QDate fecha) {
    // An invalid QDate reports 0 for year, month and day, so without this test it would be stored
    // as a date of zeros.
    return fecha.isValid() ? Valor(IsoFecha(fecha)) : Valor();
}

void Valor::bind(sqlite3_stmt* stmt, int index) const {
    switch (kind_) {
        case Kind::Null:
            sqlite3_bind_null(stmt, index);
            break;
        case Kind::Text:
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the Valor need not outlive the
            // call.
            sqlite3_bind_text(stmt, index, text_.constData(), static_cast<int>(text_.size()),
                              SQLITE_TRANSIENT);
            break;
        case Kind::Integer:
            sqlite3_bind_int64(stmt, index, integer_);
            break;
        case Kind::Real:
            sqlite3_bind_double(stmt, index, real_);
            break;
    }
}

Sentencia::Sentencia(sqlite3* db, const QByteArray& sql) : db_(db), sql_(sql) {
    // The persistent flag tells SQLite that the statement will be kept and reused. If preparing
    // fails, stmt_ stays null and the destructor does not run, so nothing is left to finalize.
    if (sqlite3_prepare_v3(db, sql.constData(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &stmt_, nullptr) != SQLITE_OK) {
        throw DemoError(QStringLiteral("No se pudo preparar «%1»: %2")
                            .arg(QString::fromUtf8(sql), QString::fromUtf8(sqlite3_errmsg(db))));
    }
}

Sentencia::~Sentencia() {
    sqlite3_finalize(stmt_);
}

void Sentencia::ejecutar() {
    const int rc = sqlite3_step(stmt_);
    // A returned row also counts as success; its contents are ignored.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        // The message is copied before the reset because a later call on the connection may
        // replace it.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_reset(stmt_);
        throw DemoError(QStringLiteral("Falló «%1»: %2").arg(QString::fromUtf8(sql_), message));
    }
    sqlite3_reset(stmt_);
    // A reset alone keeps the old bindings. Clearing them makes an unbound parameter NULL instead
    // of the previous row's value.
    sqlite3_clear_bindings(stmt_);
}

void InsertarFilas(sqlite3* db, const char* tabla, std::initializer_list<const char*> columnas,
                   const std::vector<std::vector<Valor>>& filas) {
    // Columns A and B of table T give INSERT INTO T ([A], [B]) VALUES (?, ?). The brackets let a
    // column name be a keyword; the table name goes in as given.
    QByteArray sql = QByteArray("INSERT INTO ") + tabla + " (";
    QByteArray marcas;
    bool primera = true;
    for (const char* c : columnas) {
        if (!primera) {
            sql += ", ";
            marcas += ", ";
        }
        sql += '[' + QByteArray(c) + ']';
        marcas += '?';
        primera = false;
    }
    sql += ") VALUES (" + marcas + ')';
    Sentencia insert(db, sql);
    for (const auto& fila : filas) {
        // Checked row by row, so the rows before a bad one have already been inserted when this
        // throws.
        if (fila.size() != columnas.size()) {
            throw DemoError(QStringLiteral("Fila de %1 con %2 valores para %3 columnas")
                                .arg(QString::fromUtf8(tabla))
                                .arg(fila.size())
                                .arg(columnas.size()));
        }
        // SQLite numbers parameters from 1, the vector from 0.
        for (std::size_t i = 0; i < fila.size(); ++i) fila[i].bind(insert.get(), static_cast<int>(i + 1));
        insert.ejecutar();
    }
}

void EjecutarSql(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite may leave the error text null, hence the fallback. The text is copied into the
        // QString before it is freed.
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw DemoError(QStringLiteral("Falló «%1»: %2").arg(QString::fromUtf8(sql), message));
    }
}

}  // namespace vq::demo
