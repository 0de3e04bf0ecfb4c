#pragma once
#include "config/ConfigEntry.h"
#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages for lists of entries.
inline void PrintTo(const ConfigEntry& e, std::ostream* os) {
    *os << "{" << testing::PrintToString(e.section) << ", " << testing::PrintToString(e.key) << ", "
        << testing::PrintToString(e.value) << "}";
}
