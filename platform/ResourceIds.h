#pragma once
// Resource identifiers shared by yingxia.rc and the code that loads the resources.
#define IDI_APP_ICON 100
#define IDR_OVERLAY_ARROW 101
#define IDR_PANEL_PICTURE 102
#define IDR_PANEL_PICTURE_150 103
#define IDR_PANEL_PICTURE_200 104
// The same pictures with the English caption.
#define IDR_PANEL_PICTURE_EN 105
#define IDR_PANEL_PICTURE_EN_150 106
#define IDR_PANEL_PICTURE_EN_200 107
// The capture-key dialog and its controls.
#define IDD_KEY_SETTINGS 110
#define IDC_KEY_HOTKEY 1101
#define IDC_KEY_DETECT_ON_START 1102
#define IDC_KEY_BALLOONS 1103
#define IDC_KEY_REFUSAL 1104
#define IDC_KEY_LABEL 1105
#define IDC_KEY_HINT 1106
#define IDC_KEY_LANGUAGE_LABEL 1107
#define IDC_KEY_LANGUAGE 1108
// The main window's class, by which a second start of the program finds the first one.
#define YX_MAIN_WINDOW_CLASS L"YxMainWindow"
