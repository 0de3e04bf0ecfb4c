/*
 * Checks that hotkey texts parse into keys and that HotkeyText writes them back in one fixed
 * spelling which parses to the same key. It also checks which keys are allowed as the capture key,
 * and that a refusal gives its reason. Table rows run through parameterized tests, and PrintTo
 * overloads give readable names for failing rows.
 */
#include "app/HotkeyText.h"

#include <gtest/gtest.h>

#include <string>

#include "text/ProgramText.h"

namespace {

struct TextCase {
    std::u16string text;
    std::optional<Hotkey> hotkey;
    // Only checked for rows whose text names a key.
    std::u16string written;  // HotkeyText of the key; empty where the text names none
};

// Only ASCII characters are streamed as they are; any other character is shown as '?' so the row's
// name stays printable.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << "\"";
    for (char16_t ch : c.text) *out << (ch < 128 ? static_cast<char>(ch) : '?');
    *out << "\"";
}

class HotkeyTextTest : public testing::TestWithParam<TextCase> {};

// When a key parses, its written form must be the canonical text and must read back as the same
// key, which is a round trip.
TEST_P(HotkeyTextTest, ReadsAndWritesBack) {
    const TextCase& c = GetParam();
    EXPECT_EQ(ParseHotkey(c.text), c.hotkey);
    if (c.hotkey) {
        EXPECT_EQ(HotkeyText(*c.hotkey), c.written);
        EXPECT_EQ(ParseHotkey(c.written), c.hotkey) << "written text reads back as the same key";
    }
}

// One-letter aliases keep the table rows short.
constexpr unsigned C = kModControl, A = kModAlt, S = kModShift, W = kModWin;

// Parsing ignores case and spaces around the parts, and modifiers may come in any order, but they
// are written Ctrl, Alt, Shift, Win. A duplicate modifier, a modifier after the key, two keys, an
// empty part, a leading zero, F0 or F25, Num10, a non-ASCII key, a long modifier name and a
// missing plus all give no key.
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

// F1 to F24 map to consecutive codes: F12 gives 0x70 + 11 = 0x7B, matching Shift+F12 above, and
// F24 gives 0x87.
TEST(HotkeyTextNames, EveryFunctionKeyRoundTrips) {
    for (unsigned n = 1; n <= 24; ++n) {
        const std::u16string text = u"Ctrl+F" + TextFromAscii(std::to_string(n));
        const std::optional<Hotkey> key = ParseHotkey(text);
        ASSERT_TRUE(key) << n;
        EXPECT_EQ(key->key, 0x70 + n - 1);
        EXPECT_EQ(HotkeyText(*key), text);
    }
}

// A key without a name, including code 0, writes an empty text rather than a partial one such as
// "Ctrl+".
TEST(HotkeyTextNames, KeysWithoutANameHaveNoText) {
    EXPECT_EQ(HotkeyText({kModControl, 0xBA}), u"");  // VK_OEM_1
    EXPECT_EQ(HotkeyText({kModControl, 0}), u"");
    EXPECT_EQ(HotkeyText(kDefaultCaptureHotkey), u"Ctrl+Alt+X");
}

// The capture key is taken from every program: one that types or edits needs Ctrl, Alt or Win.
struct CaptureKeyCase {
    const char* name;
    Hotkey hotkey;
    // True when CaptureKeyRefusal gives no reason.
    bool allowed;
};

void PrintTo(const CaptureKeyCase& c, std::ostream* out) { *out << c.name; }

class CaptureKeyRule : public testing::TestWithParam<CaptureKeyCase> {};

// A key is allowed exactly when there is no refusal, and any refusal must be a non-empty reason.
TEST_P(CaptureKeyRule, RefusesKeysThatTypeWithoutCtrlAltOrWin) {
    const CaptureKeyCase& c = GetParam();
    const std::optional<std::u16string> refusal = CaptureKeyRefusal(c.hotkey);
    EXPECT_EQ(!refusal, c.allowed);
    if (refusal) EXPECT_FALSE(refusal->empty()) << "a refusal says why";
}

// With Ctrl, Alt or Win, any named key is allowed. PrintScreen, Pause and F1 to F24 may go alone
// or with Shift. Letters, digits, Space, Tab, Esc, editing keys, arrows and the number pad are
// refused alone or with Shift. A key that has no text is refused even with Ctrl, because it could
// not be written to the file.
INSTANTIATE_TEST_SUITE_P(
    Table, CaptureKeyRule,
    testing::Values(
        // with Ctrl, Alt or Win any named key will do
        CaptureKeyCase{"CtrlAltX", kDefaultCaptureHotkey, true},
        CaptureKeyCase{"CtrlLetter", {C, 'X'}, true},
        CaptureKeyCase{"AltDigit", {A, '1'}, true},
        CaptureKeyCase{"WinLetter", {W, 'S'}, true},
        CaptureKeyCase{"CtrlShiftSpace", {C | S, 0x20}, true},
        CaptureKeyCase{"AltEsc", {A, 0x1B}, true},
        // keys that type nothing may stand alone or with Shift
        CaptureKeyCase{"PrintScreen", {0, 0x2C}, true},
        CaptureKeyCase{"Pause", {0, 0x13}, true},
        CaptureKeyCase{"F1", {0, 0x70}, true},
        CaptureKeyCase{"F24", {0, 0x87}, true},
        CaptureKeyCase{"ShiftF12", {S, 0x7B}, true},
        CaptureKeyCase{"ShiftPrintScreen", {S, 0x2C}, true},
        // keys that type or edit, alone or with Shift
        CaptureKeyCase{"Letter", {0, 'X'}, false},
        CaptureKeyCase{"ShiftLetter", {S, 'X'}, false},
        CaptureKeyCase{"Digit", {0, '7'}, false},
        CaptureKeyCase{"Space", {0, 0x20}, false},
        CaptureKeyCase{"ShiftSpace", {S, 0x20}, false},
        CaptureKeyCase{"Tab", {0, 0x09}, false},
        CaptureKeyCase{"Esc", {0, 0x1B}, false},
        CaptureKeyCase{"Delete", {0, 0x2E}, false},
        CaptureKeyCase{"ShiftInsert", {S, 0x2D}, false},
        CaptureKeyCase{"Up", {0, 0x26}, false},
        CaptureKeyCase{"NumberPad5", {0, 0x65}, false},
        // a key System.ini could not hold, even with Ctrl
        CaptureKeyCase{"CtrlUnnamedKey", {C, 0xBA}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The reason gives the key as HotkeyText writes it, then the modifiers it needs and the keys that
// may go without them.
TEST(CaptureKeyRule, TheReasonNamesTheKeyAndTheWayOut) {
    EXPECT_EQ(CaptureKeyRefusal({kModShift, 'X'}),
              u"截图热键 Shift+X 须带 Ctrl、Alt 或 Win,只有 PrintScreen、Pause 和 F1-F24 可以不带");
}

}  // namespace
