// libFuzzer target for the JSON reader: any input must give a tree or error lines, never a crash,
// a hang or runaway memory.
#include "JSON.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Odd sizes are read as UTF-8, even ones as raw UTF-16 so lone surrogates get through too.
    const QString json = size % 2 ? QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size))
                                  : QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    const vb::ObjectRef root = JSON::JsonParse(json);
    const QString errors = JSON::JsonErrorText();
    if (!root && errors.isEmpty()) std::abort();
    if (!errors.isEmpty() && !errors.endsWith(QStringLiteral("\r\n"))) std::abort();
    if (errors.size() > std::max<qsizetype>(qsizetype(1) << 20, 8 * json.size()) + 64) std::abort();
    return 0;
}
