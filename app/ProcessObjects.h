#pragma once
#include <memory>

#include "config/ConfigStore.h"
#include "overlay/OverlayRecords.h"
#include "overlay/SelectionState.h"

// The objects the windows share, created once at start-up before any window exists and
// destroyed once after the message loop, both in this order. Destroying saves nothing: the
// settings were written when the main window was destroyed.
struct ProcessObjects {
    std::unique_ptr<ConfigStore> configStore;
    std::unique_ptr<CursorRecord> cursorRecord;
    std::unique_ptr<IconRecord> iconRecord;
    std::unique_ptr<SelectionState> selection;  // rectangle, eight handle rectangles, drag points
};

// The one instance of the process.
ProcessObjects& TheProcessObjects();

void CreateProcessObjects(Files& files);

// The exit routine: registered once at start-up, called once after the loop has ended.
void DestroyProcessObjects();
