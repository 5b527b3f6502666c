#include "Password.h"

namespace vq::demo {

namespace {

char16_t KeyAt(qsizetype position) {
    return static_cast<char16_t>((position * 37 + 91) % 256);
}

int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

}  // namespace

QString Encriptar(const QString& text) {
    static const char kDigits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() * 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t mixed = text.at(i).unicode() ^ KeyAt(i);
        for (int shift = 12; shift >= 0; shift -= 4) out.append(QLatin1Char(kDigits[(mixed >> shift) & 0xF]));
    }
    return out;
}

QString Desencriptar(const QString& text) {
    if (text.size() % 4 != 0) return text;
    QString out;
    out.reserve(text.size() / 4);
    for (qsizetype i = 0; i < text.size(); i += 4) {
        int value = 0;
        for (qsizetype j = i; j < i + 4; ++j) {
            const int digit = HexValue(text.at(j));
            if (digit < 0) return text;
            value = value * 16 + digit;
        }
        out.append(QChar(static_cast<char16_t>(value ^ KeyAt(i / 4))));
    }
    return out;
}

}  // namespace vq::demo
