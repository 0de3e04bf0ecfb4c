#pragma once
#include <unknwn.h>

#include "platform/UniqueHandle.h"

// Holds one COM interface reference; Release on destruction. Enough for the streams we use.
template <typename Interface>
struct ComReferenceTraits {
    using Handle = Interface*;
    static void Close(Interface* object) { object->Release(); }
};
template <typename Interface>
using ComPtr = UniqueHandle<ComReferenceTraits<Interface>>;
