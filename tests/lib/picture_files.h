// Small picture files for the game library's tests, written where a test names them.
#pragma once

#include "framework/graphics/imagefiles/png_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace lib_test {

// A width × height PNG of one colour at the native path, its folders made.
inline void write_png_file(const std::string& native_path, int width, int height) {
    std::filesystem::create_directories(std::filesystem::path(native_path).parent_path());
    auto image = ImageLib::Image::create(width, height);
    for (std::int64_t i = 0; i < image->pixel_count(); ++i)
        image->m_bits[i] = 0xFF336699;
    ASSERT_TRUE(ImageLib::write_png(native_path, *image));
}

// One of the committed a3d files at the native path, its folders made.
inline void copy_a3d_file(const std::string& native_path) {
    std::filesystem::create_directories(std::filesystem::path(native_path).parent_path());
    std::filesystem::copy_file(std::string(LUMO_FIXTURES_DIR) + "/a3d/anim_v4.a3d", native_path,
                               std::filesystem::copy_options::overwrite_existing);
}

} // namespace lib_test
