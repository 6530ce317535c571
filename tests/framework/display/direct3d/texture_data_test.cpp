// Image textures: the preferred sizes, the fitting rule and the grid, the format choice, uploads
// with their padding and conversions, rebuilds, purging and reading the textures back.
#include "framework/display/direct3d/renderer_fixture.h"
#include "support/blocked_thread.h"

#include "framework/graphics/images/ImageServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace win;
using Lumo::g_renderer_values;
using Lumo::MemoryImage;
using Lumo::TextureData;
using Lumo::TextureDataPiece;

// Tests built on this fixture start the display, send images through prepare_image and then
// inspect the description it hangs on the image. The device limits are set before start(), because
// the renderer comes up inside the display's init and the piece sizes depend on them.
class TextureTest : public RendererTest {
protected:
    // Starts with the caps of the worked examples.
    void start_with(DWORD max_width, DWORD max_height, DWORD aspect) {
        d3d_settings().caps = D3DCAPS8{max_width, max_height, aspect};
        start();
    }
    // Call this only after prepare_image has run on the image; a description is there even when
    // creating its textures failed. The expectation records a null pointer but does not stop the
    // dereference below it, and ASSERT_NE is no option because GoogleTest allows it only in
    // functions returning void.
    TextureData& data(MemoryImage& image) {
        EXPECT_NE(image.m_renderer_data, nullptr);
        return *image.m_renderer_data;
    }
    static void expect_piece(const TextureDataPiece& piece, std::int32_t w, std::int32_t h) {
        EXPECT_EQ(piece.m_width, w);
        EXPECT_EQ(piece.m_height, h);
    }
};

TEST(PreferredTextureSize, TellingRows) {
    // The preferred size may be smaller than the side, and further pieces then take the rest. A
    // side of 129 gives 128 and leaves one pixel over instead of wasting 127 texels of a 256
    // piece, while 193 is close enough to 256 to take it whole. For 800 the answer is 256: three
    // full pieces cover 768 and 32 are left.
    const std::pair<std::int32_t, std::int32_t> rows[] = {
        {0, 1},      {3, 4},     {65, 128},    {129, 128},  {193, 256}, {300, 256},
        {400, 128},  {480, 512}, {600, 64},    {640, 512},  {700, 128}, {800, 256},
        {960, 1024}, {1100, 64}, {1280, 1024}, {2000, 2048}};
    for (const auto& [side, entry] : rows)
        EXPECT_EQ(Lumo::preferred_texture_size(side), entry) << side;
    EXPECT_EQ(Lumo::next_power_of_two(0), 1);
    EXPECT_EQ(Lumo::next_power_of_two(1), 1);
    EXPECT_EQ(Lumo::next_power_of_two(65), 128);
    // Zero needs its own row: the usual test n & (n - 1) == 0 would accept it, though it is no
    // power of two.
    EXPECT_FALSE(Lumo::is_power_of_two(0));
    EXPECT_TRUE(Lumo::is_power_of_two(64));
    EXPECT_FALSE(Lumo::is_power_of_two(96));
}

TEST_F(TextureTest, WorkedExampleGrid) {
    // With these limits neither maximum interferes, and the preferred 256 x 64 has an aspect of 4,
    // within the allowed 8. The grid therefore follows from the preferred sizes alone.
    start_with(2048, 2048, 8);
    MemoryImage image;
    fill(image, 800, 600, 0xFF808080);
    ASSERT_TRUE(renderer().prepare_image(&image));
    TextureData& d = data(image);
    EXPECT_EQ(d.m_piece_width, 256);
    EXPECT_EQ(d.m_piece_height, 64);
    // 800 = 3 x 256 + 32 makes four columns and 600 = 9 x 64 + 24 makes ten rows. The rest of 32
    // fits exactly, and the rest of 24 goes into a height of 32.
    EXPECT_EQ(d.m_columns, 4);
    EXPECT_EQ(d.m_rows, 10);
    ASSERT_EQ(d.m_pieces.size(), 40u);
    // Pieces are stored row by row, so the index is row x 4 + column: 35 is row 8, column 3, and
    // 36 starts row 9.
    expect_piece(d.m_pieces[0], 256, 64);
    expect_piece(d.m_pieces[3], 32, 64);   // last column
    expect_piece(d.m_pieces[35], 32, 64);  // last column, row 8
    expect_piece(d.m_pieces[36], 256, 32); // last row
    expect_piece(d.m_pieces[39], 32, 32);  // corner
    // The maxima are measured in full pieces and not in the range 0 to 1: 800 / 256 = 3.125 and
    // 600 / 64 = 9.375. The whole part counts the full pieces passed.
    EXPECT_FLOAT_EQ(d.m_max_u, 3.125f);
    EXPECT_FLOAT_EQ(d.m_max_v, 9.375f);
    EXPECT_EQ(d.m_format, Lumo::k_texture_r5g6b5);
    // 36 full pieces and the rest, two bytes a texel.
    EXPECT_EQ(d.m_texture_memory, 2 * (27 * 256 * 64 + 9 * 32 * 64 + 3 * 256 * 32 + 32 * 32));
    EXPECT_EQ(calls("CreateTexture").size(), 40u);

    MemoryImage whole;
    // Minimum subdivision rounds each side up instead of using the preferred sizes. Both 800 and
    // 600 become 1024, so one texture holds the image and the maxima are plain fractions: 800 /
    // 1024 and 600 / 1024.
    fill(whole, 800, 600, 0xFF808080, TextureData::k_min_subdivide);
    ASSERT_TRUE(renderer().prepare_image(&whole));
    ASSERT_EQ(data(whole).m_pieces.size(), 1u);
    expect_piece(data(whole).m_pieces[0], 1024, 1024);
    EXPECT_FLOAT_EQ(data(whole).m_max_u, 0.78125f);
    EXPECT_FLOAT_EQ(data(whole).m_max_v, 0.5859375f);
}

TEST_F(TextureTest, SmallExactAndWideImages) {
    start_with(256, 2048, 8);
    // 1 x 1 becomes the minimum 2 x 2: one texel, its copy to the right and the row below.
    MemoryImage tiny;
    // The partial alpha forces the 32-bit format, which is why the texels below are read as four
    // bytes and compare exactly.
    fill(tiny, 1, 1, 0x80123456);
    ASSERT_TRUE(renderer().prepare_image(&tiny));
    ASSERT_EQ(data(tiny).m_pieces.size(), 1u);
    expect_piece(data(tiny).m_pieces[0], 2, 2);
    EXPECT_FLOAT_EQ(data(tiny).m_max_u, 0.5f);
    EXPECT_FLOAT_EQ(data(tiny).m_max_v, 0.5f);
    IDirect3DTexture8* texture = data(tiny).m_pieces[0].m_texture;
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
        EXPECT_EQ(texel(texture, x, y, 4), 0x80123456u) << x << "," << y;

    MemoryImage square;
    fill(square, 64, 64, 0xFF000000);
    ASSERT_TRUE(renderer().prepare_image(&square));
    ASSERT_EQ(data(square).m_pieces.size(), 1u);
    expect_piece(data(square).m_pieces[0], 64, 64);

    // Wider than the maximum: full pieces of the maximum width, the rest fitted.
    MemoryImage wide;
    fill(wide, 600, 64, 0xFF000000);
    ASSERT_TRUE(renderer().prepare_image(&wide));
    // The preferred size for 600 alone is 64, but a side beyond the device's maximum is cut at
    // that maximum first. Two pieces of 256 cover 512, and the remaining 88 pixels are fitted into
    // 128.
    EXPECT_EQ(data(wide).m_columns, 3);
    expect_piece(data(wide).m_pieces[0], 256, 64);
    expect_piece(data(wide).m_pieces[1], 256, 64);
    expect_piece(data(wide).m_pieces[2], 128, 64);

    // An exact multiple of the piece width: full last-column pieces, but the corner is fitted
    // from the bottom row's height.
    MemoryImage exact;
    fill(exact, 512, 300, 0xFF000000);
    ASSERT_TRUE(renderer().prepare_image(&exact));
    TextureData& d = data(exact);
    // 512 / 256 leaves no rest, which must give two full columns and not a third, empty one. In
    // height 300 - 256 = 44 remains and is fitted into 64.
    EXPECT_EQ(d.m_columns, 2);
    EXPECT_EQ(d.m_rows, 2);
    expect_piece(d.m_pieces[1], 256, 256);
    expect_piece(d.m_pieces[2], 256, 64);
    expect_piece(d.m_pieces[3], 256, 64);
}

TEST_F(TextureTest, PiecesStayWithinTheLimitsOfANarrowAspect) {
    // The smaller side stops at its maximum and the larger is halved instead of doubling the
    // smaller side past what the device can make.
    start_with(2048, 1024, 1);
    MemoryImage image;
    // An aspect limit of 1 allows square pieces only. A width of 2048 would need a height of 2048,
    // twice the maximum, so the width drops to 1024 and two columns result, although only 64 rows
    // of each piece hold image pixels.
    fill(image, 2048, 64, 0xFF000000);
    ASSERT_TRUE(renderer().prepare_image(&image));
    TextureData& d = data(image);
    EXPECT_EQ(d.m_columns, 2);
    EXPECT_EQ(d.m_rows, 1);
    expect_piece(d.m_pieces[0], 1024, 1024);
    expect_piece(d.m_pieces[1], 1024, 1024);
    // A format of 0 is what a failed creation leaves behind, so this shows that the device
    // accepted the sizes.
    EXPECT_NE(d.m_format, 0);
}

TEST_F(TextureTest, FormatChoice) {
    start();
    struct Row {
        const char* name;
        std::uint32_t pixel;
        std::uint32_t flags;
        // A bit mask of the format values in the next column: 7 allows 1, 2 and 4, while 6 leaves
        // out 1 (A8R8G8B8) and 3 leaves out 4 (R5G6B5).
        std::uint32_t allowed;
        std::int32_t format;
        // The recorded call in argument order: size, levels, usage, Direct3D format and pool.
        // Formats 21, 23 and 26 are A8R8G8B8, R5G6B5 and A4R4G4B4, so the column checks the
        // device's format as well as the renderer's own number.
        std::string create;
    } rows[] = {
        {"opaque", 0xFF102030, 0, 7, 4, "CreateTexture 4x4 1 0 23 1"},
        {"opaque, never 565", 0xFF102030, 8, 7, 1, "CreateTexture 4x4 1 0 21 1"},
        {"a transparent pixel", 0x00102030, 0, 7, 1, "CreateTexture 4x4 1 0 21 1"},
        {"a partial alpha", 0x80102030, 0, 7, 1, "CreateTexture 4x4 1 0 21 1"},
        {"partial alpha, prefer 4444", 0x80102030, 4, 7, 2, "CreateTexture 4x4 1 0 26 1"},
        {"opaque, prefer 4444", 0xFF102030, 4, 7, 4, "CreateTexture 4x4 1 0 23 1"},
        {"no 8888 allowed", 0x80102030, 0, 6, 2, "CreateTexture 4x4 1 0 26 1"},
        {"no 565 allowed", 0xFF102030, 0, 3, 1, "CreateTexture 4x4 1 0 21 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_renderer_values.m_allowed_formats = row.allowed;
        MemoryImage image;
        std::vector<std::uint32_t> pixels(16, 0xFF102030);
        // Only one pixel inside the image differs from an opaque fill, so a check of just the
        // first or last pixel would choose the wrong format. A new image for each row makes the
        // choice start afresh.
        pixels[5] = row.pixel;
        fill(image, 4, 4, pixels, row.flags);
        clear_d3d_calls();
        ASSERT_TRUE(renderer().prepare_image(&image));
        EXPECT_EQ(data(image).m_format, row.format);
        EXPECT_EQ(calls("CreateTexture"), std::vector<std::string>{row.create});
    }
}

TEST_F(TextureTest, UploadConversionsKeepTheTopBits) {
    start();
    const std::uint32_t pixel = 0x8F3C5A7E;
    MemoryImage image;
    // The 3 x 1 image goes into a 4 x 2 texture, leaving one column and one row for padding.
    fill(image, 3, 1, std::vector<std::uint32_t>{0xFF000000, pixel, pixel},
         TextureData::k_prefer_a4r4g4b4);
    ASSERT_TRUE(renderer().prepare_image(&image));
    ASSERT_EQ(data(image).m_format, Lumo::k_texture_a4r4g4b4);
    IDirect3DTexture8* texture = data(image).m_pieces[0].m_texture;
    // Each channel keeps its top four bits without rounding: 8F, 3C, 5A, 7E become 8, 3, 5, 7.
    // Rounding would have lifted 3C to 4.
    EXPECT_EQ(texel(texture, 1, 0, 2), 0x8357u);
    EXPECT_EQ(texel(texture, 3, 0, 2), 0x8357u); // padding repeats the last texel
    EXPECT_EQ(texel(texture, 1, 1, 2), 0x8357u); // and the last row

    MemoryImage opaque;
    fill(opaque, 2, 2, 0xFF3C5A7E);
    ASSERT_TRUE(renderer().prepare_image(&opaque));
    ASSERT_EQ(data(opaque).m_format, Lumo::k_texture_r5g6b5);
    // 3C >> 3 = 7, 5A >> 2 = 22 and 7E >> 3 = 15, packed as 7 << 11 | 22 << 5 | 15 = 0x3ACF.
    EXPECT_EQ(texel(data(opaque).m_pieces[0].m_texture, 1, 1, 2), 0x3ACFu);

    // Palette images upload their colours without losing the palette.
    MemoryImage palettised;
    std::vector<std::uint32_t> two(16, 0xFF0000FF);
    two[0] = 0xFFFF0000;
    // Refusing R5G6B5 gives these opaque colours a 32-bit texture, so they can be compared without
    // conversion loss.
    fill(palettised, 4, 4, two, TextureData::k_never_r5g6b5);
    ASSERT_TRUE(palettised.palettize());
    ASSERT_TRUE(renderer().prepare_image(&palettised));
    // The indices must outlive the upload; losing them would mean that drawing had turned the
    // image into a 32-bit one.
    EXPECT_NE(palettised.m_palette_indices, nullptr);
    EXPECT_EQ(texel(data(palettised).m_pieces[0].m_texture, 0, 0, 4), 0xFFFF0000u);
    EXPECT_EQ(texel(data(palettised).m_pieces[0].m_texture, 3, 3, 4), 0xFF0000FFu);
}

// Past the padding column and row an upload writes nothing: those texels of a new texture stay
// zero, while a piece the image fills but for its padding is written whole.
TEST_F(TextureTest, TexelsPastThePaddingStayZero) {
    start_with(256, 2048, 8);
    MemoryImage wide;
    // The 40 rows lie in pieces 64 high, and the last column holds 600 - 512 = 88 pixels in a
    // width of 128. Image pixels thus end at row 39 and, in the last piece, at column 87; the
    // copies fill row 40 and column 88.
    fill(wide, 600, 40, 0x80336699);
    ASSERT_TRUE(renderer().prepare_image(&wide));
    ASSERT_EQ(data(wide).m_columns, 3);
    expect_piece(data(wide).m_pieces[0], 256, 64);
    expect_piece(data(wide).m_pieces[2], 128, 64);
    IDirect3DTexture8* full = data(wide).m_pieces[0].m_texture;
    IDirect3DTexture8* last = data(wide).m_pieces[2].m_texture;
    EXPECT_EQ(texel(full, 255, 39, 4), 0x80336699u);
    EXPECT_EQ(texel(full, 255, 40, 4), 0x80336699u); // the padding row
    EXPECT_EQ(texel(full, 0, 41, 4), 0u);
    EXPECT_EQ(texel(full, 255, 63, 4), 0u);
    EXPECT_EQ(texel(last, 87, 0, 4), 0x80336699u);  // the image's last column
    EXPECT_EQ(texel(last, 88, 40, 4), 0x80336699u); // its padding copy, and the padding row's
    EXPECT_EQ(texel(last, 89, 0, 4), 0u);
    EXPECT_EQ(texel(last, 127, 63, 4), 0u);

    MemoryImage filled;
    // 63 pixels and one of padding make exactly 64, so no texel is left unwritten.
    fill(filled, 63, 63, 0x80102030);
    ASSERT_TRUE(renderer().prepare_image(&filled));
    expect_piece(data(filled).m_pieces[0], 64, 64);
    IDirect3DTexture8* texture = data(filled).m_pieces[0].m_texture;
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {62, 62}})
        EXPECT_EQ(texel(texture, x, y, 4), 0x80102030u) << x << "," << y;
}

TEST_F(TextureTest, ChangedPixelsUploadAgainAndChangedFlagsRebuild) {
    start();
    MemoryImage image;
    fill(image, 8, 8, 0xFF000000);
    ASSERT_TRUE(renderer().prepare_image(&image));
    clear_d3d_calls();
    // Nothing changed: nothing happens.
    ASSERT_TRUE(renderer().prepare_image(&image));
    EXPECT_TRUE(calls().empty());

    // Writing through the pointer is invisible to the renderer. The call to bits_changed moves the
    // image's change count, which prepare_image compares with the count in the description.
    image.GetBits()[0] = 0xFFFFFFFF;
    image.bits_changed();
    ASSERT_TRUE(renderer().prepare_image(&image));
    // The exact list matters: the existing texture is filled again, with no new one created and no
    // other state touched.
    EXPECT_EQ(calls(), (std::vector<std::string>{"LockRect tex1 0", "UnlockRect tex1 0"}));
    EXPECT_EQ(texel(data(image).m_pieces[0].m_texture, 0, 0, 2), 0xFFFFu);

    clear_d3d_calls();
    image.m_renderer_flags = TextureData::k_never_r5g6b5;
    ASSERT_TRUE(renderer().prepare_image(&image));
    // Other flags can mean another format, so the texture is replaced. It is first unbound from
    // stage 0, since a bound texture is still referenced by the device and would stay alive; the
    // object count below confirms that the old one is gone.
    EXPECT_EQ(calls(), (std::vector<std::string>{"SetTexture 0 null", "CreateTexture 8x8 1 0 21 1",
                                                 "LockRect tex2 0", "UnlockRect tex2 0"}));
    EXPECT_EQ(data(image).m_flags, TextureData::k_never_r5g6b5);
    EXPECT_EQ(d3d_live_objects(), 3); // Direct3D, the device and the new texture
}

TEST_F(TextureTest, FailedCreationLeavesNoUsableTextures) {
    start();
    MemoryImage image;
    fill(image, 8, 8, 0xFF000000);
    // The injected failure hits one call only, so the next creation works unless it is set again.
    fail_d3d_call("CreateTexture", E_OUTOFMEMORY);
    EXPECT_FALSE(renderer().prepare_image(&image));
    EXPECT_EQ(data(image).m_format, 0);
    // Running out of texture memory is reported by the return value alone. Neither the registry
    // nor the renderer's error text may mention it, unlike a failed lock.
    EXPECT_EQ(runtime_error(), "");
    EXPECT_TRUE(Lumo::D3DInterface::m_error_text.empty());
    // Every later request builds again from the start.
    clear_d3d_calls();
    fail_d3d_call("CreateTexture", E_OUTOFMEMORY);
    EXPECT_FALSE(renderer().prepare_image(&image));
    // One failed and one successful attempt add up to two calls. The failed description with
    // format 0 must not count as up to date, or the image would never be drawn again.
    EXPECT_EQ(calls("CreateTexture").size(), 1u);
    EXPECT_TRUE(renderer().prepare_image(&image));
    EXPECT_EQ(calls("CreateTexture").size(), 2u);
    EXPECT_EQ(data(image).m_format, Lumo::k_texture_r5g6b5);
}

TEST_F(TextureTest, FailedUploadLockStillRecordsTheChange) {
    start();
    MemoryImage image;
    fill(image, 8, 8, 0xFF000000);
    ASSERT_TRUE(renderer().prepare_image(&image));
    image.bits_changed();
    fail_d3d_call("LockRect", D3DERR_INVALIDCALL);
    // The image still counts as ready, because its texture exists. The change is marked as handled
    // although no pixels were written, so the same failing upload is not repeated at each draw.
    EXPECT_TRUE(renderer().prepare_image(&image));
    EXPECT_EQ(data(image).m_change_count, image.m_change_count);
    EXPECT_EQ(runtime_error(), "Lock Texture: D3DERR_INVALIDCALL");
}

TEST_F(TextureTest, PurgedBitsComeBackFromTheTextures) {
    start();
    MemoryImage image;
    std::vector<std::uint32_t> pixels(300 * 20);
    // The mask keeps the top 5, 6 and 5 bits of the channels, exactly what R5G6B5 can hold, so the
    // opaque pixels survive the way through the textures unchanged. Varied values reveal a piece
    // or row read from the wrong place.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u & 0xF8FCF8u);
    fill(image, 300, 20, pixels);
    image.m_purge_pending = true;
    // With the purge pending, the first upload frees the image's bits, and the textures then hold
    // the only copy.
    ASSERT_TRUE(renderer().prepare_image(&image));
    EXPECT_EQ(image.m_bits, nullptr);
    ASSERT_GT(data(image).m_pieces.size(), 1u);
    // The bits are read back through the application and the display.
    const std::uint32_t* bits = image.GetBits();
    ASSERT_NE(bits, nullptr);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(bits[i], pixels[i]) << i;

    // A description that already existed does not purge again.
    image.bits_changed();
    ASSERT_TRUE(renderer().prepare_image(&image));
    EXPECT_NE(image.m_bits, nullptr);
}

TEST_F(TextureTest, ReadBackConversionsAndAStaleDescription) {
    start();
    struct Row {
        const char* name;
        std::uint32_t flags;
        std::uint32_t pixel;
        std::uint16_t texel;
        std::uint32_t read;
    } rows[] = {
        {"A4R4G4B4", TextureData::k_prefer_a4r4g4b4, 0x80FFFFFF, 0x8F3C, 0x80F030C0},
        {"R5G6B5", 0, 0xFF000000, 0xFFFF, 0xFFF8FCF8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MemoryImage image;
        fill(image, 2, 2, row.pixel, row.flags);
        ASSERT_TRUE(renderer().prepare_image(&image));
        IDirect3DTexture8* texture = data(image).m_pieces[0].m_texture;
        D3DLOCKED_RECT locked;
        // The texel is written straight into the texture and differs from the image's pixel, so
        // the value read later can only have come from the texture.
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        *static_cast<std::uint16_t*>(locked.pBits) = row.texel;
        texture->UnlockRect(0);
        // Dropping the bits without moving the change count keeps the texture current, so GetBits
        // has to read it back. Channels return to their top bits with zeros below: 0x8F3C gives
        // 80, F0, 30, C0, and R5G6B5 gets an alpha of FF.
        image.m_bits.reset();
        EXPECT_EQ(image.GetBits()[0], row.read);
    }
    // Pixels changed after the upload: the textures are stale, the bits come back as zeros.
    MemoryImage image;
    fill(image, 2, 2, 0xFF445566);
    ASSERT_TRUE(renderer().prepare_image(&image));
    // Moving the count first makes the texture older than the image. GetBits still returns a
    // usable buffer, but a zeroed one, and read_back_image reports the refusal.
    image.bits_changed();
    image.m_bits.reset();
    EXPECT_EQ(image.GetBits()[3], 0u);
    EXPECT_FALSE(renderer().read_back_image(&image));
}

// A render-target image as the renderer sees one: a texture of its own.
class RenderTextureImage : public MemoryImage {
public:
    void* get_render_texture() override { return m_texture; }
    // Borrowed: the class takes no reference, so the test keeps the texture alive and releases it.
    IDirect3DTexture8* m_texture = nullptr;
};

TEST_F(TextureTest, PowerOfTwoRenderTexturesAreUsedDirectly) {
    start();
    IDirect3DTexture8* target = nullptr;
    // Direct3D 8 allows render targets only in the default pool.
    ASSERT_EQ(renderer().m_device->CreateTexture(256, 128, 1, D3DUSAGE_RENDERTARGET,
                                                 D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    {
        // The inner scope ends the image's life before the reference count is checked a second
        // time.
        RenderTextureImage image;
        fill(image, 256, 128, 0xFF000000);
        image.m_texture = target;
        clear_d3d_calls();
        ASSERT_TRUE(renderer().prepare_image(&image));
        // Nothing is created or uploaded: the image's own pixels are ignored, and the format is
        // that of the target even though opaque pixels would otherwise choose R5G6B5.
        EXPECT_TRUE(calls().empty());
        TextureData& d = data(image);
        ASSERT_EQ(d.m_pieces.size(), 1u);
        EXPECT_EQ(d.m_pieces[0].m_texture, target);
        EXPECT_EQ(d.m_format, Lumo::k_texture_a8r8g8b8);
        EXPECT_FLOAT_EQ(d.m_max_u, 1.0f);
        EXPECT_EQ(renderer().m_textured_images.count(&image), 0u);
        // AddRef returns the new count, so it serves as a probe and is undone at once.
        EXPECT_EQ(target->AddRef(), 3u); // ours, the description's and this one
        target->Release();
    }
    // The description's reference went with the image.
    EXPECT_EQ(target->AddRef(), 2u);
    target->Release();

    RenderTextureImage odd;
    // 300 x 200 is no power of two, so the renderer builds textures from the pixels and lists the
    // image among those it must clean up.
    fill(odd, 300, 200, 0xFF000000);
    odd.m_texture = target;
    ASSERT_TRUE(renderer().prepare_image(&odd));
    EXPECT_NE(data(odd).m_pieces[0].m_texture, target);
    EXPECT_EQ(renderer().m_textured_images.count(&odd), 1u);
    target->Release();
}

TEST_F(TextureTest, ReleasedTexturesAreRebuiltAtTheNextDraw) {
    start();
    MemoryImage image;
    fill(image, 8, 8, 0xFF000000);
    ASSERT_TRUE(renderer().prepare_image(&image));
    display().release_textures();
    EXPECT_EQ(image.m_renderer_data, nullptr);
    EXPECT_TRUE(renderer().m_textured_images.empty());
    // Only Direct3D and the device are left. The image still has its bits, from which the next
    // prepare_image builds the texture again.
    EXPECT_EQ(d3d_live_objects(), 2);
    clear_d3d_calls();
    ASSERT_TRUE(renderer().prepare_image(&image));
    EXPECT_EQ(calls("CreateTexture").size(), 1u);
    EXPECT_EQ(renderer().m_textured_images.count(&image), 1u);
}

TEST_F(TextureTest, RemovingAnImageWaitsForTheDisplayLock) {
    start();
    MemoryImage image;
    fill(image, 8, 8, 0xFF000000);
    ASSERT_TRUE(renderer().prepare_image(&image));
    std::atomic<bool> removed{false};
    std::atomic<pid_t> remover_id{0};
    // Declared outside the block so that it can be joined after the guard has given up the lock;
    // joining inside would wait forever for a thread that itself waits for the lock.
    std::thread remover;
    {
        Lumo::CriticalSectionLock guard(display().m_lock);
        remover = std::thread([&] {
            remover_id = lumo_test::current_thread_id();
            image.delete_renderer_data();
            removed = true;
        });
        EXPECT_TRUE(lumo_test::wait_until_blocked(remover_id));
        // Expectations and not assertions: returning early here would destroy a thread that is
        // still joinable, which ends the program.
        EXPECT_FALSE(removed);
    }
    remover.join();
    EXPECT_TRUE(removed);
    EXPECT_EQ(image.m_renderer_data, nullptr);
    EXPECT_TRUE(renderer().m_textured_images.empty());
}

} // namespace
