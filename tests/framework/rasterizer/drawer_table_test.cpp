// The drawer table after start-up, and the dispatch from options and format to an entry.
#include "framework/rasterizer/triangle_drawers.h"

#include "framework/rasterizer/drawers_555.h"
#include "framework/rasterizer/drawers_565.h"
#include "framework/rasterizer/drawers_888.h"
#include "framework/rasterizer/drawers_8888.h"
#include "framework/rasterizer/rasterize_triangle_strip.h"
#include "guarded_buffers.h"
#include "installed_rasterizer.h"
#include "recording_drawers.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>

namespace {

using Lumo::RasterFixedVertex;
using Lumo::TriangleDrawer;
using raster_test::GuardedSurface;
using raster_test::GuardedTexture;

// A triangle over most of a 16 x 16 destination.
const RasterFixedVertex k_triangle[3] = {
    {1 << 16, 1 << 16, 0, 0, 0, 0, 0, 0},
    {15 << 16, 2 << 16, 0, 0, 0, 0, 4 << 16, 0},
    {3 << 16, 14 << 16, 0, 0, 0, 0, 0, 4 << 16},
};

// Every entry as start-up leaves it; a row left empty would name the issue that fills it.
struct Expected {
    // Row i must carry index i; the start-up test checks this before it compares the row's drawer.
    int index;
    TriangleDrawer drawer;
    // Null in all 128 rows below; when set, it is printed as the message of a failed drawer
    // comparison.
    const char* empty_until;
};

// Rows run through four blocks of 32, one a format, and the offset inside a block is a sum of
// option bits: 16 texture, 8 alpha, 4 vertex colour, 2 global colour, 1 bilinear. Row 93 is 64 +
// 16 + 8 + 4 + 1, hence draw_tri_565_tex_alpha_vertex_bilinear. Without the texture bit, bits 8
// and 1 choose nothing, so offsets 4, 5, 12 and 13 repeat one drawer; without bit 4 as well, bit 2
// stops mattering and eight offsets hold the none drawer.
std::vector<Expected> expected_table() {
    // One row a line, so that each family turns on its own lines.
    // clang-format off
    return {
        {0, Lumo::draw_tri_32_none, nullptr},
        {1, Lumo::draw_tri_32_none, nullptr},
        {2, Lumo::draw_tri_32_none, nullptr},
        {3, Lumo::draw_tri_32_none, nullptr},
        {4, Lumo::draw_tri_8888_vertex, nullptr},
        {5, Lumo::draw_tri_8888_vertex, nullptr},
        {6, Lumo::draw_tri_8888_vertex_global, nullptr},
        {7, Lumo::draw_tri_8888_vertex_global, nullptr},
        {8, Lumo::draw_tri_32_none, nullptr},
        {9, Lumo::draw_tri_32_none, nullptr},
        {10, Lumo::draw_tri_32_none, nullptr},
        {11, Lumo::draw_tri_32_none, nullptr},
        {12, Lumo::draw_tri_8888_vertex, nullptr},
        {13, Lumo::draw_tri_8888_vertex, nullptr},
        {14, Lumo::draw_tri_8888_vertex_global, nullptr},
        {15, Lumo::draw_tri_8888_vertex_global, nullptr},
        {16, Lumo::draw_tri_32_tex, nullptr},
        {17, Lumo::draw_tri_32_tex_bilinear, nullptr},
        {18, Lumo::draw_tri_8888_tex_global, nullptr},
        {19, Lumo::draw_tri_8888_tex_global_bilinear, nullptr},
        {20, Lumo::draw_tri_8888_tex_vertex, nullptr},
        {21, Lumo::draw_tri_8888_tex_vertex_bilinear, nullptr},
        {22, Lumo::draw_tri_8888_tex_vertex_global, nullptr},
        {23, Lumo::draw_tri_8888_tex_vertex_global_bilinear, nullptr},
        {24, Lumo::draw_tri_8888_tex_alpha, nullptr},
        {25, Lumo::draw_tri_8888_tex_alpha_bilinear, nullptr},
        {26, Lumo::draw_tri_8888_tex_alpha_global, nullptr},
        {27, Lumo::draw_tri_8888_tex_alpha_global_bilinear, nullptr},
        {28, Lumo::draw_tri_8888_tex_alpha_vertex, nullptr},
        {29, Lumo::draw_tri_8888_tex_alpha_vertex_bilinear, nullptr},
        {30, Lumo::draw_tri_8888_tex_alpha_vertex_global, nullptr},
        {31, Lumo::draw_tri_8888_tex_alpha_vertex_global_bilinear, nullptr},
        {32, Lumo::draw_tri_32_none, nullptr},
        {33, Lumo::draw_tri_32_none, nullptr},
        {34, Lumo::draw_tri_32_none, nullptr},
        {35, Lumo::draw_tri_32_none, nullptr},
        {36, Lumo::draw_tri_888_vertex, nullptr},
        {37, Lumo::draw_tri_888_vertex, nullptr},
        {38, Lumo::draw_tri_888_vertex_global, nullptr},
        {39, Lumo::draw_tri_888_vertex_global, nullptr},
        {40, Lumo::draw_tri_32_none, nullptr},
        {41, Lumo::draw_tri_32_none, nullptr},
        {42, Lumo::draw_tri_32_none, nullptr},
        {43, Lumo::draw_tri_32_none, nullptr},
        {44, Lumo::draw_tri_888_vertex, nullptr},
        {45, Lumo::draw_tri_888_vertex, nullptr},
        {46, Lumo::draw_tri_888_vertex_global, nullptr},
        {47, Lumo::draw_tri_888_vertex_global, nullptr},
        {48, Lumo::draw_tri_32_tex, nullptr},
        {49, Lumo::draw_tri_32_tex_bilinear, nullptr},
        {50, Lumo::draw_tri_888_tex_global, nullptr},
        {51, Lumo::draw_tri_888_tex_global_bilinear, nullptr},
        {52, Lumo::draw_tri_888_tex_vertex, nullptr},
        {53, Lumo::draw_tri_888_tex_vertex_bilinear, nullptr},
        {54, Lumo::draw_tri_888_tex_vertex_global, nullptr},
        {55, Lumo::draw_tri_888_tex_vertex_global_bilinear, nullptr},
        {56, Lumo::draw_tri_888_tex_alpha, nullptr},
        {57, Lumo::draw_tri_888_tex_alpha_bilinear, nullptr},
        {58, Lumo::draw_tri_888_tex_alpha_global, nullptr},
        {59, Lumo::draw_tri_888_tex_alpha_global_bilinear, nullptr},
        {60, Lumo::draw_tri_888_tex_alpha_vertex, nullptr},
        {61, Lumo::draw_tri_888_tex_alpha_vertex_bilinear, nullptr},
        {62, Lumo::draw_tri_888_tex_alpha_vertex_global, nullptr},
        {63, Lumo::draw_tri_888_tex_alpha_vertex_global_bilinear, nullptr},
        {64, Lumo::draw_tri_16_none, nullptr},
        {65, Lumo::draw_tri_16_none, nullptr},
        {66, Lumo::draw_tri_16_none, nullptr},
        {67, Lumo::draw_tri_16_none, nullptr},
        {68, Lumo::draw_tri_565_vertex, nullptr},
        {69, Lumo::draw_tri_565_vertex, nullptr},
        {70, Lumo::draw_tri_565_vertex_global, nullptr},
        {71, Lumo::draw_tri_565_vertex_global, nullptr},
        {72, Lumo::draw_tri_16_none, nullptr},
        {73, Lumo::draw_tri_16_none, nullptr},
        {74, Lumo::draw_tri_16_none, nullptr},
        {75, Lumo::draw_tri_16_none, nullptr},
        {76, Lumo::draw_tri_565_vertex, nullptr},
        {77, Lumo::draw_tri_565_vertex, nullptr},
        {78, Lumo::draw_tri_565_vertex_global, nullptr},
        {79, Lumo::draw_tri_565_vertex_global, nullptr},
        {80, Lumo::draw_tri_565_tex, nullptr},
        {81, Lumo::draw_tri_565_tex_bilinear, nullptr},
        {82, Lumo::draw_tri_565_tex_global, nullptr},
        {83, Lumo::draw_tri_565_tex_global_bilinear, nullptr},
        {84, Lumo::draw_tri_565_tex_vertex, nullptr},
        {85, Lumo::draw_tri_565_tex_vertex_bilinear, nullptr},
        {86, Lumo::draw_tri_565_tex_vertex_global, nullptr},
        {87, Lumo::draw_tri_565_tex_vertex_global_bilinear, nullptr},
        {88, Lumo::draw_tri_565_tex_alpha, nullptr},
        {89, Lumo::draw_tri_565_tex_alpha_bilinear, nullptr},
        {90, Lumo::draw_tri_565_tex_alpha_global, nullptr},
        {91, Lumo::draw_tri_565_tex_alpha_global_bilinear, nullptr},
        {92, Lumo::draw_tri_565_tex_alpha_vertex, nullptr},
        {93, Lumo::draw_tri_565_tex_alpha_vertex_bilinear, nullptr},
        {94, Lumo::draw_tri_565_tex_alpha_vertex_global, nullptr},
        {95, Lumo::draw_tri_565_tex_alpha_vertex_global_bilinear, nullptr},
        {96, Lumo::draw_tri_16_none, nullptr},
        {97, Lumo::draw_tri_16_none, nullptr},
        {98, Lumo::draw_tri_16_none, nullptr},
        {99, Lumo::draw_tri_16_none, nullptr},
        {100, Lumo::draw_tri_555_vertex, nullptr},
        {101, Lumo::draw_tri_555_vertex, nullptr},
        {102, Lumo::draw_tri_555_vertex_global, nullptr},
        {103, Lumo::draw_tri_555_vertex_global, nullptr},
        {104, Lumo::draw_tri_16_none, nullptr},
        {105, Lumo::draw_tri_16_none, nullptr},
        {106, Lumo::draw_tri_16_none, nullptr},
        {107, Lumo::draw_tri_16_none, nullptr},
        {108, Lumo::draw_tri_555_vertex, nullptr},
        {109, Lumo::draw_tri_555_vertex, nullptr},
        {110, Lumo::draw_tri_555_vertex_global, nullptr},
        {111, Lumo::draw_tri_555_vertex_global, nullptr},
        {112, Lumo::draw_tri_555_tex, nullptr},
        {113, Lumo::draw_tri_555_tex_bilinear, nullptr},
        {114, Lumo::draw_tri_555_tex_global, nullptr},
        {115, Lumo::draw_tri_555_tex_global_bilinear, nullptr},
        {116, Lumo::draw_tri_555_tex_vertex, nullptr},
        {117, Lumo::draw_tri_555_tex_vertex_bilinear, nullptr},
        {118, Lumo::draw_tri_555_tex_vertex_global, nullptr},
        {119, Lumo::draw_tri_555_tex_vertex_global_bilinear, nullptr},
        {120, Lumo::draw_tri_555_tex_alpha, nullptr},
        {121, Lumo::draw_tri_555_tex_alpha_bilinear, nullptr},
        {122, Lumo::draw_tri_555_tex_alpha_global, nullptr},
        {123, Lumo::draw_tri_555_tex_alpha_global_bilinear, nullptr},
        {124, Lumo::draw_tri_555_tex_alpha_vertex, nullptr},
        {125, Lumo::draw_tri_555_tex_alpha_vertex_bilinear, nullptr},
        {126, Lumo::draw_tri_555_tex_alpha_vertex_global, nullptr},
        {127, Lumo::draw_tri_555_tex_alpha_vertex_global_bilinear, nullptr},
    };
    // clang-format on
}

// GoogleTest builds a new fixture for each test, so each body starts with a freshly constructed
// InstalledRasterizer, while the table read here, Lumo::triangle_drawers, is one global that the
// tests share.
class DrawerTableTest : public ::testing::Test {
protected:
    // Copies the pointer out of its slot with load(), so the tests compare plain function
    // pointers.
    static TriangleDrawer entry(int index) { return Lumo::triangle_drawers[index].load(); }

    // Has to leave the table filled by the end of its constructor: the start-up test reads the
    // entries before it calls init_triangle_drawers itself.
    raster_test::InstalledRasterizer m_rasterizer;
};

// Compares the global table with expected_table() slot by slot, then runs the fill again over the
// filled table and expects no slot to differ.
TEST_F(DrawerTableTest, StartUpFillsEveryEntryWhoseDrawerExists) {
    const std::vector<Expected> rows = expected_table();
    // An ASSERT, since the loop indexes rows[i] up to 127 and would read past the end of a shorter
    // vector.
    ASSERT_EQ(rows.size(), 128u);
    for (int i = 0; i < 128; ++i) {
        SCOPED_TRACE(i);
        // Catches misplaced rows: exchanging rows 4 and 6 keeps the size at 128 but puts index 6
        // at position 4. Stopping here points at the row instead of blaming a drawer.
        ASSERT_EQ(rows[i].index, i);
        EXPECT_EQ(entry(i), rows[i].drawer) << (rows[i].empty_until ? rows[i].empty_until : "");
        // All four families are in: an empty entry would draw nothing without a word.
        EXPECT_NE(entry(i), nullptr);
    }
    // Filling again writes the same.
    std::array<TriangleDrawer, 128> first{};
    // The pointers are copied out before the second fill, since that fill writes into the same
    // slots and would leave nothing to compare with.
    for (int i = 0; i < 128; ++i)
        first[i] = entry(i);
    Lumo::init_triangle_drawers();
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(entry(i), first[i]) << i;
}

// Formats of equal pixel size share some drawers: the 32-bit blocks at 0 and 32 have the plain and
// bilinear texture copies and the none drawer in common, the 16-bit blocks at 64 and 96 only their
// none drawer.
TEST_F(DrawerTableTest, SharedEntriesHoldOneDrawer) {
    EXPECT_EQ(entry(16), Lumo::draw_tri_32_tex);
    EXPECT_EQ(entry(48), Lumo::draw_tri_32_tex);
    EXPECT_EQ(entry(17), entry(49));
    EXPECT_EQ(entry(64), entry(96));
    EXPECT_NE(entry(0), entry(64));
    // Collects the eight offsets that have neither bit 16 nor bit 4 into a set, so a size of one
    // proves that they hold the same pointer.
    for (int block : {0x00, 0x20, 0x40, 0x60}) {
        std::set<TriangleDrawer> none;
        for (int i : {0, 1, 2, 3, 8, 9, 10, 11})
            none.insert(entry(block + i));
        EXPECT_EQ(none.size(), 1u) << block;
        EXPECT_NE(*none.begin(), nullptr) << block;
        // The 32-bit blocks are held against entry 0 and the 16-bit ones against entry 64; for
        // block 0x60 this compares entry 96 with entry 64.
        EXPECT_EQ(*none.begin(), entry(block < 0x40 ? 0 : 64)) << block;
    }
    // Sharing runs across formats, not across the bilinear bit once a texture is in use.
    EXPECT_NE(entry(16), entry(17));
}

// Checks the index in three steps: the format's block alone, the option bits alone, then a full
// dispatch in which recording drawers report the entry reached.
TEST_F(DrawerTableTest, TheIndexIsTheOptionBitsInTheFormatsBlock) {
    // 0 and 0x1234 match none of the four formats and land in block 0 beside 0x8888, so an unknown
    // format selects the 8888 drawers.
    const struct {
        std::int32_t format;
        int block;
    } formats[] = {{0x8888, 0x00}, {0, 0x00},     {0x1234, 0x00},
                   {0x888, 0x20},  {0x565, 0x40}, {0x555, 0x60}};
    for (const auto& f : formats) {
        EXPECT_EQ(Lumo::triangle_format_block(f.format), f.block) << std::hex << f.format;
        EXPECT_EQ(Lumo::triangle_drawer_index(false, false, false, false, f.format, false),
                  f.block);
    }
    // 16 + 8 + 4 + 1 = 29 in the 565 block at 64 gives 93; the fourth argument, worth 2, is the
    // one left off.
    EXPECT_EQ(Lumo::triangle_drawer_index(true, true, true, false, 0x565, true), 93);
    // Turns on one option at a time, so that swapped arguments would show. With bit = 3 only the
    // second argument is true and the index must be 8; bit 0 is the last argument, after the
    // format.
    for (int bit = 0; bit < 5; ++bit) {
        const auto on = [bit](int b) { return bit == b; };
        EXPECT_EQ(Lumo::triangle_drawer_index(on(4), on(3), on(2), on(1), 0x8888, on(0)), 1 << bit);
    }
    // Through the table, each call reaching the entry of its index.
    raster_test::RecordingDrawers drawers;
    const Lumo::RasterTexture texture;
    const Lumo::RasterColor color;
    // Only sixteen bytes, while the triangle reaches down towards row 14 at a pitch of 64: the
    // buffer serves as an address to recognise, so the table must hold the recorders when the call
    // below is made.
    std::uint32_t bits[4];
    for (const auto& f : formats) {
        // Otherwise calls from earlier formats would stay in the list, and the count of one would
        // fail from the second format on.
        drawers.clear();
        // Texture, global colour and bilinear are on, 16 + 2 + 1 = 0x13, so format 0x565 must
        // reach entry 0x40 + 0x13 = 83.
        Lumo::rasterize_triangle(true, false, false, true, k_triangle, bits, 64, &texture, &color,
                                 f.format, true);
        ASSERT_EQ(drawers.calls().size(), 1u);
        EXPECT_EQ(drawers.calls()[0].index, f.block + 0x13) << std::hex << f.format;
        // Records and destination are compared by address: the dispatch hands on the caller's
        // pointers and makes no copy of the triangle.
        EXPECT_EQ(drawers.calls()[0].records, k_triangle);
        EXPECT_EQ(drawers.calls()[0].dest, bits);
        EXPECT_EQ(drawers.calls()[0].pitch, 64);
    }
}

// dispatch_triangle takes the table as an argument, so the test works on one of its own and leaves
// the global one alone. A null entry has to be skipped, not called.
TEST_F(DrawerTableTest, AnEmptyTableDrawsNothing) {
    GuardedTexture texture(4, 4);
    texture.fill(0xFF00FF00);
    const Lumo::RasterColor color;
    Lumo::TriangleDrawerTable local{};
    GuardedSurface surface(Lumo::k_format_8888, 16, 16);
    Lumo::dispatch_triangle(local, true, false, false, false, k_triangle, surface.dest(),
                            surface.pitch(), &texture.record(), &color, 0x8888, false);
    EXPECT_EQ(surface.pixels(), std::vector<std::uint32_t>(256, 0));
    // The same table with the copy in it draws.
    local[16].store(Lumo::draw_tri_32_tex);
    // Only the texture option is set, so the index is 16, the one slot that has been filled.
    Lumo::dispatch_triangle(local, true, false, false, false, k_triangle, surface.dest(),
                            surface.pitch(), &texture.record(), &color, 0x8888, false);
    // (2, 2) lies inside k_triangle: the left edge crosses row 2 near x = 1.15 and the top edge
    // crosses column 2 near y = 1.07. The texture has one colour throughout, so the expected value
    // does not depend on which texel is read.
    EXPECT_EQ(surface.pixel(2, 2), 0xFF00FF00u);
    EXPECT_EQ(surface.damage(), "");
}

// The destination is filled with random pixels first, since on a cleared surface a drawer that
// wrote zeros would pass unnoticed. The fixed seed makes a failure repeatable.
TEST_F(DrawerTableTest, TheDrawersWithoutTextureOrVertexColourWriteNothing) {
    std::mt19937 random(57);
    GuardedTexture texture(4, 4);
    texture.fill(0xFFFFFFFF);
    for (std::int32_t format : {0x8888, 0x888, 0x565, 0x555}) {
        GuardedSurface surface(format, 16, 16, 3);
        surface.fill_random(random);
        const std::vector<std::uint32_t> before = surface.pixels();
        // The eight values with bits 16 and 4 clear, split back into arguments below: 10 is 8 + 2,
        // so alpha and global colour are on while texture and vertex colour stay false.
        for (int options : {0, 1, 2, 3, 8, 9, 10, 11}) {
            const Lumo::RasterColor color{static_cast<std::int32_t>(random() & 0xFF),
                                          static_cast<std::int32_t>(random() & 0xFF), 0, 255};
            Lumo::rasterize_triangle(false, options & 8, false, options & 2, k_triangle,
                                     surface.dest(), surface.pitch(), &texture.record(), &color,
                                     format, options & 1);
        }
        // Compared once a format, after all eight calls, against the copy taken before the first
        // of them.
        EXPECT_EQ(surface.pixels(), before) << std::hex << format;
        EXPECT_EQ(surface.damage(), "");
    }
    // Entry 98 is 0x60 + 2, the 555 block with only global colour on.
    EXPECT_EQ(entry(98), Lumo::draw_tri_16_none);
}

} // namespace
