// Any bytes as an INI file: parsing and every lookup must stay well-formed.
#include "Ini.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vb::IniFile ini =
        vb::IniFile::Parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // The first byte also picks a buffer size from 0 to 63.
    const int bufferSize = size ? data[0] % 64 : 0;
    for (const QString& section : ini.SectionNames()) {
        for (const QString& key : ini.KeyNames(section)) {
            const QString v =
                ini.GetString(section.toUpper(), key.toLower(), QStringLiteral("def  "), bufferSize);
            // One place of the buffer is not available for text: size 10 allows 9 characters, and
            // sizes 0 and 1 allow none.
            if (v.size() > qMax(0, bufferSize - 1) || v.contains(QLatin1Char('\n'))) std::abort();
            // A key that was listed must also be found.
            if (!ini.value(section, key)) std::abort();
        }
    }
    return 0;
}
