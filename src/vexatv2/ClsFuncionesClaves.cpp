#include "ClsFunciones.h"

#include "Cp1252.h"

#include <array>

// Stored passwords are obfuscated, not protected: each character's Windows-1252 byte is shifted
// by a key byte and by its position (so repeated letters do not repeat) and written as two
// upper-case hex digits; a character without a 1252 byte is shifted the same way as a 16-bit
// unit and written as "Z" and four hex digits. The result holds only 0-9, A-F and Z: no blanks,
// commas, quotes or line breaks, so it survives a varchar column, a trimmed CSV field of
// BASES.TXT and an INI value unchanged. It is twice as long as the text (five times for
// characters outside Windows-1252).

namespace {

constexpr std::array<unsigned, 9> kKey = {0x5A, 0x17, 0xC3, 0x2E, 0x91, 0x4B, 0xE8, 0x06, 0x7D};
constexpr unsigned kStep = 31;
constexpr QChar kWide = QLatin1Char('Z');

unsigned shiftFor(qsizetype position) {
    return kKey[position % kKey.size()] + kStep * unsigned(position % 65536);
}

[[noreturn]] void notEncoded() {
    vb::Raise(vb::err::InvalidCall, QStringLiteral("Desencriptar"),
              QStringLiteral("El texto no es una clave encriptada válida."));
}

unsigned hexValue(const QString& text, qsizetype at, int count) {
    if (at + count > text.size()) notEncoded();
    unsigned value = 0;
    for (int k = 0; k < count; ++k) {
        const char16_t c = text.at(at + k).unicode();
        unsigned digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else
            notEncoded();
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

QString ClsFunciones::Encriptar(const QString& texto) const {
    QString out;
    out.reserve(texto.size() * 2);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t unit = texto.at(i).unicode();
        const int byte = vb::UnicodeToCp1252(unit);
        if (byte >= 0)
            out += QStringLiteral("%1")
                       .arg((unsigned(byte) + shiftFor(i)) & 0xFF, 2, 16, QLatin1Char('0'))
                       .toUpper();
        else
            out += kWide + QStringLiteral("%1")
                               .arg((unsigned(unit) + shiftFor(i) * 257) & 0xFFFF, 4, 16, QLatin1Char('0'))
                               .toUpper();
    }
    return out;
}

QString ClsFunciones::Desencriptar(const QString& texto) const {
    QString out;
    qsizetype at = 0;
    for (qsizetype i = 0; at < texto.size(); ++i) {
        if (texto.at(at) == kWide || texto.at(at) == kWide.toLower()) {
            const char16_t unit = char16_t((hexValue(texto, at + 1, 4) - shiftFor(i) * 257) & 0xFFFF);
            if (vb::UnicodeToCp1252(unit) >= 0) notEncoded();
            out += QChar(unit);
            at += 5;
        } else {
            const unsigned byte = (hexValue(texto, at, 2) - shiftFor(i)) & 0xFF;
            out += QChar(vb::Cp1252ToUnicode(static_cast<unsigned char>(byte)));
            at += 2;
        }
    }
    return out;
}
