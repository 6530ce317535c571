// How the renderer draws a memory image: the image cut into a grid of pieces, each in a texture
// whose sides fit the device (powers of two within its limits and aspect ratio), in a format
// chosen from the image's alpha and flags, uploaded again when the pixels change. The image's
// texture-description slot owns one; the renderer makes it on the image's first draw.
#pragma once

#include "platform/d3d8/d3d8.h"

#include <cstdint>
#include <vector>

namespace Lumo {

class MemoryImage;

struct TextureDataPiece {
    win::IDirect3DTexture8* m_texture = nullptr; // none before creation or after a failed one
    std::int32_t m_width = 0;                    // the texture's, a fitted size
    std::int32_t m_height = 0;
};

class TextureData {
public:
    // The image's texture flags.
    static constexpr std::int32_t k_min_subdivide = 1; // full pieces of the next power of two
    static constexpr std::int32_t k_pieces_64 = 2;     // every piece 64 by 64
    static constexpr std::int32_t k_prefer_a4r4g4b4 = 4;
    static constexpr std::int32_t k_never_r5g6b5 = 8;

    TextureData() = default;
    ~TextureData();
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;

    // Releases every piece texture and empties the grid.
    void release();
    void create_pieces(MemoryImage* image);
    // Chooses the format, recreates the textures when size, format or flags changed, uploads.
    void build(MemoryImage* image, win::IDirect3DDevice8* device);
    // build when out of date.
    void ensure(MemoryImage* image, win::IDirect3DDevice8* device);

    std::vector<TextureDataPiece> m_pieces; // row by row: (c, r) at r · columns + c
    std::int32_t m_image_width = 0;         // at the last upload
    std::int32_t m_image_height = 0;
    std::int32_t m_columns = 0;
    std::int32_t m_rows = 0;
    std::int32_t m_piece_width = 64; // of a full piece
    std::int32_t m_piece_height = 64;
    std::int32_t m_change_count = 0;   // the image's at the last upload
    std::int32_t m_texture_memory = 0; // bytes of all piece textures
    float m_max_u = 0;                 // image width in full pieces
    float m_max_v = 0;
    std::int32_t m_format = 0; // texture format code; 0: no usable textures
    std::int32_t m_flags = 0;  // the image's texture flags at the last rebuild
};

// The name of a texture format code ("A8R8G8B8", "A4R4G4B4", "R5G6B5", "Palette8"); "" for 0.
const char* texture_format_name(std::int32_t format);

// The preferred full-piece side for an image side of 0 to 2047 pixels.
std::int32_t preferred_texture_size(std::int32_t side);
void fit_texture_size(std::int32_t& width, std::int32_t& height, bool remainder,
                      std::int32_t flags);
std::int32_t next_power_of_two(std::int32_t value);
bool is_power_of_two(std::int32_t value);
win::IDirect3DTexture8* create_texture(win::IDirect3DDevice8* device, std::int32_t width,
                                       std::int32_t height, std::int32_t format);
// The image's pixels from (x, y) into the texture, of piece_width by piece_height texels; the
// texels past the image's edge repeat its last column and row once.
void upload_piece(win::IDirect3DTexture8* texture, MemoryImage* image, std::int32_t x,
                  std::int32_t y, std::int32_t piece_width, std::int32_t piece_height,
                  std::int32_t format);

} // namespace Lumo
