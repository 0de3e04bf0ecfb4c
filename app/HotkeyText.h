#pragma once
#include <optional>
#include <string>
#include <string_view>

// A global key: modifier bits with the values RegisterHotKey takes, and a virtual-key code.
inline constexpr unsigned kModAlt = 0x1;
inline constexpr unsigned kModControl = 0x2;
inline constexpr unsigned kModShift = 0x4;
inline constexpr unsigned kModWin = 0x8;

struct Hotkey {
    unsigned modifiers = 0;
    unsigned key = 0;  // a virtual-key code, never 0
    friend bool operator==(const Hotkey&, const Hotkey&) = default;
};

inline constexpr Hotkey kDefaultCaptureHotkey{kModControl | kModAlt, 'X'};

// The text of System.ini's 截图热键: modifiers Ctrl, Alt, Shift, Win joined by "+", then the
// key's name: "Ctrl+Alt+X", "Shift+F12", "PrintScreen". Empty text is no key.
//   letters A-Z, digits 0-9, F1-F24, PrintScreen, Pause, Insert, Delete, Home, End, PageUp,
//   PageDown, Up, Down, Left, Right, Space, Tab, Esc, Num0-Num9
// Reading ignores the case of the names and spaces around them, and takes the modifiers in any
// order; nullopt when the text names no key (an unknown name, a modifier twice, no key or two).
std::optional<Hotkey> ParseHotkey(std::u16string_view text);

// The text of a key in the order above; empty for a key that has no name here.
std::u16string HotkeyText(const Hotkey& hotkey);

// Why a key cannot be the capture key, in the words the key dialog shows and the log keeps;
// nothing when it can be. A key registered for the whole desktop is taken from every program: one
// that types or edits (a letter, a digit, Space, Tab, Esc, Delete, the arrows, the number pad)
// needs Ctrl, Alt or Win, Shift alone being typing too. Only PrintScreen, Pause and F1-F24 may be
// used without them. A key without a name above is refused too: System.ini could not hold it.
std::optional<std::u16string> CaptureKeyRefusal(const Hotkey& hotkey);
