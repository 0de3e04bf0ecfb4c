#include "app/ProcessObjects.h"

ProcessObjects& TheProcessObjects() {
    static ProcessObjects objects;
    return objects;
}

void CreateProcessObjects(ConfigStorage& settingsFiles, FolderCreator& folders) {
    ProcessObjects& objects = TheProcessObjects();
    objects.configStore = std::make_unique<ConfigStore>(settingsFiles);
    objects.fileHelper = std::make_unique<FileHelper>(folders);
    objects.cursorRecord = std::make_unique<CursorRecord>();
    objects.iconRecord = std::make_unique<IconRecord>();
    objects.selection = std::make_unique<SelectionState>();
}

void DestroyProcessObjects() {
    ProcessObjects& objects = TheProcessObjects();
    objects.configStore.reset();
    objects.fileHelper.reset();
    objects.cursorRecord.reset();
    objects.iconRecord.reset();
    objects.selection.reset();
}
