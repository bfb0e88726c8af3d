// Reads a PNG back as 8-bit RGBA for the tests.
#pragma once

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

}  // namespace kelvane::cli::testing
