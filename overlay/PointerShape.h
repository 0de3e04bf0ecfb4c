#pragma once

// The six pointers the overlay shows: its own arrow outside the selection, and the system's
// sizing shapes over the handles and the interior.
enum class PointerShape {
    OverlayArrow,
    SizeAll,
    SizeNESW,
    SizeNS,
    SizeNWSE,
    SizeWE,
};
