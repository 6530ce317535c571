// One mask over a 100 by 80 picture: compacting to the painted box and expanding back, its
// stream form, painting, the cut-out and the junction point of its presentation, and masks
// without a picture or with damaged stored sizes.
#include "Core/core_fixture.h"
#include "lumo/picture.h"

#include "Core/objdata/MaskData.h"
#include "Core/objdata/ObjsDataReader.h"
#include "framework/graphics/images/MemoryImage.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "zorva/factory/Factory.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

using core_test::ReaderTest;
using zorva::BasicStrDup;
using zorva::game::core::MaskData;
using zorva::game::core::ObjsDataReader;
using zorva::io::MemBuf;
using zorva::testing::Bytes;
using Cells = std::vector<std::uint8_t>;
using PointF = zorva::math::Point2<float>;
using PointI = zorva::math::Point2<int>;
using Size = zorva::math::Dimensions2<int>;

// A picture whose pixel (x, y) has red x, green y and blue 7, fully opaque.
std::shared_ptr<Lumo::MemoryImage> picture(int width, int height) {
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[x + y * width] =
                0xFF000000u | (std::uint32_t(x) << 16) | (std::uint32_t(y) << 8) | 7u;
    image->bits_changed();
    return image;
}

std::string written(const MaskData& mask) {
    MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        mask.write(out);
    }
    return zorva::testing::contents(buffer);
}

// The stream form by hand: version, name, anchor, image position, cells, offset, size.
std::string mask_bytes(const std::string& name, const Cells& cells, PointI offset, Size size,
                       std::int32_t count) {
    std::string bytes(1, '\0');
    bytes += Bytes().name(name).str();
    for (float value : {50.0f, 60.0f, 5.0f, 6.0f}) {
        char raw[4];
        std::memcpy(raw, &value, 4);
        bytes.append(raw, 4);
    }
    bytes += Bytes().u32(static_cast<std::uint32_t>(count)).str();
    bytes.append(cells.begin(), cells.end());
    bytes += Bytes()
                 .u32(static_cast<std::uint32_t>(offset.x))
                 .u32(static_cast<std::uint32_t>(offset.y))
                 .u32(static_cast<std::uint32_t>(size.width))
                 .u32(static_cast<std::uint32_t>(size.height))
                 .str();
    return bytes;
}

class MaskDataTest : public ReaderTest {
protected:
    // A mask "m" over a 100 by 80 picture, expanded with one cell set, installed in m_reader.
    std::shared_ptr<MaskData> installed_mask(int x, int y, std::uint8_t value = 200) {
        auto mask = std::make_shared<MaskData>("m", PointF(50, 60), picture(100, 80), PointF(5, 6));
        mask->install(m_reader);
        mask->expand();
        mask->paint(m_reader.objs_data_manager(), x + 5, y + 6, value, 0);
        return mask;
    }
    std::shared_ptr<zorva::game::logic::PresentationData> presentation() {
        return m_reader.objs_data_manager().presentation_data(BasicStrDup("m"));
    }

    ObjsDataReader m_reader;
};

TEST_F(MaskDataTest, AllZeroCellsCompactToNothingWithTheOffsetMovedByTheWholePicture) {
    auto mask = installed_mask(0, 0, 0);
    EXPECT_EQ(mask->alphas().size(), 8000u);
    mask->compact();
    EXPECT_EQ(mask->size(), (Size{0, 0}));
    EXPECT_EQ(mask->offset(), (PointI(100, 80)));
    EXPECT_TRUE(mask->alphas().empty());
}

TEST_F(MaskDataTest, OneCellCompactsToItsBoxAndExpandsBack) {
    auto mask = installed_mask(10, 20);
    mask->compact();
    EXPECT_EQ(mask->size(), (Size{1, 1}));
    EXPECT_EQ(mask->offset(), (PointI(10, 20)));
    EXPECT_EQ(mask->alphas(), Cells{200});
    // The cut-out is the picture's pixel with the cell as alpha.
    ASSERT_TRUE(mask->cut_image());
    EXPECT_EQ(mask->cut_image()->get_width(), 1);
    // Drawing an opaque pixel may lose a step of each channel.
    const std::uint32_t pixel = mask->cut_image()->GetBits()[0];
    EXPECT_EQ(pixel >> 24, 200u);
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(int((pixel >> shift) & 0xFF), int((0x0A1407u >> shift) & 0xFF), 1) << shift;
    // Drawn with its junction point at the anchor, the cut-out covers the masked cell.
    EXPECT_EQ(presentation()->junction_point, (PointF(35, 34)));

    mask->expand();
    ASSERT_EQ(mask->alphas().size(), 8000u);
    EXPECT_EQ(mask->size(), (Size{100, 80}));
    EXPECT_EQ(mask->offset(), (PointI(0, 0)));
    for (std::size_t i = 0; i < mask->alphas().size(); ++i)
        ASSERT_EQ(mask->alphas()[i], i == 2010 ? 200 : 0) << i;
    EXPECT_EQ(presentation()->junction_point, (PointF(45, 54)));
}

TEST_F(MaskDataTest, WritingCompactsFirstSoTwoWritesGiveTheSameBytes) {
    auto mask = installed_mask(10, 20);
    const std::string first = written(*mask);
    EXPECT_EQ(mask->size(), (Size{1, 1}));
    EXPECT_EQ(written(*mask), first);
    EXPECT_EQ(first, mask_bytes("m", {200}, {10, 20}, {1, 1}, 1));

    // Read back, and the -2 escape before the real count.
    for (std::int32_t count : {1, -2}) {
        SCOPED_TRACE(count);
        std::string bytes = mask_bytes("m", {200}, {10, 20}, {1, 1}, count);
        if (count == -2)
            bytes.insert(bytes.begin() + 1 + 4 + 1 + 16 + 4, {1, 0, 0, 0});
        MemBuf buffer;
        zorva::testing::fill(buffer, bytes);
        zorva::io::IStream in(&buffer);
        MaskData read;
        read.read(in);
        EXPECT_TRUE(in.good());
        EXPECT_EQ(read.name(), "m");
        EXPECT_EQ(read.anchor(), (PointF(50, 60)));
        EXPECT_EQ(read.image_pos(), (PointF(5, 6)));
        EXPECT_EQ(read.alphas(), Cells{200});
        EXPECT_EQ(read.offset(), (PointI(10, 20)));
        EXPECT_EQ(read.size(), (Size{1, 1}));
    }
}

TEST_F(MaskDataTest, PaintingRaisesOrLowersOneCellAndGrowsThePaintedBox) {
    auto mask = installed_mask(10, 20);
    EXPECT_EQ(presentation()->painted_cells_box, (zorva::math::Box2<int>(10, 20, 11, 21)));
    const Cells before = mask->alphas();
    // Values that would not move a cell the mode's way, points off the picture, other modes.
    mask->paint(m_reader.objs_data_manager(), 15, 26, 0, 0);
    mask->paint(m_reader.objs_data_manager(), 15, 26, 255, 1);
    mask->paint(m_reader.objs_data_manager(), 4, 26, 255, 0);
    mask->paint(m_reader.objs_data_manager(), 105, 26, 255, 0);
    mask->paint(m_reader.objs_data_manager(), 15, 86, 255, 0);
    mask->paint(m_reader.objs_data_manager(), 15, 26, 255, 2);
    EXPECT_EQ(mask->alphas(), before);
    EXPECT_EQ(presentation()->painted_cells_box, (zorva::math::Box2<int>(10, 20, 11, 21)));

    mask->paint(m_reader.objs_data_manager(), 35, 8, 90, 0);
    EXPECT_EQ(mask->alphas()[30 + 2 * 100], 90);
    EXPECT_EQ(mask->cut_image()->GetBits()[30 + 2 * 100] >> 24, 90u);
    EXPECT_EQ(presentation()->painted_cells_box, (zorva::math::Box2<int>(10, 2, 31, 21)));
    mask->paint(m_reader.objs_data_manager(), 35, 8, 40, 1);
    EXPECT_EQ(mask->alphas()[30 + 2 * 100], 40);
}

TEST_F(MaskDataTest, InstallRegistersAnObjectAndAPresentationUnderItsName) {
    auto mask = installed_mask(10, 20);
    const auto manager = m_reader.objs_data_manager();
    const auto obj = manager.obj_data(BasicStrDup("m"));
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->kind, zorva::game::logic::ObjDataKind::static_obj);
    ASSERT_EQ(obj->states.size(), 1u);
    EXPECT_EQ(obj->states[0].presentation_name, BasicStrDup("m"));
    EXPECT_EQ(presentation()->file_name, "m");
    // A second install replaces both records.
    mask->install(m_reader);
    EXPECT_NE(manager.obj_data(BasicStrDup("m")), obj);
}

TEST_F(MaskDataTest, TheCopySharesThePicturesAndCopiesTheCells) {
    auto mask = installed_mask(10, 20);
    MaskData copy(*mask);
    EXPECT_EQ(copy.image(), mask->image());
    EXPECT_EQ(copy.cut_image(), mask->cut_image());
    EXPECT_EQ(copy.alphas(), mask->alphas());
    EXPECT_NE(copy.alphas().data(), mask->alphas().data());
    EXPECT_EQ(copy.reader(), &m_reader);
}

// A painted disc with a soft rim over a chequered picture: the cut-out is the disc's box, the
// picture's pixels inside the disc, clear outside.
TEST_F(MaskDataTest, TheCutOutShowsThePaintedRegion) {
    auto image = std::make_shared<Lumo::MemoryImage>();
    lumo_test::fill_chequer(*image, 100, 80, 8, 0xFFD02020u, 0xFF2040D0u);
    MaskData mask("disc", PointF(0, 0), image, PointF(0, 0));
    mask.install(m_reader);
    mask.expand();
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            const double d = std::hypot(x - 50.0, y - 40.0);
            if (d < 20)
                mask.paint(m_reader.objs_data_manager(), x, y,
                           static_cast<std::uint8_t>(d < 15 ? 255 : 255 * (20 - d) / 5), 0);
        }
    mask.compact();
    EXPECT_EQ(mask.offset(), (PointI(31, 21)));
    EXPECT_EQ(mask.size(), (zorva::math::Dimensions2<int>{39, 39}));
    Lumo::MemoryImage& cut = *mask.cut_image();
    ASSERT_TRUE(lumo_test::write_picture("mask_cut_out.png", cut));
    const std::uint32_t* bits = cut.GetBits();
    // The centre is the picture's own colour, fully opaque; the box's corner is clear.
    EXPECT_PRED3(lumo_test::near_pixel, bits[19 + 19 * 39], image->GetBits()[50 + 40 * 100], 1);
    EXPECT_EQ(bits[0] >> 24, 0u);
    EXPECT_EQ(bits[19 + 19 * 39] >> 24, 255u);
}

// A mask read from the file has no picture and, until it is installed, no reader: nothing may
// reach either.
TEST_F(MaskDataTest, AMaskWithoutPictureOrReaderIsHandledSafely) {
    MemBuf buffer;
    zorva::testing::fill(buffer, mask_bytes("m", {1, 2, 3, 4}, {10, 20}, {2, 2}, 4));
    zorva::io::IStream in(&buffer);
    auto mask = std::make_shared<MaskData>();
    mask->read(in);
    mask->compact();
    EXPECT_TRUE(logged("EXPECT: "));
    mask->install(m_reader);
    mask->compact();
    EXPECT_FALSE(mask->cut_image());
    EXPECT_EQ(mask->size(), (Size{2, 2}));
    mask->expand();
    mask->paint(m_reader.objs_data_manager(), 15, 26, 255, 0);
    EXPECT_EQ(mask->alphas(), (Cells{1, 2, 3, 4}));
    EXPECT_EQ(written(*mask), mask_bytes("m", {1, 2, 3, 4}, {10, 20}, {2, 2}, 4));
    // The editor gives the picture; then the mask expands.
    mask->set_image(picture(100, 80));
    mask->expand();
    EXPECT_EQ(mask->alphas()[10 + 20 * 100], 1);
    EXPECT_EQ(mask->alphas()[11 + 21 * 100], 4);
}

TEST_F(MaskDataTest, StoredSizesThatDoNotFitTheCellsFailTheStream) {
    struct Case {
        const char* what;
        Cells cells;
        Size size;
        std::int32_t count;
    };
    const Case cases[] = {
        {"2x2 with 3 cells", {1, 2, 3}, {2, 2}, 3},
        {"negative size", {1, 2, 3, 4}, {-2, -2}, 4},
        {"negative count", {}, {0, 0}, -5},
        {"count beyond the data", {1}, {1, 1}, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemBuf buffer;
        zorva::testing::fill(buffer, mask_bytes("bad", c.cells, {0, 0}, c.size, c.count));
        zorva::io::IStream in(&buffer);
        in.exceptions(0);
        MaskData mask;
        mask.read(in);
        EXPECT_TRUE(in.fail());
        EXPECT_TRUE(mask.alphas().empty());
        mask.set_image(picture(4, 4));
        mask.install(m_reader);
        mask.expand();
        mask.compact();
    }
}

// An offset beyond the picture: the cells that land outside it are dropped by expand.
TEST_F(MaskDataTest, CellsOutsideThePictureAreDroppedOnExpand) {
    struct Case {
        PointI offset;
        long kept; // cells of the expanded mask that are set
    };
    for (const Case& c : {Case{{99, 500}, 0}, Case{{99, 79}, 1}, Case{{-1, -1}, 1}}) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ";" << c.offset.y);
        MemBuf buffer;
        zorva::testing::fill(buffer, mask_bytes("m", {9, 8, 7, 6}, c.offset, {2, 2}, 4));
        zorva::io::IStream in(&buffer);
        MaskData mask;
        mask.read(in);
        mask.set_image(picture(100, 80));
        mask.install(m_reader);
        ASSERT_TRUE(mask.cut_image());
        mask.expand();
        ASSERT_EQ(mask.alphas().size(), 8000u);
        EXPECT_EQ(mask.offset(), (PointI(0, 0)));
        EXPECT_EQ(8000 - std::count(mask.alphas().begin(), mask.alphas().end(), 0), c.kept);
    }
}

} // namespace
