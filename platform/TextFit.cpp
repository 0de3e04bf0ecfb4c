/*
 * Sets a dialog's caption and control words from UI text ids and widens the controls whose words
 * no longer fit. WidthForText measures words in the control's own font and adds a margin for its
 * class, scaled to the dpi. ShowDialogTexts records every child's place, grows the controls,
 * pushes what stands to their right on the same row, and keeps columns aligned. It then widens the
 * dialog, puts OK and Cancel at the new right edge, and moves every child once at the end.
 */
#include "platform/TextFit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ScopedDC.h"
#include "platform/ScopedSelection.h"
#include "platform/Win32DisplayScale.h"
#include "platform/WideText.h"

namespace {

// Gives the room a control needs besides its words, in 96-dpi pixels. Class names compare without
// case, and other classes and button styles get 0.
int BesidesText(HWND control) {
    wchar_t name[16] = {};
    GetClassNameW(control, name, static_cast<int>(std::size(name)));
    if (lstrcmpiW(name, L"Static") == 0) return 4;  // a label's gap to the field after it
    if (lstrcmpiW(name, L"Button") != 0) return 0;
    switch (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: return 2 * 4;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return 13 + 6;
    default: return 0;
    }
}

// A control's rectangle in its dialog's client coordinates.
RECT PlaceIn(HWND dialog, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    // Mapping the two corner points converts the whole rectangle from screen coordinates at once.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void MoveTo(HWND control, const RECT& r) {
    SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

int WidthForText(HWND control, std::u16string_view text, int dpi) {
    if (!control || text.empty()) return 0;
    ScopedWindowDC dc(control);
    // Without the control's font, DrawTextW would measure in the device context's default font.
    ScopedSelection font(dc.get(), reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    const std::u16string whole(text);
    RECT measured{0, 0, 0, 0};
    // DT_CALCRECT only measures: it sets measured.right to the width of the words and draws
    // nothing.
    DrawTextW(dc.get(), Wide(whole), -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    // At 144 dpi, for example, a push button adds MulDiv(8, 144, 96) = 12 to the width of its
    // words.
    return measured.right - measured.left + MulDiv(BesidesText(control), dpi, 96);
}

void ShowDialogTexts(HWND dialog, TextId caption, std::initializer_list<DialogText> texts) {
    SetWindowTextW(dialog, Wide(std::u16string(UiText(caption))));
    const int dpi = WindowDpi(dialog);
    struct Child {
        HWND window;
        RECT place;
        LONG designLeft;
        LONG push;  // how far its left edge moves right
    };
    std::vector<Child> children;
    // Each child's place is recorded before anything moves, and designLeft keeps its left edge as
    // the dialog was laid out.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const RECT place = PlaceIn(dialog, child);
        children.push_back({child, place, place.left, 0});
    }
    LONG designRight = 0;
    for (const Child& child : children) designRight = std::max(designRight, child.place.right);

    for (const DialogText& text : texts) {
        HWND control = GetDlgItem(dialog, text.id);
        if (!control) continue;
        const std::u16string words(UiText(text.text));
        SetWindowTextW(control, Wide(words));
        const auto at = std::find_if(children.begin(), children.end(), [&](const Child& c) { return c.window == control; });
        // For example, a label 60 wide whose words measure 75 grows by 15.
        const LONG grow = WidthForText(control, words, dpi) - (at->place.right - at->place.left);
        if (grow <= 0) continue;
        // What stands right of it on its row moves along.
        for (Child& other : children) {
            // Two controls share a row when their vertical extents overlap.
            const bool sameRow = other.place.top < at->place.bottom && at->place.top < other.place.bottom;
            // Only controls at or beyond its right edge move. Several growths on one row take the
            // largest push, not their sum.
            if (&other != &*at && sameRow && other.place.left >= at->place.right) other.push = std::max(other.push, grow);
        }
        at->place.right += grow;
    }
    // Controls that started in one column stay in one column.
    for (Child& child : children) {
        LONG push = 0;
        for (const Child& other : children)
            if (other.designLeft == child.designLeft) push = std::max(push, other.push);
        OffsetRect(&child.place, push, 0);
    }

    // The dialog grows by what its widest row grew; the push buttons then end at its right margin.
    const auto isButton = [](const Child& child) {
        const int id = GetDlgCtrlID(child.window);
        return id == IDOK || id == IDCANCEL;
    };
    LONG fields = 0, buttons = 0;
    for (const Child& child : children) {
        LONG& right = isButton(child) ? buttons : fields;
        right = std::max(right, child.place.right);
    }
    // The growth is how far the fields or the buttons now reach past designRight, and it is never
    // negative.
    const LONG grow = std::max({0L, fields - designRight, buttons - designRight});
    if (grow > 0) {
        for (Child& child : children)
            if (isButton(child)) OffsetRect(&child.place, designRight + grow - buttons, 0);
        RECT outer{};
        GetWindowRect(dialog, &outer);
        // The window widens by grow and moves left by half of it, which keeps it about where it
        // was centred.
        SetWindowPos(dialog, nullptr, outer.left - grow / 2, outer.top, outer.right - outer.left + grow,
                     outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Every child moves once, at the end, to its final place.
    for (const Child& child : children) MoveTo(child.window, child.place);
}
