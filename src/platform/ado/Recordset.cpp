/*
 * Walks the rows of a statement's result and writes edits back to its base table. attach takes
 * over the cursor and reads the first row; later moves set the position through goTo, which
 * fetches forward on demand or rewinds the cursor. rows_ is a window that starts at row index
 * first_, fetched_ counts the rows so far, and exhausted_ means the cursor gives no more. While
 * streaming the window holds at most one row; otherwise it grows. Edits gather in edit_ and
 * changed_ until Update sends them, which a move does first when one is pending.
 */
#include "Recordset.h"

#include "Connection.h"
#include "ConnectionCore.h"
#include "Errors.h"
#include "VbError.h"

namespace vb::ado {

namespace {
constexpr const char* kSource = "ADODB.Recordset";
constexpr long kFetchBackward = -2147217884;
// AbsolutePosition returns these in place of a row number, which starts at 1.
constexpr long adPosUnknown = -1;
constexpr long adPosBOF = -2;
constexpr long adPosEOF = -3;
}  // namespace

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

std::shared_ptr<Recordset> Recordset::FromResult(std::shared_ptr<ConnectionCore> core,
                                                 std::unique_ptr<BackendCursor> cursor, const QString& source,
                                                 long cursorLocation) {
    // The result streams even with a client cursor location. That location only permits going
    // back, and the first move back to a row other than the first makes goTo start keeping rows.
    auto rs = std::make_shared<Recordset>();
    rs->core_ = std::move(core);
    rs->source_ = source;
    rs->cursorLocation_ = cursorLocation;
    rs->cursorType_ = cursorLocation == adUseClient ? adOpenStatic : adOpenForwardOnly;
    rs->streaming_ = true;
    rs->forwardOnly_ = cursorLocation != adUseClient;
    if (cursor) rs->attach(std::move(cursor));
    return rs;
}

// With a core the failure is also recorded in the connection's Errors; without one only the first
// error is thrown.
void Recordset::raise(const BackendFailure& f) const {
    if (core_) core_->raise(f);
    if (f.errors.empty()) throw VbError(errnum::ProviderFailure, QStringLiteral("Unspecified error"));
    throw VbError(f.errors.front().number, f.errors.front().description, f.errors.front().source);
}

void Recordset::Open(const QString& source, Connection& connection, long cursorType, long lockType, long) {
    if (open_) RaiseAdo(errnum::ObjectOpen, kSource);
    if (cursorType != adOpenUnspecified) cursorType_ = cursorType;
    if (lockType != adLockUnspecified) lockType_ = lockType;
    // A location set on the recordset itself wins over the connection's.
    if (!locationSet_) cursorLocation_ = connection.CursorLocation();
    // A client cursor is always static, as ADO makes it.
    if (cursorLocation_ == adUseClient) cursorType_ = adOpenStatic;
    // Worked out after the client override above, so a client cursor is never forward-only. Only a
    // read-only recordset streams; an updatable one keeps the rows it reads.
    forwardOnly_ = cursorLocation_ != adUseClient && cursorType_ == adOpenForwardOnly;
    streaming_ = lockType_ == adLockReadOnly;
    auto core = connection.core_;
    core->check();
    ExecResult result;
    try {
        result = core->backend->execute(source, lockType_ != adLockReadOnly);
    } catch (const BackendFailure& f) {
        core->raise(f);
    }
    // Throws if the batch recorded errors, even when it also produced a cursor. The recordset then
    // stays closed, because attach has not run.
    core->record(result.errors);
    core_ = std::move(core);
    source_ = source;
    // A statement that returns no rows leaves the recordset closed.
    if (result.cursor) attach(std::move(result.cursor));
}

void Recordset::attach(std::unique_ptr<BackendCursor> cursor) {
    cursor_ = std::move(cursor);
    // Set before the fields are used: a Field holds only its owner and an index, and looks its
    // column up here.
    columns_ = cursor_->columns();
    fields_.reset(this, columns_);
    baseTable_ = cursor_->baseTable();
    rows_.clear();
    first_ = 0;
    fetched_ = 0;
    exhausted_ = false;
    deletedCurrent_ = false;
    count_.reset();
    editMode_ = adEditNone;
    open_ = true;
    // Reading the first row now lets Bof and Eof tell an empty result without fetching anything
    // themselves.
    goTo(0);
}

void Recordset::release() {
    cursor_.reset();
    rows_.clear();
    rows_.shrink_to_fit();
    columns_.clear();
    fields_.reset(this, columns_);
    edit_.clear();
    changed_.clear();
    editMode_ = adEditNone;
    count_.reset();
    pos_ = -1;
    open_ = false;
}

void Recordset::Close() {
    if (!open_) RaiseAdo(errnum::ObjectClosed, kSource);
    // ADO refuses to close over a pending edit; the caller cancels it first.
    if (editMode_ != adEditNone) RaiseAdo(errnum::IllegalOperation, kSource);
    release();
}

void Recordset::requireOpen() const {
    if (!open_) RaiseAdo(errnum::ObjectClosed, kSource);
}

void Recordset::requireCurrent() const {
    requireOpen();
    // A row being added counts as current although it is not in rows_ yet.
    if (editMode_ == adEditAdd) return;
    if (deletedCurrent_ || pos_ < 0 || pos_ >= first_ + long(rows_.size()) || pos_ < first_)
        RaiseAdo(errnum::NoCurrentRecord, kSource);
}

bool Recordset::fetchOne() {
    if (exhausted_) return false;
    // Only a dropped link stops a fetch. Counted faults are left for whole operations, so reading
    // rows does not use them up.
    if (core_ && core_->dropped) core_->check();
    // Streaming reads into the one row it holds, reusing its storage.
    const bool reuse = streaming_ && !rows_.empty();
    if (!reuse) rows_.emplace_back();
    Row& row = rows_.back();
    bool got = false;
    try {
        got = cursor_->fetch(row.values, &row.rowId);
    } catch (const BackendFailure& f) {
        exhausted_ = true;
        if (!reuse) rows_.pop_back();
        raise(f);
    }
    if (!got) {
        exhausted_ = true;
        if (!reuse) rows_.pop_back();
        return false;
    }
    // fetched_ is still the index of the row just read. With 3 rows read before, first_ becomes 3
    // and fetched_ then becomes 4.
    if (streaming_) first_ = fetched_;
    ++fetched_;
    return true;
}

// While streaming, the rows passed on the way are overwritten: going from row 0 to row 3 fetches
// 1, 2 and 3 and holds only 3.
bool Recordset::ensureRow(long index) {
    while (index >= first_ + long(rows_.size()))
        if (!fetchOne()) return false;
    return index >= first_;
}

void Recordset::readAll() {
    while (fetchOne()) {
    }
}

// A negative index means BOF and reads nothing; an index past the end lands on EOF, where pos_
// equals fetched_. From streamed row 4, going to row 2 rewinds, turns streaming off and reads rows
// 0 to 2 again, keeping them. Going to row 0 rewinds too but goes on streaming.
void Recordset::goTo(long index) {
    deletedCurrent_ = false;
    if (index < 0) {
        pos_ = -1;
        return;
    }
    if (index < first_) {
        // The row is no longer held: going back to the first row reads the statement again;
        // any other move back also keeps the rows from then on.
        if (forwardOnly_ && index != 0) RaiseAdo(kFetchBackward, kSource);
        restart(index > 0);
    }
    if (ensureRow(index)) {
        pos_ = index;
        return;
    }
    pos_ = fetched_;  // EOF
}

void Recordset::restart(bool keepRows) {
    try {
        cursor_->rewind();
    } catch (const BackendFailure& f) {
        raise(f);
    }
    rows_.clear();
    first_ = 0;
    fetched_ = 0;
    exhausted_ = false;
    // Keeping the rows from here on means that further moves back are served from memory instead
    // of rewinding each time.
    if (keepRows) streaming_ = false;
}

// The pointer is good only until rows_ changes, so take it again after a fetch or a move. It is
// null at BOF, at EOF and on a deleted row.
Recordset::Row* Recordset::currentRow() {
    if (deletedCurrent_ || pos_ < first_ || pos_ >= first_ + long(rows_.size())) return nullptr;
    return &rows_[std::size_t(pos_ - first_)];
}

// An empty result is at BOF and EOF at once.
bool Recordset::Bof() const {
    requireOpen();
    return pos_ < 0 || (exhausted_ && fetched_ == 0);
}

bool Recordset::Eof() const {
    requireOpen();
    if (editMode_ == adEditAdd) return false;
    // No fetch is needed to know this: goTo has already tried to read the row at pos_, and sets
    // exhausted_ when there is none.
    return (exhausted_ && pos_ >= fetched_) || (exhausted_ && fetched_ == 0);
}

void Recordset::MoveFirst() {
    requireOpen();
    if (editMode_ != adEditNone) Update();
    goTo(0);
    if (!currentRow()) RaiseAdo(errnum::NoCurrentRecord, kSource);
}

void Recordset::MoveNext() {
    requireOpen();
    if (editMode_ != adEditNone) Update();
    if (deletedCurrent_) {
        // The row after a deleted one took its place.
        goTo(pos_);
        return;
    }
    if (Eof()) RaiseAdo(errnum::NoCurrentRecord, kSource);
    goTo(pos_ + 1);
}

void Recordset::MovePrevious() {
    requireOpen();
    // Tested before Update, so a refused move does not save the pending edit.
    if (forwardOnly_) RaiseAdo(kFetchBackward, kSource);
    if (editMode_ != adEditNone) Update();
    if (pos_ < 0) RaiseAdo(errnum::NoCurrentRecord, kSource);
    goTo(pos_ - 1);
}

void Recordset::MoveLast() {
    requireOpen();
    if (editMode_ != adEditNone) Update();
    // While streaming, the last row read stays in the window, so the goTo below finds it even on a
    // forward-only cursor.
    readAll();
    if (fetched_ == 0) RaiseAdo(errnum::NoCurrentRecord, kSource);
    goTo(fetched_ - 1);
}

void Recordset::Move(long n) {
    requireOpen();
    if (n == 0) {
        requireCurrent();
        return;
    }
    if (n < 0 && forwardOnly_) RaiseAdo(kFetchBackward, kSource);
    if (editMode_ != adEditNone) Update();
    if ((n < 0 && pos_ < 0) || (n > 0 && Eof())) RaiseAdo(errnum::NoCurrentRecord, kSource);
    // After deleting row 5, index 5 is already the next row. Move(1) therefore counts from 4 and
    // lands on 5, while Move(-1) counts from 5 and lands on 4.
    const long from = deletedCurrent_ && n > 0 ? pos_ - 1 : pos_;
    const long target = from + n;
    goTo(target < 0 ? -1 : target);
}

long Recordset::AbsolutePosition() const {
    requireOpen();
    // Must come first, since an empty result would also pass the EOF test below.
    if (exhausted_ && fetched_ == 0) return adPosUnknown;
    if (pos_ < 0) return adPosBOF;
    if (exhausted_ && pos_ >= fetched_) return adPosEOF;
    return pos_ + 1;
}

void Recordset::SetAbsolutePosition(long position) {
    requireOpen();
    if (position < 1) RaiseAdo(3001, kSource);
    if (editMode_ != adEditNone) Update();
    goTo(position - 1);
    if (pos_ != position - 1) RaiseAdo(3001, kSource);
}

// Once the cursor is exhausted, fetched_ is the count. Before that the engine is asked once and
// the answer is kept in count_, which Update and Delete adjust.
long Recordset::RecordCount() const {
    requireOpen();
    if (exhausted_) return fetched_;
    if (!count_) {
        try {
            count_ = cursor_->count();
        } catch (const BackendFailure& f) {
            raise(f);
        }
    }
    return *count_;
}

void Recordset::countBeforeChange() {
    // The count taken later would see this recordset's own changes in the table.
    if (!exhausted_ && !count_) (void)RecordCount();
}

// The result is indexed by column first: out[2][0] is field 2 of the first row taken. A negative
// rows takes all that remain, and the row after the last one taken becomes current.
std::vector<std::vector<Variant>> Recordset::GetRows(long rows) {
    requireOpen();
    if (editMode_ != adEditNone) Update();
    if (deletedCurrent_) goTo(pos_);
    if (pos_ < 0) goTo(0);
    if (Eof()) RaiseAdo(errnum::NoCurrentRecord, kSource);
    std::vector<std::vector<Variant>> out(columns_.size());
    long taken = 0;
    while ((rows < 0 || taken < rows) && !Eof()) {
        const Row* row = currentRow();
        if (!row) break;
        for (std::size_t c = 0; c < columns_.size(); ++c) out[c].push_back(row->values[c]);
        ++taken;
        goTo(pos_ + 1);
    }
    return out;
}

long Recordset::ReadText(QString& text, std::vector<qsizetype>& ends) {
    requireOpen();
    if (editMode_ != adEditNone) Update();
    if (deletedCurrent_) goTo(pos_);
    long n = 0;
    while (!Eof()) {
        if (pos_ < 0) {
            goTo(0);
            continue;
        }
        const Row* row = currentRow();
        if (!row) break;
        BackendCursor::AppendText(row->values, text, ends);
        ++n;
        // True when the current row is the newest one fetched, so the cursor stands exactly at the
        // row after it and can be read directly without skipping or repeating any.
        if (streaming_ && !exhausted_ && pos_ == fetched_ - 1) {
            // The rest comes from the engine straight as text; no row is kept, and the recordset
            // ends at EOF whether the engine read to the end or failed on the way.
            const auto toEnd = [this] {
                exhausted_ = true;
                rows_.clear();
                // With first_ moved past the rows read, a later move to the first row sees that it
                // is no longer held and rewinds.
                first_ = fetched_;
                pos_ = fetched_;
            };
            if (core_ && core_->dropped) core_->check();
            try {
                while (cursor_->fetchText(text, ends)) {
                    ++fetched_;
                    ++n;
                }
            } catch (const BackendFailure& f) {
                toEnd();
                raise(f);
            }
            toEnd();
            break;
        }
        goTo(pos_ + 1);
    }
    return n;
}

// Hands the rows from the current one on to the callback until it returns false. The row it stops
// on counts in the result, and the one after it becomes current. The same vector is refilled for
// each call, so the callback must not keep references into it.
long Recordset::ReadRaw(const std::function<bool(const std::vector<RawValue>&)>& row) {
    requireOpen();
    if (editMode_ != adEditNone) Update();
    if (deletedCurrent_) goTo(pos_);
    const auto toEnd = [this] {
        exhausted_ = true;
        rows_.clear();
        first_ = fetched_;
        pos_ = fetched_;
    };
    std::vector<RawValue> valores;
    long n = 0;
    while (!Eof()) {
        if (pos_ < 0) {
            goTo(0);
            continue;
        }
        const Row* actual = currentRow();
        if (!actual) break;
        valores.resize(actual->values.size());
        for (std::size_t c = 0; c < valores.size(); ++c) valores[c].set(actual->values[c]);
        ++n;
        if (!row(valores)) {
            goTo(pos_ + 1);
            break;
        }
        if (streaming_ && !exhausted_ && pos_ == fetched_ - 1) {
            // The rest comes from the engine as it holds it; no row is kept.
            if (core_ && core_->dropped) core_->check();
            bool parado = false;
            try {
                while (!parado && cursor_->fetchRaw(valores)) {
                    ++fetched_;
                    ++n;
                    parado = !row(valores);
                }
            } catch (const BackendFailure& f) {
                toEnd();
                raise(f);
            }
            if (!parado) {
                toEnd();
                break;
            }
            // Stopped: the next row, read the usual way, becomes the current one.
            rows_.clear();
            // If rows 0 to 4 were handed out, fetched_ is 5: the window is emptied and moved to 5,
            // and goTo(5) fetches that row, or lands on EOF if there is none.
            first_ = fetched_;
            goTo(fetched_);
            break;
        }
        goTo(pos_ + 1);
    }
    return n;
}

ado::Fields& Recordset::Fields() {
    return fields_;
}

const Variant& Recordset::currentValue(int column) const {
    // A pending edit answers first, so a field reads back what was just set. The reference lasts
    // only until the edit ends or the rows change.
    if (editMode_ != adEditNone) return edit_[std::size_t(column)];
    requireCurrent();
    return rows_[std::size_t(pos_ - first_)].values[std::size_t(column)];
}

Variant Recordset::originalValue(int column) const {
    requireOpen();
    if (editMode_ == adEditAdd) return Variant::Null();
    requireCurrent();
    // rows_ keeps the values as read until Update succeeds, so this is the value before the edit.
    return rows_[std::size_t(pos_ - first_)].values[std::size_t(column)];
}

void Recordset::checkUpdatable() const {
    requireOpen();
    if (lockType_ == adLockReadOnly || baseTable_.isEmpty()) RaiseAdo(errnum::FeatureNotAvailable, kSource);
}

void Recordset::setFieldValue(int column, const Variant& value) {
    checkUpdatable();
    if (editMode_ == adEditNone) {
        requireCurrent();
        // The first write copies the whole row, so untouched columns still read correctly during
        // the edit; changed_ marks the ones to send.
        edit_ = currentRow()->values;
        changed_.assign(columns_.size(), false);
        editMode_ = adEditInProgress;
    }
    edit_[std::size_t(column)] = value;
    changed_[std::size_t(column)] = true;
}

void Recordset::AddNew() {
    checkUpdatable();
    if (editMode_ != adEditNone) Update();
    countBeforeChange();
    // A client recordset holds all its rows; the new one goes after them.
    if (!streaming_) readAll();
    // pos_ stays put during the add; CancelUpdate goes back to this position.
    posBeforeAdd_ = pos_;
    edit_.assign(columns_.size(), Variant::Null());
    changed_.assign(columns_.size(), false);
    editMode_ = adEditAdd;
}

// Sends only columns that were set and belong to the base table, then reads the row back by its id
// so that it shows what the table holds. Without an id or a row read back, the edited values are
// shown instead.
void Recordset::Update() {
    requireOpen();
    if (editMode_ == adEditNone) return;
    checkUpdatable();
    if (core_) core_->check();
    const auto inTable = [this](std::size_t i) {
        return !columns_[i].baseColumn.isEmpty() &&
               columns_[i].baseTable.compare(baseTable_, Qt::CaseInsensitive) == 0;
    };
    std::vector<ColumnValue> values;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (changed_[i] && inTable(i)) values.push_back({columns_[i].baseColumn, edit_[i]});
    BackendConnection* backend = core_->backend.get();
    // A column the table does not hold (a computed one) is not read back: it keeps what the row
    // showed.
    const auto keepUnstored = [this, &inTable](std::vector<Variant>& stored) {
        for (std::size_t i = 0; i < columns_.size() && i < stored.size() && i < edit_.size(); ++i)
            if (!inTable(i)) stored[i] = edit_[i];
    };
    try {
        if (editMode_ == adEditAdd) {
            const auto rowId = backend->insertRow(baseTable_, columns_, values);
            Row row;
            row.rowId = rowId;
            std::optional<std::vector<Variant>> stored;
            if (rowId) stored = backend->readRow(baseTable_, columns_, *rowId);
            if (stored) keepUnstored(*stored);
            row.values = stored ? std::move(*stored) : edit_;
            // A streaming window holds one row, so the new row replaces the held one.
            if (streaming_) {
                rows_.clear();
                first_ = fetched_;
            }
            rows_.push_back(std::move(row));
            // Taken before the increment: after 3 rows the new one gets index 3 and fetched_
            // becomes 4.
            pos_ = fetched_;
            ++fetched_;
            if (count_) ++*count_;
        } else {
            Row* row = currentRow();
            if (!row) RaiseAdo(errnum::NoCurrentRecord, kSource);
            // The row goes along with its values from before the edit, which is why edits are kept
            // apart in edit_.
            backend->updateRow(baseTable_, columns_, RowRef{row->rowId, row->values}, values);
            std::optional<std::vector<Variant>> stored;
            if (row->rowId) stored = backend->readRow(baseTable_, columns_, *row->rowId);
            if (stored) keepUnstored(*stored);
            row->values = stored ? std::move(*stored) : edit_;
        }
    } catch (const BackendFailure& f) {
        raise(f);  // the edit stays pending, as in ADO: the caller fixes it or cancels it
    }
    deletedCurrent_ = false;
    editMode_ = adEditNone;
    edit_.clear();
    changed_.clear();
}

void Recordset::CancelUpdate() {
    requireOpen();
    // Cancelling an add returns to the earlier row, or to the first one if the position was BOF.
    // Cancelling an edit of an existing row moves nothing.
    if (editMode_ == adEditAdd) goTo(posBeforeAdd_ < 0 ? 0 : posBeforeAdd_);
    editMode_ = adEditNone;
    edit_.clear();
    changed_.clear();
}

void Recordset::Delete() {
    checkUpdatable();
    // A row still being added is not in the table yet, so dropping the edit is enough.
    if (editMode_ == adEditAdd) {
        CancelUpdate();
        return;
    }
    requireCurrent();
    if (core_) core_->check();
    countBeforeChange();
    Row* row = currentRow();
    try {
        core_->backend->deleteRow(baseTable_, columns_, RowRef{row->rowId, row->values});
    } catch (const BackendFailure& f) {
        raise(f);
    }
    editMode_ = adEditNone;
    // Later rows shift down by one. Deleting row 2 of 5 makes the old row 3 the new row 2 and
    // fetched_ 4; deletedCurrent_ then makes MoveNext go to 2 instead of 3.
    rows_.erase(rows_.begin() + (pos_ - first_));
    --fetched_;
    if (count_) --*count_;
    deletedCurrent_ = true;
}

void Recordset::Requery() {
    requireOpen();
    if (editMode_ != adEditNone) RaiseAdo(errnum::IllegalOperation, kSource);
    core_->check();
    ExecResult result;
    try {
        result = core_->backend->execute(source_, lockType_ != adLockReadOnly);
    } catch (const BackendFailure& f) {
        core_->raise(f);
    }
    core_->record(result.errors);
    // The old rows are released only after the statement has succeeded, so a failure above leaves
    // the recordset open as it was. A statement that now returns no rows leaves it closed.
    release();
    if (result.cursor) attach(std::move(result.cursor));
}

void Recordset::SetCursorType(long t) {
    if (open_) RaiseAdo(errnum::ObjectOpen, kSource);
    cursorType_ = t;
}

void Recordset::SetLockType(long t) {
    if (open_) RaiseAdo(errnum::ObjectOpen, kSource);
    lockType_ = t;
}

void Recordset::SetCursorLocation(long l) {
    if (open_) RaiseAdo(errnum::ObjectOpen, kSource);
    cursorLocation_ = l;
    // Keeps Open from replacing this location with the connection's.
    locationSet_ = true;
}

}  // namespace vb::ado
