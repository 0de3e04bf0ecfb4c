#include "app/HotkeyText.h"

#include <gtest/gtest.h>

#include <string>

#include "text/ProgramText.h"

namespace {

struct TextCase {
    std::u16string text;
    std::optional<Hotkey> hotkey;
    std::u16string written;  // HotkeyText of the key; empty where the text names none
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << "\"";
    for (char16_t ch : c.text) *out << (ch < 128 ? static_cast<char>(ch) : '?');
    *out << "\"";
}

class HotkeyTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(HotkeyTextTest, ReadsAndWritesBack) {
    const TextCase& c = GetParam();
    EXPECT_EQ(ParseHotkey(c.text), c.hotkey);
    if (c.hotkey) {
        EXPECT_EQ(HotkeyText(*c.hotkey), c.written);
        EXPECT_EQ(ParseHotkey(c.written), c.hotkey) << "written text reads back as the same key";
    }
}

constexpr unsigned C = kModControl, A = kModAlt, S = kModShift, W = kModWin;

INSTANTIATE_TEST_SUITE_P(
    Table, HotkeyTextTest,
    testing::Values(
        // every modifier, alone and together, written in a fixed order
        TextCase{u"Ctrl+Alt+X", Hotkey{C | A, 'X'}, u"Ctrl+Alt+X"},
        TextCase{u"Ctrl+X", Hotkey{C, 'X'}, u"Ctrl+X"},
        TextCase{u"Alt+X", Hotkey{A, 'X'}, u"Alt+X"},
        TextCase{u"Shift+X", Hotkey{S, 'X'}, u"Shift+X"},
        TextCase{u"Win+X", Hotkey{W, 'X'}, u"Win+X"},
        TextCase{u"Win+Shift+Alt+Ctrl+Q", Hotkey{C | A | S | W, 'Q'}, u"Ctrl+Alt+Shift+Win+Q"},
        TextCase{u" ctrl + ALT + x ", Hotkey{C | A, 'X'}, u"Ctrl+Alt+X"},
        // letters, digits, function keys, named keys, the number pad
        TextCase{u"Ctrl+A", Hotkey{C, 'A'}, u"Ctrl+A"},
        TextCase{u"Ctrl+z", Hotkey{C, 'Z'}, u"Ctrl+Z"},
        TextCase{u"Alt+0", Hotkey{A, '0'}, u"Alt+0"},
        TextCase{u"Alt+9", Hotkey{A, '9'}, u"Alt+9"},
        TextCase{u"F1", Hotkey{0, 0x70}, u"F1"},
        TextCase{u"Shift+F12", Hotkey{S, 0x7B}, u"Shift+F12"},
        TextCase{u"f24", Hotkey{0, 0x87}, u"F24"},
        TextCase{u"PrintScreen", Hotkey{0, 0x2C}, u"PrintScreen"},
        TextCase{u"Ctrl+printscreen", Hotkey{C, 0x2C}, u"Ctrl+PrintScreen"},
        TextCase{u"Ctrl+Shift+PageDown", Hotkey{C | S, 0x22}, u"Ctrl+Shift+PageDown"},
        TextCase{u"Win+Space", Hotkey{W, 0x20}, u"Win+Space"},
        TextCase{u"Ctrl+Num7", Hotkey{C, 0x67}, u"Ctrl+Num7"},
        TextCase{u"Ctrl+nUM0", Hotkey{C, 0x60}, u"Ctrl+Num0"},
        // texts that name no key
        TextCase{u"", std::nullopt, u""},
        TextCase{u"Ctrl+Alt", std::nullopt, u""},
        TextCase{u"Ctrl+Alt+", std::nullopt, u""},
        TextCase{u"+X", std::nullopt, u""},
        TextCase{u"Ctrl+Ctrl+X", std::nullopt, u""},
        TextCase{u"X+Ctrl", std::nullopt, u""},
        TextCase{u"Ctrl+A+B", std::nullopt, u""},
        TextCase{u"F0", std::nullopt, u""},
        TextCase{u"F25", std::nullopt, u""},
        TextCase{u"F01", std::nullopt, u""},
        TextCase{u"Num10", std::nullopt, u""},
        TextCase{u"Ctrl+Alt+截", std::nullopt, u""},
        TextCase{u"Control+X", std::nullopt, u""},
        TextCase{u"Ctrl Alt X", std::nullopt, u""}));

TEST(HotkeyTextNames, EveryFunctionKeyRoundTrips) {
    for (unsigned n = 1; n <= 24; ++n) {
        const std::u16string text = u"Ctrl+F" + TextFromAscii(std::to_string(n));
        const std::optional<Hotkey> key = ParseHotkey(text);
        ASSERT_TRUE(key) << n;
        EXPECT_EQ(key->key, 0x70 + n - 1);
        EXPECT_EQ(HotkeyText(*key), text);
    }
}

TEST(HotkeyTextNames, KeysWithoutANameHaveNoText) {
    EXPECT_EQ(HotkeyText({kModControl, 0xBA}), u"");  // VK_OEM_1
    EXPECT_EQ(HotkeyText({kModControl, 0}), u"");
    EXPECT_EQ(HotkeyText(kDefaultCaptureHotkey), u"Ctrl+Alt+X");
}

}  // namespace
