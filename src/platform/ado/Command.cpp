/*
 * Turns a command and its parameters into one line of SQL text and runs it on the attached
 * connection. Nothing is bound at the engine: input values become T-SQL literals inside the
 * statement, so the quoting done here decides what the server reads. Execution then follows the
 * same path as plain text given to the connection.
 */
#include "Command.h"

#include "Connection.h"
#include "Errors.h"

#include <cmath>

namespace vb::ado {

namespace {

// Null and Empty give NULL whatever the declared type; otherwise the declared type, not the
// value's own, picks the form. An adInteger holding 2.5 is written as 3.
QString literal(const Parameter& p) {
    const Variant& v = p.Value;
    if (v.isNull() || v.isEmpty()) return QStringLiteral("NULL");
    switch (p.Type) {
        case adSmallInt:
        case adInteger:
        case adBigInt:
        case adTinyInt:
        case adUnsignedTinyInt:
            return QString::number(qint64(std::llround(v.toDouble())));
        case adBoolean:
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case adSingle:
        case adDouble:
        case adCurrency:
        case adNumeric:
        case adDecimal:
            return QString::number(v.toDouble(), 'g', 17);
        case adDate:
        case adDBTimeStamp:
            return QLatin1Char('\'') + v.toDate().toString(QStringLiteral("yyyyMMdd HH:mm:ss")) +
                   QLatin1Char('\'');
        default:
            break;
    }
    QString text = v.toString();
    // Padding comes before the quotes are doubled, so Size counts the value's own characters: O'B
    // with Size 5 becomes 'O''B  '.
    if ((p.Type == adChar || p.Type == adWChar) && p.Size > 0 && text.size() < p.Size)
        text.append(QString(p.Size - text.size(), u' '));
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

}  // namespace

Parameter Command::CreateParameter(const QString& name, long type, long direction, long size,
                                   const Variant& value) {
    return Parameter{name, type, direction, size, value};
}

QString Command::StatementText() const {
    if (CommandType == adCmdTable) return QStringLiteral("SELECT * FROM ") + CommandText;
    if (CommandType != adCmdStoredProc) return CommandText;
    QStringList args;
    // Arguments go by position and names are not sent, so parameters must be appended in the
    // procedure's order.
    for (const Parameter& p : parameters_)
        if (p.Direction == adParamInput || p.Direction == adParamInputOutput) args << literal(p);
    return QStringLiteral("exec ") + CommandText +
           (args.isEmpty() ? QString() : QLatin1Char(' ') + args.join(u','));
}

std::shared_ptr<Recordset> Command::Execute(long* recordsAffected) {
    if (!connection_ || connection_->State() != adStateOpen)
        RaiseAdo(errnum::InvalidConnection, "ADODB.Command");
    return connection_->Execute(StatementText(), recordsAffected);
}

}  // namespace vb::ado
