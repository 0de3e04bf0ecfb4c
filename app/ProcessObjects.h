#pragma once
#include "config/ConfigStore.h"
#include "files/Files.h"
#include "overlay/SelectionState.h"

// The objects the windows share, made by the entry before any window exists and destroyed when
// it returns. Destroying saves nothing: the settings were written when the main window was
// destroyed.
struct ProcessObjects {
    explicit ProcessObjects(Files& files) : configStore(files) {}

    ConfigStore configStore;
    SelectionState selection;  // rectangle, eight handle rectangles, drag points: kept between overlay runs
};
