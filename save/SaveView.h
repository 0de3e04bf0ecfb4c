#pragma once
#include "picture/Thumbnail.h"

// The most the preview's copy of a picture may measure.
struct PreviewRoom {
    int width;
    int height;
};

// What a save shows in the main window: the preview. The count and a long save's progress are
// the program's status (save/ProgramStatus.h).
class SaveView {
public:
    virtual ~SaveView() = default;
    // The preview keeps its own copy, scaled down to fit this room (what the screen can show).
    // The copy reads every pixel, so it is made off the window's thread and then shown.
    virtual PreviewRoom RoomForPreview() = 0;
    virtual void ShowPreview(Thumbnail thumbnail) = 0;
    virtual void ClearPreview() = 0;
};
