// Any bytes as a random-access file of fixed records: every record, and the one past
// the end, reads as exactly one record through a layout of text and number fields.
#include "RandomFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString path =
        QDir::tempPath() + QStringLiteral("/record_fuzz_%1.dat").arg(QCoreApplication::applicationPid());
    if (size < 1) return 0;
    const int textSize = data[0] % 16 + 1;
    const vb::RecordLayout layout = vb::RecordLayout()
                                        .Text(QStringLiteral("Titulo"), textSize)
                                        .Integer(QStringLiteral("Nro"))
                                        .Long(QStringLiteral("Total"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    vb::RandomFile file(path, layout.length());
    const qint64 count = file.recordCount();
    for (qint64 n = 1; n <= count + 1; ++n) {
        const vb::Record r = file.Get(n, layout);
        if (r.bytes().size() != layout.length() || r.Text(QStringLiteral("Titulo")).size() != textSize)
            std::abort();
        (void)r.Integer(QStringLiteral("Nro"));
        (void)r.Long(QStringLiteral("Total"));
    }
    if (!file.Eof()) std::abort();
    return 0;
}
