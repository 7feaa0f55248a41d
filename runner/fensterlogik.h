#pragma once

// Window start-up logic of the host that can be tested on any platform: no Qt, no Windows.

#include <string>
#include <string_view>
#include <vector>

namespace kontorello::runner {

struct Rechteck {
    int x = 0;
    int y = 0;
    int breite = 0;
    int hoehe = 0;
    bool operator==(const Rechteck &) const = default;
};

// The first window: origin (10, 10), 1280 x 720 logical pixels.
inline constexpr Rechteck startRechteckLogisch{10, 10, 1280, 720};

// Scales logical pixels by the monitor's DPI (96 = 100 %), as Windows expects the first
// window rectangle in physical pixels.
Rechteck skaliereRechteck(const Rechteck &logisch, unsigned dpi);

// UTF-16 to UTF-8 where the Windows conversion does not exist; the same rule as there: an
// unpaired surrogate makes the whole argument invalid, which yields the empty string (the
// argument is handed on empty rather than garbled).
std::string utf16NachUtf8(std::u16string_view text);

// The arguments after the program name, each converted to UTF-8.
std::vector<std::string> argumenteNachProgramm(const std::vector<std::u16string> &alle);

} // namespace kontorello::runner
