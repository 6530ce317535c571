/*
 * Cuts an image into a grid of textures the device can hold and keeps their texels in step with
 * the image's pixels. ensure compares the recorded size, flags and change count with the image and
 * calls build when they differ; build picks a texel format, has create_pieces lay out the grid
 * when the old one no longer fits, and uploads the pieces row by row. m_format is the shared
 * validity mark: zero means there are no usable textures and forces a full rebuild. The sizing
 * functions rely on g_renderer_values, so the device limits must be filled in before the first
 * build.
 */
#include "framework/display/direct3d/TextureData.h"

#include "framework/display/direct3d/D3DInterface.h"
#include "framework/graphics/images/MemoryImage.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Lumo {

namespace {

// One entry for each side from 0 to 2047; longer sides are clamped to the last entry.
constexpr std::int32_t k_table_size = 2048;

win::D3DFORMAT d3d_format_(std::int32_t format) {
    switch (format) {
    case k_texture_a4r4g4b4:
        return win::D3DFMT_A4R4G4B4;
    case k_texture_r5g6b5:
        return win::D3DFMT_R5G6B5;
    default:
        return win::D3DFMT_A8R8G8B8;
    }
}

// Doubles the smaller side until the larger is within the aspect ratio of it. A doubling that
// would pass the smaller side's maximum stops there and the larger side is halved instead, so
// a piece never exceeds the device's limits.
void fit_aspect_(std::int32_t& large, std::int32_t& small, std::int32_t small_max,
                 std::int64_t aspect) {
    // With an aspect limit of 8, 1024 by 64 becomes 1024 by 128. With a limit of 2 and a small_max
    // of 256, 2048 by 256 cannot grow, so the larger side halves twice to 512. The 64-bit aspect
    // keeps the product from overflowing.
    while (large > aspect * small) {
        if (std::int64_t{small} * 2 > small_max) {
            small = std::max(small, small_max);
            while (large > aspect * small && large > 1)
                large /= 2;
            return;
        }
        small *= 2;
    }
}

} // namespace

// Exact powers stay as they are, 65 gives 128, and zero or a negative value gives 1. The bound at
// 2 to the 30th stops the doubling before it overflows, so larger values get that power although
// it is smaller than they are.
std::int32_t next_power_of_two(std::int32_t value) {
    std::int32_t power = 1;
    while (power < value && power < (1 << 30))
        power *= 2;
    return power;
}

// Subtracting one flips the lowest set bit and those below it, so the AND is zero only for a
// single set bit: 64 & 63 is 0, while 96 & 95 is 64.
bool is_power_of_two(std::int32_t value) {
    return value > 0 && (value & (value - 1)) == 0;
}

const char* texture_format_name(std::int32_t format) {
    switch (format) {
    case 1:
        return "A8R8G8B8";
    case 2:
        return "A4R4G4B4";
    case 4:
        return "R5G6B5";
    case 8:
        return "Palette8";
    default:
        return "";
    }
}

// Trades wasted texels against the number of pieces. The table is computed once, on the first
// call.
std::int32_t preferred_texture_size(std::int32_t side) {
    static const std::array<std::int32_t, k_table_size> table = [] {
        std::array<std::int32_t, k_table_size> entries{};
        for (std::int32_t i = 0; i < k_table_size; ++i) {
            const std::int32_t c = next_power_of_two(i);
            // Up to 64 wasted texels are accepted, so 200 gets one texture of 256.
            if (c - i <= 64) {
                entries[i] = c;
                continue;
            }
            std::int32_t d = c / 2;
            // Halves the piece until what is left over is under 64 or itself a power of two. A
            // side of 400 leaves 144 at 256 and 16 at 128, so it gets 128; a side of 320 leaves 64
            // at 256 and stops there. The loop ends at 64 at the latest, where the remainder is
            // always smaller than 64.
            while (i % d >= 64 && !is_power_of_two(i % d))
                d /= 2;
            entries[i] = d;
        }
        return entries;
    }();
    return table[std::clamp(side, 0, k_table_size - 1)];
}

void fit_texture_size(std::int32_t& width, std::int32_t& height, bool remainder,
                      std::int32_t flags) {
    const RendererValues& values = g_renderer_values;
    // This flag fixes the size outright; the device limits below are not consulted.
    if (flags & TextureData::k_pieces_64) {
        width = height = 64;
        return;
    }
    // A remainder must fit into a single texture, so it is rounded up: 144 becomes 256. The
    // preferred size may be smaller than the side it is given, which suits full pieces that repeat
    // but would leave part of a remainder uncovered.
    const bool powers = remainder || (flags & TextureData::k_min_subdivide);
    width = width >= values.m_max_texture_width
                ? values.m_max_texture_width
                : (powers ? next_power_of_two(width) : preferred_texture_size(width));
    height = height >= values.m_max_texture_height
                 ? values.m_max_texture_height
                 : (powers ? next_power_of_two(height) : preferred_texture_size(height));
    width = std::max(width, values.m_min_texture_width);
    height = std::max(height, values.m_min_texture_height);
    // The aspect ratio comes last because the rounding and the limits above can change either
    // side.
    const std::int64_t aspect = values.m_max_texture_aspect_ratio;
    if (width > height)
        fit_aspect_(width, height, values.m_max_texture_height, aspect);
    else if (height > width)
        fit_aspect_(height, width, values.m_max_texture_width, aspect);
}

TextureData::~TextureData() {
    release();
}

void TextureData::release() {
    for (TextureDataPiece& piece : m_pieces)
        if (piece.m_texture)
            piece.m_texture->Release();
    m_pieces.clear();
    m_texture_memory = 0;
}

// Lays out the grid with null textures, which build fills in. Full pieces, the right column, the
// bottom row and the corner may each have their own size. With limits that do not interfere and no
// flags, 300 by 200 gives full pieces of 256 by 256, two columns and one row; the 44 pixels left
// over on the right get a texture 64 wide.
void TextureData::create_pieces(MemoryImage* image) {
    const std::int32_t w = image->get_width();
    const std::int32_t h = image->get_height();
    const auto flags = static_cast<std::int32_t>(image->m_renderer_flags);
    std::int32_t pw = w;
    std::int32_t ph = h;
    fit_texture_size(pw, ph, false, flags);
    m_piece_width = pw;
    m_piece_height = ph;

    std::int32_t rw = pw, rh = ph;
    if (w % pw > 0) {
        rw = w % pw;
        // Both sides are fitted again as a pair, since a narrow remainder beside a full height can
        // break the aspect ratio.
        fit_texture_size(rw, rh, true, flags);
    }
    std::int32_t bw = pw, bh = ph;
    if (h % ph > 0) {
        bh = h % ph;
        fit_texture_size(bw, bh, true, flags);
    }
    std::int32_t cw = rw, ch = bh;
    fit_texture_size(cw, ch, true, flags);

    m_columns = w > 0 ? (w + pw - 1) / pw : 0;
    m_rows = h > 0 ? (h + ph - 1) / ph : 0;
    m_pieces.assign(static_cast<std::size_t>(m_columns) * m_rows,
                    TextureDataPiece{nullptr, pw, ph});
    if (!m_pieces.empty()) {
        // The order of these writes matters: the bottom row overwrites the end of the right
        // column, and the corner, which belongs to both, is written last. With a single row the
        // second loop replaces what the first one wrote.
        for (std::size_t i = static_cast<std::size_t>(m_columns) - 1; i < m_pieces.size();
             i += static_cast<std::size_t>(m_columns))
            m_pieces[i] = TextureDataPiece{nullptr, rw, rh};
        for (std::size_t i = static_cast<std::size_t>(m_rows - 1) * m_columns; i < m_pieces.size();
             ++i)
            m_pieces[i] = TextureDataPiece{nullptr, bw, bh};
        m_pieces.back() = TextureDataPiece{nullptr, cw, ch};
    }
    // Measured in full pieces, so 300 pixels over pieces of 256 give about 1.17.
    m_max_u = static_cast<float>(w) / static_cast<float>(pw);
    m_max_v = static_cast<float>(h) / static_cast<float>(ph);
}

void TextureData::build(MemoryImage* image, win::IDirect3DDevice8* device) {
    image->delete_native_buffers();
    // Has to run before m_has_alpha and m_has_trans are read for the choice of format.
    image->analyse_alpha();

    const std::uint32_t allowed = g_renderer_values.m_allowed_formats;
    const auto flags = static_cast<std::int32_t>(image->m_renderer_flags);
    std::int32_t format = k_texture_a8r8g8b8;
    // R5G6B5 has no alpha bits, so it is limited to images without alpha or transparency. It also
    // wins over k_prefer_a4r4g4b4, which is considered only while the format is still A8R8G8B8.
    if (!image->m_has_alpha && !image->m_has_trans && (allowed & k_texture_r5g6b5) &&
        !(flags & k_never_r5g6b5))
        format = k_texture_r5g6b5;
    if ((flags & k_prefer_a4r4g4b4) && format == k_texture_a8r8g8b8 &&
        (allowed & k_texture_a4r4g4b4))
        format = k_texture_a4r4g4b4;
    if (format == k_texture_a8r8g8b8 && !(allowed & k_texture_a8r8g8b8))
        format = k_texture_a4r4g4b4;

    const std::int32_t w = image->get_width();
    const std::int32_t h = image->get_height();
    bool create = false;
    // When just the pixels changed, the existing textures are kept and filled again.
    if (w != m_image_width || h != m_image_height || format != m_format || flags != m_flags) {
        release();
        m_format = format;
        m_flags = flags;
        create_pieces(image);
        create = true;
    }
    const std::int32_t bytes_per_pixel = format == k_texture_a8r8g8b8 ? 4 : 2;

    std::size_t index = 0;
    // Steps by the full piece size, in the same row-by-row order as m_pieces, so index stays on
    // the piece that starts at (x, y).
    for (std::int32_t y = 0; y < h; y += m_piece_height) {
        for (std::int32_t x = 0; x < w && index < m_pieces.size(); x += m_piece_width) {
            TextureDataPiece& piece = m_pieces[index++];
            if (create) {
                piece.m_texture = create_texture(device, piece.m_width, piece.m_height, format);
                if (!piece.m_texture) {
                    // A zero format matches no chosen one, so the next ensure calls build, which
                    // releases the textures made so far and starts over.
                    m_format = 0;
                    return;
                }
                m_texture_memory += piece.m_width * piece.m_height * bytes_per_pixel;
            }
            upload_piece(piece.m_texture, image, x, y, piece.m_width, piece.m_height, format);
        }
    }
    m_image_width = w;
    m_image_height = h;
    // Recorded after the uploads; a build that returned early leaves the old count in place.
    m_change_count = image->m_change_count;
    m_format = format;
}

void TextureData::ensure(MemoryImage* image, win::IDirect3DDevice8* device) {
    if (m_format == 0 || image->get_width() != m_image_width ||
        image->get_height() != m_image_height || image->m_change_count != m_change_count ||
        static_cast<std::int32_t>(image->m_renderer_flags) != m_flags)
        build(image, device);
}

win::IDirect3DTexture8* create_texture(win::IDirect3DDevice8* device, std::int32_t width,
                                       std::int32_t height, std::int32_t format) {
    // Stage 0 is unbound first, and a failure here counts as a failure to create. The managed pool
    // below keeps a system-memory copy, so these textures survive a device reset without a new
    // upload.
    if (D3DInterface::check_error(device->SetTexture(0, nullptr), "SetTexture NULL"))
        return nullptr;
    win::IDirect3DTexture8* texture = nullptr;
    if (device->CreateTexture(static_cast<win::UINT>(width), static_cast<win::UINT>(height), 1, 0,
                              d3d_format_(format), win::D3DPOOL_MANAGED, &texture) < 0)
        return nullptr;
    return texture;
}

namespace {

// One row of image pixels into texels, with the padding texel repeating the last one.
template <class Texel, class Convert>
void upload_row_(const std::uint32_t* source, std::int32_t count, bool pad, std::uint8_t* dest,
                 Convert convert) {
    // With pad set, count must be at least 1 and the row must have room for one more texel.
    auto* out = reinterpret_cast<Texel*>(dest);
    for (std::int32_t i = 0; i < count; ++i)
        out[i] = convert(source[i]);
    if (pad)
        out[count] = out[count - 1];
}

} // namespace

void upload_piece(win::IDirect3DTexture8* texture, MemoryImage* image, std::int32_t x,
                  std::int32_t y, std::int32_t piece_width, std::int32_t piece_height,
                  std::int32_t format) {
    if (!texture)
        return;
    const std::int32_t w = image->get_width();
    // The part of the piece that the image covers: for a piece 64 wide at x 256 of an image 300
    // wide this is 44, and the padding texel goes to column 44.
    const std::int32_t cw = std::min(w - x, piece_width);
    const std::int32_t ch = std::min(image->get_height() - y, piece_height);
    const bool right_pad = cw < piece_width;
    const bool bottom_pad = ch < piece_height;
    // The rows and their padding texel and row reach every texel only when the image part falls
    // short of the piece by at most one of each; then the texture need not be cleared first.
    const bool every_texel = cw > 0 && ch > 0 && piece_width - cw <= 1 && piece_height - ch <= 1;
    win::D3DLOCKED_RECT locked;
    if (D3DInterface::check_error(
            texture->LockRect(0, &locked, nullptr, every_texel ? win::D3DLOCK_DISCARD : 0),
            "Lock Texture"))
        return;
    if (cw > 0 && ch > 0) {
        auto* bytes = static_cast<std::uint8_t*>(locked.pBits);
        // A palettised image is expanded one row at a time into row, without asking for its full
        // pixel buffer. source is taken before the row is filled, which works because the vector
        // is not resized afterwards.
        const bool palettised = image->m_palette && image->m_palette_indices;
        const std::uint32_t* bits = palettised ? nullptr : image->GetBits();
        std::vector<std::uint32_t> row(palettised ? static_cast<std::size_t>(cw) : 0);
        for (std::int32_t r = 0; r < ch; ++r) {
            const std::size_t start = static_cast<std::size_t>(y + r) * w + x;
            const std::uint32_t* source = bits ? bits + start : row.data();
            if (palettised)
                for (std::int32_t i = 0; i < cw; ++i)
                    row[i] = image->m_palette[image->m_palette_indices[start + i]];
            std::uint8_t* dest = bytes + static_cast<std::ptrdiff_t>(r) * locked.Pitch;
            switch (format) {
            case k_texture_a4r4g4b4:
                // Keeps the top four bits of each channel: 0xFF804020 becomes 0xF842.
                upload_row_<std::uint16_t>(source, cw, right_pad, dest, [](std::uint32_t c) {
                    return static_cast<std::uint16_t>(((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) |
                                                      ((c >> 8) & 0x00F0) | ((c >> 4) & 0x000F));
                });
                break;
            case k_texture_r5g6b5:
                // Keeps the top five, six and five bits and drops alpha: 0xFF804020 becomes
                // 0x8204.
                upload_row_<std::uint16_t>(source, cw, right_pad, dest, [](std::uint32_t c) {
                    return static_cast<std::uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) |
                                                      ((c >> 3) & 0x001F));
                });
                break;
            default: {
                // The texels are 0xAARRGGBB like the image's pixels.
                const std::size_t row_bytes = static_cast<std::size_t>(cw) * 4;
                std::memcpy(dest, source, row_bytes);
                if (right_pad)
                    std::memcpy(dest + row_bytes, dest + row_bytes - 4, 4);
                break;
            }
            }
        }
        // Runs after the loop because it duplicates the finished last row, its right padding texel
        // included.
        if (bottom_pad)
            std::memcpy(bytes + static_cast<std::ptrdiff_t>(ch) * locked.Pitch,
                        bytes + static_cast<std::ptrdiff_t>(ch - 1) * locked.Pitch,
                        static_cast<std::size_t>(locked.Pitch));
    }
    D3DInterface::check_error(texture->UnlockRect(0), "Texture Unlock");
}

} // namespace Lumo
