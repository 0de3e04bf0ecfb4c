/*
 * Holds the shared objects in one function-local static and creates or releases them as a group.
 */
#include "app/ProcessObjects.h"

ProcessObjects& TheProcessObjects() {
    // Built on the first call, so every caller gets this same instance.
    static ProcessObjects objects;
    return objects;
}

void CreateProcessObjects(Files& files) {
    ProcessObjects& objects = TheProcessObjects();
    objects.configStore = std::make_unique<ConfigStore>(files);
    objects.cursorRecord = std::make_unique<CursorRecord>();
    objects.iconRecord = std::make_unique<IconRecord>();
    objects.selection = std::make_unique<SelectionState>();
}

// Releases the objects in the order they were made.
void DestroyProcessObjects() {
    ProcessObjects& objects = TheProcessObjects();
    objects.configStore.reset();
    objects.cursorRecord.reset();
    objects.iconRecord.reset();
    objects.selection.reset();
}
