/*
 * Shows the tray's two popups and turns what the user picks into values for the caller. The menu
 * is built from the TrayMenuItem tree into a popup menu, tracked at the given point, and its
 * chosen command id is returned. The key dialog runs modally with a DialogState passed by address
 * as its creation parameter and kept in DWLP_USER, so KeyDialogProc reads and writes the choice
 * there. RunKeyDialog hands that choice back only after OK.
 */
#include "platform/TrayPopups.h"

#include <commctrl.h>

#include "platform/ResourceIds.h"
#include "platform/ScopedMenu.h"
#include "platform/TextFit.h"
#include "platform/WideText.h"

namespace {

// The hotkey control's modifier bits differ from RegisterHotKey's; it has no Win key.
WORD ControlValue(const std::optional<Hotkey>& hotkey) {
    // No key gives 0, which the control shows as empty. Example: Ctrl+Shift with key 0x41 becomes
    // MAKEWORD(0x41, HOTKEYF_SHIFT | HOTKEYF_CONTROL), with the key in the low byte and the flags
    // in the high byte.
    if (!hotkey) return 0;
    BYTE modifiers = 0;
    if (hotkey->modifiers & kModShift) modifiers |= HOTKEYF_SHIFT;
    if (hotkey->modifiers & kModControl) modifiers |= HOTKEYF_CONTROL;
    if (hotkey->modifiers & kModAlt) modifiers |= HOTKEYF_ALT;
    return MAKEWORD(static_cast<BYTE>(hotkey->key), modifiers);
}

std::optional<Hotkey> HotkeyOf(WORD value) {
    // A low byte of 0 means the control is empty, so there is no key.
    if (LOBYTE(value) == 0) return std::nullopt;
    const BYTE flags = HIBYTE(value);
    Hotkey hotkey{0, LOBYTE(value)};
    if (flags & HOTKEYF_SHIFT) hotkey.modifiers |= kModShift;
    if (flags & HOTKEYF_CONTROL) hotkey.modifiers |= kModControl;
    if (flags & HOTKEYF_ALT) hotkey.modifiers |= kModAlt;
    return hotkey;
}

// The language list's entries, in the order of LanguageChoice.
constexpr TextId kLanguageEntries[] = {TextId::LanguageAutomatic, TextId::LanguageChinese, TextId::LanguageEnglish};

// Lives on RunKeyDialog's stack for the whole run of the dialog.
struct DialogState {
    KeyDialogChoice choice;
    WORD shownValue = 0;  // what the control showed at first: unchanged keeps a Win key
};

INT_PTR CALLBACK KeyDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // This is null until WM_INITDIALOG stores the pointer below.
    auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        state = reinterpret_cast<DialogState*>(lParam);
        ShowDialogTexts(dialog, TextId::KeyDialogCaption,
                        {{IDC_KEY_LABEL, TextId::KeyDialogKeyLabel},
                         {IDC_KEY_HINT, TextId::KeyDialogHint},
                         {IDC_KEY_DETECT_ON_START, TextId::KeyDialogDetectOnStart},
                         {IDC_KEY_BALLOONS, TextId::KeyDialogBalloons},
                         {IDC_KEY_LANGUAGE_LABEL, TextId::KeyDialogLanguageLabel},
                         {IDOK, TextId::Ok},
                         {IDCANCEL, TextId::Cancel}});
        // Entries are added in kLanguageEntries' order, so an entry's index equals its
        // LanguageChoice value, which CB_SETCURSEL and CB_GETCURSEL both rely on.
        for (const TextId entry : kLanguageEntries)
            SendDlgItemMessageW(dialog, IDC_KEY_LANGUAGE, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(Wide(std::u16string(UiText(entry)))));
        SendDlgItemMessageW(dialog, IDC_KEY_LANGUAGE, CB_SETCURSEL, static_cast<WPARAM>(state->choice.language), 0);
        // Remembered so that OK can tell whether the user touched the key. An untouched control
        // leaves choice.hotkey as it was, including modifiers the control cannot show.
        state->shownValue = ControlValue(state->choice.hotkey);
        SendDlgItemMessageW(dialog, IDC_KEY_HOTKEY, HKM_SETHOTKEY, state->shownValue, 0);
        CheckDlgButton(dialog, IDC_KEY_DETECT_ON_START, state->choice.detectOnStart ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_KEY_BALLOONS, state->choice.balloons ? BST_CHECKED : BST_UNCHECKED);
        SetForegroundWindow(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            const WORD value = LOWORD(SendDlgItemMessageW(dialog, IDC_KEY_HOTKEY, HKM_GETHOTKEY, 0, 0));
            if (value != state->shownValue) {
                const std::optional<Hotkey> chosen = HotkeyOf(value);
                // A key that would be taken from every program is not closed on: the dialog says
                // why and waits for another.
                if (const auto refusal = chosen ? CaptureKeyRefusal(*chosen) : std::nullopt) {
                    // The text stays until the key changes, when the EN_CHANGE case below clears
                    // it.
                    SetDlgItemTextW(dialog, IDC_KEY_REFUSAL, Wide(*refusal));
                    SetFocus(GetDlgItem(dialog, IDC_KEY_HOTKEY));
                    return TRUE;
                }
                // An emptied control gives nullopt, which clears the key.
                state->choice.hotkey = chosen;
            }
            state->choice.detectOnStart = IsDlgButtonChecked(dialog, IDC_KEY_DETECT_ON_START) == BST_CHECKED;
            state->choice.balloons = IsDlgButtonChecked(dialog, IDC_KEY_BALLOONS) == BST_CHECKED;
            const LRESULT language = SendDlgItemMessageW(dialog, IDC_KEY_LANGUAGE, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected. In that case, or for any
            // index past the list, the language stays as it was.
            if (language >= 0 && language < LRESULT(std::size(kLanguageEntries)))
                state->choice.language = static_cast<LanguageChoice>(language);
            // IDOK becomes DialogBoxParamW's result, which RunKeyDialog checks.
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_KEY_HOTKEY && HIWORD(wParam) == EN_CHANGE) {
            SetDlgItemTextW(dialog, IDC_KEY_REFUSAL, L"");  // said for the key before
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    // FALSE leaves the message to the default dialog handling.
    return FALSE;
}

// A submenu belongs to its menu once appended, and goes with it.
void AppendItems(HMENU menu, const std::vector<TrayMenuItem>& items) {
    // The function is recursive: an item with a submenu list becomes a popup that is filled the
    // same way.
    for (const TrayMenuItem& item : items) {
        // A None command marks a separator, and the item's other fields are not used.
        if (item.command == TrayCommand::None) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const UINT flags = MF_STRING | (item.enabled ? 0 : MF_GRAYED);
        if (!item.submenu.empty()) {
            ScopedMenu submenu(CreatePopupMenu());
            // When no popup can be made, the item is skipped together with its whole subtree.
            if (!submenu.get()) continue;
            AppendItems(submenu.get(), item.submenu);
            // The menu takes the submenu only when the append succeeds. Otherwise ScopedMenu
            // destroys it at the end of this iteration.
            if (AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu.get()), Wide(item.text)))
                submenu.release();
            continue;
        }
        AppendMenuW(menu, flags | (item.checked ? MF_CHECKED : 0), static_cast<UINT_PTR>(item.command), Wide(item.text));
        // CheckMenuRadioItem over the range of just this one id draws a bullet instead of a check
        // mark.
        if (item.radio && item.checked) {
            const UINT command = static_cast<UINT>(item.command);
            CheckMenuRadioItem(menu, command, command, command, MF_BYCOMMAND);
        }
    }
}

}  // namespace

TrayCommand ChooseFromTrayMenu(HWND owner, POINT at, const std::vector<TrayMenuItem>& items) {
    ScopedMenu menu(CreatePopupMenu());
    if (!menu.get()) return TrayCommand::None;
    AppendItems(menu.get(), items);
    // In front first, so that a click anywhere else closes the menu.
    SetForegroundWindow(owner);
    // Follows the system's setting for how drop-down menus align.
    const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    // With TPM_RETURNCMD the call returns the chosen item's id, or 0 when nothing was chosen.
    // TPM_NONOTIFY means no WM_COMMAND is sent for it.
    const BOOL chosen =
        TrackPopupMenuEx(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | align | TPM_BOTTOMALIGN, at.x,
                         at.y, owner, nullptr);
    // A message posted to the owner after tracking is the documented step that lets the tray menu
    // close properly the next time it is shown.
    PostMessageW(owner, WM_NULL, 0, 0);
    return static_cast<TrayCommand>(chosen);
}

std::optional<KeyDialogChoice> RunKeyDialog(HWND owner, const KeyDialogChoice& current) {
    // The dialog works on a copy of current, so a cancel leaves the caller's value as it was.
    DialogState state{current, 0};
    const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_KEY_SETTINGS), owner,
                                           KeyDialogProc, reinterpret_cast<LPARAM>(&state));
    // A failed dialog creation (-1) also gives nullopt.
    if (result != IDOK) return std::nullopt;
    return state.choice;
}
