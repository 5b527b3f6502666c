/*
 * Gives bounds-checked access to the provider errors of a connection, and raises the errors of the
 * ADO layer itself. RaiseAdo looks up the text for a number and throws it straight away as a
 * VbError, without touching an Errors list.
 */
#include "Errors.h"

#include "VbError.h"

namespace vb::ado {

const Error& Errors::Item(int index) const {
    // The test comes before the cast below, which would turn a negative index into a huge one.
    if (index < 0 || index >= Count()) RaiseAdo(errnum::ItemNotFound, "ADODB.Errors");
    return items_[std::size_t(index)];
}

QString AdoErrorDescription(long number) {
    switch (number) {
        case 3001:
            return QStringLiteral(
                "Arguments are of the wrong type, are out of acceptable range, or are in conflict "
                "with one another.");
        case errnum::NoCurrentRecord:
            return QStringLiteral(
                "Either BOF or EOF is True, or the current record has been deleted. Requested "
                "operation requires a current record.");
        case errnum::IllegalOperation:
            return QStringLiteral("Operation is not allowed in this context.");
        case errnum::FeatureNotAvailable:
            return QStringLiteral(
                "Current Recordset does not support updating. This may be a limitation of the "
                "provider, or of the selected locktype.");
        case errnum::ItemNotFound:
            return QStringLiteral(
                "Item cannot be found in the collection corresponding to the requested name or "
                "ordinal.");
        case errnum::ObjectClosed:
            return QStringLiteral("Operation is not allowed when the object is closed.");
        case errnum::ObjectOpen:
            return QStringLiteral("Operation is not allowed when the object is open.");
        case 3706:
            return QStringLiteral("Provider cannot be found. It may not be properly installed.");
        case errnum::InvalidConnection:
            return QStringLiteral(
                "The connection cannot be used to perform this operation. It is either closed or "
                "invalid in this context.");
        // Recordset raises this number when a forward-only cursor is asked to go back.
        case -2147217884:
            return QStringLiteral("Rowset does not support fetching backward.");
        case -2147168242:
            return QStringLiteral("No transaction is active.");
        // RaiseAdo still throws for a number not listed here, with an empty description. Add a
        // case here when a new number is raised through it.
        default:
            return {};
    }
}

void RaiseAdo(long number, const char* source) {
    throw VbError(number, AdoErrorDescription(number), QString::fromLatin1(source));
}

}  // namespace vb::ado
