#pragma once

#include <QString>
#include <exception>

namespace vb {

// The one error type of the platform layer: VB's error number, description and source.
class VbError : public std::exception {
public:
    VbError(long number, QString description = {}, QString source = {});

    long Number;
    QString Description;
    QString Source;

    const char* what() const noexcept override;

private:
    QByteArray what_;
};

// VB's own description of a runtime error number ("" when unknown).
QString ErrorDescription(long number);

// Err.Raise: description defaults to VB's text for the number.
[[noreturn]] void Raise(long number, const QString& source = {}, const QString& description = {});

namespace err {
constexpr long InvalidCall = 5;
constexpr long Overflow = 6;
constexpr long OutOfMemory = 7;
constexpr long SubscriptOutOfRange = 9;
constexpr long DivisionByZero = 11;
constexpr long TypeMismatch = 13;
constexpr long BadFileNameOrNumber = 52;
constexpr long FileNotFound = 53;
constexpr long BadFileMode = 54;
constexpr long FileAlreadyOpen = 55;
constexpr long InputPastEnd = 62;
constexpr long BadRecordNumber = 63;
constexpr long PermissionDenied = 70;
constexpr long PathFileAccess = 75;
constexpr long PathNotFound = 76;
constexpr long ObjectNotSet = 91;
constexpr long InvalidUseOfNull = 94;
constexpr long DuplicateKey = 457;
}  // namespace err

}  // namespace vb
