// Any bytes as a sequential text file, read by Line Input # and by Input #.
#include "SequentialFile.h"
#include "VbError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    vb::SequentialReader lines(bytes);
    while (!lines.atEnd()) {
        const qsizetype before = lines.position();
        const QString line = lines.LineInput();
        if (lines.position() <= before || line.contains(QLatin1Char('\r'))) std::abort();
    }
    vb::SequentialReader fields(bytes);
    while (!fields.atEnd()) {
        const qsizetype before = fields.position();
        fields.InputField();
        if (fields.position() <= before) std::abort();
    }
    try {
        fields.InputField();
        std::abort();  // reading at the end must raise 62
    } catch (const vb::VbError& e) {
        if (e.Number != 62) std::abort();
    }
    return 0;
}
