#pragma once
// Controls that hold the texts of whichever language is in use: measured in their own font, and
// widened, with their dialog, where a text would be cut off.
#include <windows.h>

#include <initializer_list>
#include <string_view>

#include "text/UiText.h"

// The width the control needs to show the text whole, in its font at the DPI: the text, and
// what the control draws beside it, a push button's border and focus frame (4 pixels a side at
// 96 DPI), a check box's or an option's box and the gap after it (13 and 6), a label's gap to
// the field after it (4). A "&" shows as the underline of the next letter, as the controls draw it.
int WidthForText(HWND control, std::u16string_view text, int dpi);

struct DialogText {
    int id;
    TextId text;
};

// Gives the dialog its caption and each control its text in the language in use. A control too
// narrow for its text grows to the right, pushing what stands right of it on its row along, and
// with it what stands in that column on the other rows; the dialog then grows as much as its
// widest row, its right margin kept, its OK and Cancel buttons ending at that margin. Nothing
// shrinks: the Chinese texts fit the dialog as it was designed.
void ShowDialogTexts(HWND dialog, TextId caption, std::initializer_list<DialogText> texts);
