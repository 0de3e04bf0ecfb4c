#pragma once
#include <cstdint>
#include <vector>

// One complete image file held in memory (BMP, JPEG or PNG); empty means no image.
using ImageBytes = std::vector<std::uint8_t>;
