#include "png_reader.h"

#include <png.h>

#include <cstdio>

namespace kelvane::cli::testing {

namespace {

RgbaImage Finish(png_image& png) {
    RgbaImage image;
    png.format = PNG_FORMAT_RGBA;
    image.width = png.width;
    image.height = png.height;
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    image.ok = png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return image;
}

}  // namespace

RgbaImage ReadPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
    return Finish(png);
}

RgbaImage ReadPng(const uint8_t* bytes, size_t size) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, size)) return {};
    return Finish(png);
}

}  // namespace kelvane::cli::testing
