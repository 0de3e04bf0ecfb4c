// System.ini's two-byte codes are the system's own code page 936, code for code.
#include <windows.h>

#include <gtest/gtest.h>

#include "config/Gb18030.h"

namespace {

// Walks every pair with a lead byte of 0x81 to 0xFE and a trail byte of 0x40 to 0xFE except 0x7F,
// which is 126 leads times 190 trails, or 23940 pairs.
TEST(TextEncoding, TwoByteCodesAreTheSystemsCodePage936) {
    int differences = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            wchar_t unit[2] = {};
            const int units = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes, 2, unit, 2);
            const std::u16string ours = DecodeGb18030(std::string_view(bytes, 2)).text;
            // A pair differs when the system, which rejects invalid bytes, gives anything but one
            // UTF-16 unit, or when DecodeGb18030 gives other text; only the first five differences
            // are reported.
            if (units != 1 || ours != std::u16string(1, static_cast<char16_t>(unit[0]))) {
                if (++differences <= 5) ADD_FAILURE() << std::hex << lead << trail << ": system " << static_cast<unsigned>(unit[0]);
            }
        }
    }
    EXPECT_EQ(differences, 0);
    // The lone byte 0x80 lies outside the two-byte loop, so it is compared on its own.
    wchar_t euro = 0;
    EXPECT_EQ(MultiByteToWideChar(936, 0, "\x80", 1, &euro, 1), 1);
    EXPECT_EQ(DecodeGb18030("\x80").text, std::u16string(1, static_cast<char16_t>(euro)));
}

}  // namespace
