#pragma once
#include <cstdint>

// Sizes in the design are pixels at 96 DPI (100 %); at another display scale they grow by
// DPI / 96, rounded half away from zero as MulDiv rounds, so 96 DPI keeps every pixel.
constexpr int kDesignDpi = 96;

constexpr std::int32_t ScaleToDpi(std::int32_t value, int dpi) {
    const std::int64_t product = std::int64_t{value} * dpi;
    const std::int64_t half = kDesignDpi / 2;
    return static_cast<std::int32_t>(product >= 0 ? (product + half) / kDesignDpi : (product - half) / kDesignDpi);
}
