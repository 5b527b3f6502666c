// libFuzzer target: any text gives statements, each a translation or a TranslateError; the
// collation and LIKE take any bytes.

#include "Dialect.h"
#include "TSqlTranslator.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(size));
    for (const QString& statement : vb::sqlite::SplitBatch(text)) {
        try {
            (void)vb::sqlite::Translate(statement, {});
        } catch (const vb::sqlite::TranslateError&) {
        }
    }
    const size_t half = size / 2;
    const std::string_view a = bytes.substr(0, half), b = bytes.substr(half);
    const int ab = vb::sqlite::dialect::Compare(a, b), ba = vb::sqlite::dialect::Compare(b, a);
    if ((ab < 0) != (ba > 0) || (ab == 0) != (ba == 0)) __builtin_trap();
    (void)vb::sqlite::dialect::Like(a, b, U'!');
    (void)vb::sqlite::dialect::ParseDateTime(a);
    return 0;
}
