// Reads a PNG back as 8-bit RGBA for the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvane::cli::testing {

struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel
    bool ok = false;
};

RgbaImage ReadPng(const std::string& path);
// The same from a file in memory.
RgbaImage ReadPng(const uint8_t* bytes, size_t size);

}  // namespace kelvane::cli::testing
