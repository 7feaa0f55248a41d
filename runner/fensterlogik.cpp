/*
 * Platform-neutral helpers for the window host. They scale the first window's rectangle from
 * logical to physical pixels, convert UTF-16 command-line arguments to UTF-8 by hand, and drop the
 * program name.
 */
#include "fensterlogik.h"

namespace kontorello::runner {

namespace {
// Widens to long long before multiplying, so large values at high DPI cannot overflow int. E.g.
// 1280 at 144 DPI gives 1280*144/96 = 1920, and 10 at 120 DPI gives 12.
int skaliere(int wert, unsigned dpi) {
    // Truncates like the Win32 sample code the window manager expects.
    return static_cast<int>(static_cast<long long>(wert) * dpi / 96);
}
} // namespace

Rechteck skaliereRechteck(const Rechteck &r, unsigned dpi) {
    // A DPI of 0 is treated as 96, which leaves the rectangle unchanged.
    if (dpi == 0)
        dpi = 96;
    return {skaliere(r.x, dpi), skaliere(r.y, dpi), skaliere(r.breite, dpi),
            skaliere(r.hoehe, dpi)};
}

std::string utf16NachUtf8(std::u16string_view text) {
    std::string aus;
    aus.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate needs a low one next. E.g. D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600, and the loop skips the consumed low unit.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size())
                return {};
            const char32_t tief = text[i + 1];
            if (tief < 0xDC00 || tief > 0xDFFF)
                return {};
            c = 0x10000 + ((c - 0xD800) << 10) + (tief - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return {};
        }
        // Encodes the code point in one to four bytes, depending on its range.
        if (c < 0x80) {
            aus += static_cast<char>(c);
        } else if (c < 0x800) {
            aus += static_cast<char>(0xC0 | (c >> 6));
            aus += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            aus += static_cast<char>(0xE0 | (c >> 12));
            aus += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            aus += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            aus += static_cast<char>(0xF0 | (c >> 18));
            aus += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            aus += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            aus += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return aus;
}

// Starts at index 1 to skip the program name. An invalid argument keeps its place as an empty
// string.
std::vector<std::string> argumenteNachProgramm(const std::vector<std::u16string> &alle) {
    std::vector<std::string> aus;
    for (size_t i = 1; i < alle.size(); ++i)
        aus.push_back(utf16NachUtf8(alle[i]));
    return aus;
}

} // namespace kontorello::runner
