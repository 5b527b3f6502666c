#pragma once

#include "AdoConstants.h"
#include "Backend.h"
#include "Field.h"
#include "Variant.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vb::ado {

class Connection;
struct ConnectionCore;

// ADO's Recordset over one result set. Rows are read from the engine as navigation needs them.
// A read-only recordset keeps only its current row while it moves forward; the first move back
// reads the statement again and keeps every row from then on (a forward-only server-side cursor
// refuses to move back, as ADO's does). Updatable recordsets keep their rows. RecordCount is exact
// and never reads row values to count.
class Recordset : public VbObject {
public:
    Recordset();
    ~Recordset() override;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    QString TypeName() const override { return QStringLiteral("Recordset"); }

    // Error 3705 when already open, 3709 when the connection is closed.
    void Open(const QString& source, Connection& connection, long cursorType = adOpenUnspecified,
              long lockType = adLockUnspecified, long options = -1);
    void Close();  // error 3704 when closed
    long State() const { return open_ ? adStateOpen : adStateClosed; }
    QString Source() const { return source_; }

    // EOF is a C macro, hence these spellings.
    bool Bof() const;
    bool Eof() const;
    void MoveFirst();
    void MoveNext();      // error 3021 at EOF
    void MovePrevious();  // error 3021 at BOF
    void MoveLast();
    void Move(long numRecords);
    long AbsolutePosition() const;  // 1-based; -2 at BOF, -3 at EOF (adPosBOF, adPosEOF)
    void SetAbsolutePosition(long position);
    long RecordCount() const;
    // GetRows: values by field, then by row ([field][row]), from the current row on.
    std::vector<std::vector<Variant>> GetRows(long rows = -1);

    // The rows from the current one to the end as display text (Null as nothing): each value's
    // text appended to `text`, its end pushed to `ends`. Leaves the recordset at EOF; returns the
    // number of rows read. A read-only recordset takes them from the engine without a Variant.
    long ReadText(QString& text, std::vector<qsizetype>& ends);
    // The rows from the current one to the end, each handed to `row` as the engine holds its values
    // (texts valid during the call only), leaving the recordset at EOF; `row` returns false to stop
    // there, leaving it on the next row. Returns the number of rows handed out. A read-only
    // recordset takes them from the engine without a Variant.
    long ReadRaw(const std::function<bool(const std::vector<RawValue>&)>& row);

    ado::Fields& Fields();
    Field& Fields(int index) { return Fields().Item(index); }
    Field& Fields(const QString& name) { return Fields().Item(name); }

    // Changes through a one-table SELECT opened with a lock type other than read-only.
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    void Requery();
    long EditMode() const { return editMode_; }

    long CursorType() const { return cursorType_; }
    void SetCursorType(long t);
    long LockType() const { return lockType_; }
    void SetLockType(long t);
    long CursorLocation() const { return cursorLocation_; }
    void SetCursorLocation(long l);

    // Used by Connection::Execute and OpenSchema.
    static std::shared_ptr<Recordset> FromResult(std::shared_ptr<ConnectionCore> core,
                                                 std::unique_ptr<BackendCursor> cursor, const QString& source,
                                                 long cursorLocation);

private:
    friend class Field;
    struct Row {
        std::vector<Variant> values;
        std::optional<std::int64_t> rowId;
    };

    void attach(std::unique_ptr<BackendCursor> cursor);
    void release();
    void requireOpen() const;
    void requireCurrent() const;
    bool fetchOne();             // reads the next row into the cache; false at the end
    bool ensureRow(long index);  // makes row `index` available when it exists
    void readAll();
    void goTo(long index);        // -1 is BOF; past the last row is EOF
    void restart(bool keepRows);  // reads the statement again from its first row
    Row* currentRow();
    const Variant& currentValue(int column) const;
    void setFieldValue(int column, const Variant& value);
    Variant originalValue(int column) const;
    void checkUpdatable() const;
    void countBeforeChange();
    [[noreturn]] void raise(const BackendFailure& f) const;

    std::shared_ptr<ConnectionCore> core_;
    std::unique_ptr<BackendCursor> cursor_;
    std::vector<ColumnInfo> columns_;
    ado::Fields fields_;
    QString source_;
    QString baseTable_;
    bool open_ = false;
    bool streaming_ = false;    // only the current row is kept (read-only recordsets until they move back)
    bool forwardOnly_ = false;  // a server-side forward-only cursor cannot move back
    bool exhausted_ = false;    // the engine has no more rows
    std::vector<Row> rows_;     // cached rows; rows_[0] is row `first_`
    long first_ = 0;
    long fetched_ = 0;  // rows taken from the engine, less the deleted ones
    long pos_ = -1;     // 0-based; -1 is BOF; fetched_ with exhausted_ is EOF
    bool deletedCurrent_ = false;
    mutable std::optional<long> count_;

    long editMode_ = adEditNone;
    long posBeforeAdd_ = -1;
    std::vector<Variant> edit_;
    std::vector<bool> changed_;

    long cursorType_ = adOpenForwardOnly;
    long lockType_ = adLockReadOnly;
    long cursorLocation_ = adUseServer;
    bool locationSet_ = false;
};

}  // namespace vb::ado
