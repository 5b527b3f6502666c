// Any text as a number, a date and a Format pattern: every reader answers with a value or a VB
// error, the Is* tests agree with the conversions, and Format never fails.
#include "Conversions.h"
#include "DateTime.h"
#include "Format.h"
#include "VbError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
bool raises(void (*f)(const QString&), const QString& text) {
    try {
        f(text);
    } catch (const vb::VbError&) {
        return true;
    }
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        (void)vb::Val(text);
    } catch (const vb::VbError& e) {
        if (e.Number != vb::err::Overflow) std::abort();
    }
    if (vb::IsNumeric(text) == raises([](const QString& t) { (void)vb::CDbl(t); }, text)) std::abort();
    if (vb::IsDate(text) == raises([](const QString& t) { (void)vb::CDate(t); }, text)) std::abort();
    const qsizetype split = text.indexOf(QLatin1Char('|'));
    const QString value = split < 0 ? text : text.left(split);
    const QString pattern = split < 0 ? QString() : text.mid(split + 1);
    try {
        (void)vb::Format(value, pattern);
        (void)vb::Format(vb::ParseNumber(value).value_or(0.0), pattern);
        (void)vb::Format(vb::ParseDate(value).value_or(QDateTime()), pattern);
    } catch (...) {
        std::abort();
    }
    return 0;
}
