#pragma once

#include "AdoConstants.h"
#include "Recordset.h"
#include "Variant.h"

#include <QString>
#include <memory>
#include <vector>

namespace vb::ado {

class Connection;

struct Parameter {
    QString Name;
    long Type = adVarWChar;
    long Direction = adParamInput;
    long Size = 0;
    Variant Value;
};

// ADO's Command, for the stored procedures the program calls (CommandType adCmdStoredProc)
// and plain statements. A procedure runs as "exec name 'value', ...", with its input
// parameters written as T-SQL literals; fixed-length character parameters are blank-padded
// to their size, as the server receives them.
class Command : public VbObject {
public:
    QString TypeName() const override { return QStringLiteral("Command"); }

    // The connection is not owned; it must outlive the command's use.
    void SetActiveConnection(Connection* connection) { connection_ = connection; }
    Connection* ActiveConnection() const { return connection_; }

    QString CommandText;
    long CommandType = adCmdText;
    long CommandTimeout = 30;

    static Parameter CreateParameter(const QString& name, long type, long direction = adParamInput,
                                     long size = 0, const Variant& value = Variant());
    std::vector<Parameter>& Parameters() { return parameters_; }

    // Error 3709 without an open connection.
    std::shared_ptr<Recordset> Execute(long* recordsAffected = nullptr);

    // The statement Execute sends.
    QString StatementText() const;

private:
    Connection* connection_ = nullptr;
    std::vector<Parameter> parameters_;
};

}  // namespace vb::ado
