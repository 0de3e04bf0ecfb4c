/*
 * Converts capture keys between Hotkey values and the "Ctrl+Alt+X" text of System.ini, and decides
 * whether a key may be the capture key. ParseHotkey splits the text at "+", takes modifiers from
 * kModifiers in any order and the key name last through KeyNamed. HotkeyText does the reverse
 * through KeyName, always writing modifiers in kModifiers' order. CaptureKeyRefusal relies on
 * HotkeyText to tell whether a key has a name at all.
 */
#include "app/HotkeyText.h"

#include "text/UiText.h"

#include <array>
#include <string>

#include "text/ProgramText.h"

namespace {

constexpr unsigned kVkF1 = 0x70;
constexpr unsigned kVkPrintScreen = 0x2C;
constexpr unsigned kVkPause = 0x13;

struct NamedKey {
    std::u16string_view name;
    unsigned key;
};

// Virtual-key codes with a fixed name; letters, digits and F-keys are made below.
constexpr std::array<NamedKey, 15> kNamedKeys{{
    {u"PrintScreen", kVkPrintScreen},
    {u"Pause", kVkPause},
    {u"Insert", 0x2D},
    {u"Delete", 0x2E},
    {u"Home", 0x24},
    {u"End", 0x23},
    {u"PageUp", 0x21},
    {u"PageDown", 0x22},
    {u"Up", 0x26},
    {u"Down", 0x28},
    {u"Left", 0x25},
    {u"Right", 0x27},
    {u"Space", 0x20},
    {u"Tab", 0x09},
    {u"Esc", 0x1B},
}};

constexpr unsigned kVkNumpad0 = 0x60;

struct NamedModifier {
    std::u16string_view name;
    unsigned bit;
};
constexpr std::array<NamedModifier, 4> kModifiers{{
    {u"Ctrl", kModControl}, {u"Alt", kModAlt}, {u"Shift", kModShift}, {u"Win", kModWin}}};

// ASCII only: adding 0x20 turns 'A'..'Z' into 'a'..'z', and every other character is left as it
// is.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c; }

// Case-blind comparison of ASCII names. Differing lengths fail at once, so "Ctrl" never matches
// "Ctr".
bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Trims only spaces and tabs, so " Ctrl " and "Ctrl\t" both name Ctrl.
std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
    return text;
}

// A number of one or two digits from 1 to 24 after "F", or 0 to 9 after "Num".
std::optional<unsigned> SmallNumber(std::u16string_view digits, unsigned low, unsigned high) {
    // A leading zero is refused, so "F01" names no key. "F0" parses to 0 and fails the low bound
    // of 1, while "Num0" is a single digit and passes.
    if (digits.empty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == u'0')) return std::nullopt;
    unsigned value = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    if (value < low || value > high) return std::nullopt;
    return value;
}

std::optional<unsigned> KeyNamed(std::u16string_view name) {
    if (name.size() == 1) {
        const char16_t c = Lower(name[0]);
        // A letter's virtual-key code is its capital's ASCII value: "x" gives 'X', 0x58.
        if (c >= u'a' && c <= u'z') return static_cast<unsigned>(c - u'a' + 'A');
        if (c >= u'0' && c <= u'9') return static_cast<unsigned>(c);
        return std::nullopt;
    }
    for (const NamedKey& named : kNamedKeys)
        if (SameName(name, named.name)) return named.key;
    // "F" alone leaves empty digits and is refused. "F12" gives 12, so the code is 0x70 + 11 =
    // 0x7B.
    if (Lower(name[0]) == u'f') {
        if (const auto n = SmallNumber(name.substr(1), 1, 24)) return kVkF1 + *n - 1;
    }
    // The size check leaves "Num" alone to fail. "num7" gives 0x60 + 7 = 0x67, and "Num10" fails
    // the range 0 to 9.
    if (name.size() > 3 && SameName(name.substr(0, 3), u"Num")) {
        if (const auto n = SmallNumber(name.substr(3), 0, 9)) return kVkNumpad0 + *n;
    }
    return std::nullopt;
}

// The inverse of KeyNamed. Letters, digits, F-keys and number-pad keys are rebuilt from their code
// ranges, and the rest come from the table.
std::u16string KeyName(unsigned key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::u16string(1, static_cast<char16_t>(key));
    if (key >= kVkF1 && key < kVkF1 + 24) return u"F" + TextFromAscii(std::to_string(key - kVkF1 + 1));
    if (key >= kVkNumpad0 && key < kVkNumpad0 + 10) return u"Num" + TextFromAscii(std::to_string(key - kVkNumpad0));
    for (const NamedKey& named : kNamedKeys)
        if (named.key == key) return std::u16string(named.name);
    // Empty for a code with no name, such as the 0 of a default Hotkey.
    return {};
}

}  // namespace

std::optional<Hotkey> ParseHotkey(std::u16string_view text) {
    Hotkey hotkey;
    for (std::size_t start = 0;;) {
        const std::size_t plus = text.find(u'+', start);
        // When no "+" follows, the length is npos and the part runs to the end of the text. For "
        // ctrl + alt +x", the parts are "ctrl", "alt" and "x", giving modifiers 0x2|0x1 and key
        // 'X'.
        const std::u16string_view part = Trimmed(text.substr(start, plus == std::u16string_view::npos ? plus : plus - start));
        const bool last = plus == std::u16string_view::npos;
        bool isModifier = false;
        for (const NamedModifier& modifier : kModifiers) {
            if (!SameName(part, modifier.name)) continue;
            // A modifier named twice, as in "Ctrl+ctrl+X", names no key.
            if (hotkey.modifiers & modifier.bit) return std::nullopt;
            hotkey.modifiers |= modifier.bit;
            isModifier = true;
        }
        if (!isModifier) {
            // The key comes last and once: "X+Ctrl" and "A+B" name no key.
            if (!last) return std::nullopt;
            const std::optional<unsigned> key = KeyNamed(part);
            if (!key) return std::nullopt;
            hotkey.key = *key;
            return hotkey;
        }
        // Reached when the last part is a modifier, as in "Ctrl+Alt".
        if (last) return std::nullopt;  // modifiers alone
        start = plus + 1;
    }
}

// The modifier order comes from kModifiers, not from the text, so "Alt+Ctrl+X" is written back as
// "Ctrl+Alt+X".
std::u16string HotkeyText(const Hotkey& hotkey) {
    const std::u16string name = KeyName(hotkey.key);
    // Without a key name the modifiers are dropped too, and the whole key is written as empty
    // text.
    if (name.empty()) return {};
    std::u16string text;
    for (const NamedModifier& modifier : kModifiers)
        if (hotkey.modifiers & modifier.bit) text += std::u16string(modifier.name) + u"+";
    return text + name;
}

std::optional<std::u16string> CaptureKeyRefusal(const Hotkey& hotkey) {
    // System.ini could not hold it.
    if (HotkeyText(hotkey).empty()) return std::u16string(UiText(TextId::KeyNotUsable));
    // Ctrl, Alt or Win makes any named key usable. Shift alone does not count.
    if (hotkey.modifiers & (kModControl | kModAlt | kModWin)) return std::nullopt;
    // Without those modifiers, only PrintScreen, Pause and F1 to F24 pass. "Shift+F12" is
    // accepted, while "Shift+A" is refused with its text in the message.
    const bool typesNothing = hotkey.key == kVkPrintScreen || hotkey.key == kVkPause ||
                              (hotkey.key >= kVkF1 && hotkey.key < kVkF1 + 24);
    if (typesNothing) return std::nullopt;
    return UiText(TextId::KeyNeedsModifier, {HotkeyText(hotkey)});
}
