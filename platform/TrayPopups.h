#pragma once
// The tray's two popups: its menu and the capture-key dialog.
#include <windows.h>

#include <optional>
#include <vector>

#include "app/TrayMenu.h"
#include "app/TrayPorts.h"

// The tray's menu at a point of the screen, owned by the window; the chosen command, or None
// when the user clicked elsewhere or pressed Esc.
TrayCommand ChooseFromTrayMenu(HWND owner, POINT at, const std::vector<TrayMenuItem>& items);

// The capture-key dialog, modal to the owner; nullopt when it was cancelled.
std::optional<KeyDialogChoice> RunKeyDialog(HWND owner, const KeyDialogChoice& current);
