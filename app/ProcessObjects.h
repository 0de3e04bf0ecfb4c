#pragma once
#include "config/ConfigStore.h"
#include "overlay/SelectionState.h"
#include "save/FileHelper.h"

// The objects the windows share, made by the entry before any window exists and destroyed when
// it returns. Destroying saves nothing: the settings were written when the main window was
// destroyed.
struct ProcessObjects {
    ProcessObjects(ConfigStorage& settingsFiles, FolderCreator& folders)
        : configStore(settingsFiles), fileHelper(folders) {}

    ConfigStore configStore;
    FileHelper fileHelper;
    SelectionState selection;  // rectangle, eight handle rectangles, drag points: kept between overlay runs
};
