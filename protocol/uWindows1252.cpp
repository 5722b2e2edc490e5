/*
 * Translates between Unicode text and single bytes, both ways through one 32-entry table indexed
 * by byte minus 0x80. Encoding gives up whole at the first character without a byte; decoding
 * accepts any input, and its result encodes back to the same bytes.
 */
#include "protocol/uWindows1252.h"

#include <QList>
#include <QStringView>

namespace corvane {

namespace {

// 0x80 to 0x9F; 0 where the code page assigns nothing.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

bool Windows1252Byte(char32_t Character, char& Byte)
{
    if (Character < 0x80 || (Character >= 0xA0 && Character <= 0xFF)) {
        Byte = char(Character);
        return true;
    }
    // The five unassigned bytes were read as these controls: they go back as they came.
    if (Character >= 0x80 && Character < 0xA0 && kHigh[Character - 0x80] == 0) {
        Byte = char(Character);
        return true;
    }
    // The table is searched from character to byte: U+20AC sits at index 0 and gives 0x80. U+0080
    // itself also gets here, matches nothing and is refused, as byte 0x80 already stands for
    // U+20AC.
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] != 0 && kHigh[i] == Character) {
            Byte = char(0x80 + i);
            return true;
        }
    }
    return false;
}

bool EncodeWindows1252(const QString& Text, QByteArray& Bytes, QString* Unheld)
{
    Bytes.clear();
    Bytes.reserve(Text.size());
    // Goes by code points, not UTF-16 units, so a surrogate pair is tested and reported as one
    // character.
    for (const char32_t c : QStringView(Text).toUcs4()) {
        char byte = 0;
        if (!Windows1252Byte(c, byte)) {
            if (Unheld)
                *Unheld = QString::fromUcs4(&c, 1);
            Bytes.clear();
            return false;
        }
        Bytes.append(byte);
    }
    return true;
}

QString DecodeWindows1252(const QByteArray& Bytes)
{
    QString text(Bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : Bytes) {
        const auto u = static_cast<unsigned char>(b);
        const char16_t high = u >= 0x80 && u < 0xA0 ? kHigh[u - 0x80] : 0;
        *out++ = QChar(high ? high : char16_t(u));
    }
    return text;
}

} // namespace corvane
