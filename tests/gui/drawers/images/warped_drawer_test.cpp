// The picture laid onto its quad, and the mesh that lays it: the loaded picture itself for an
// upright rectangle of its own size, a new picture for a turned or distorted quad (the turned
// rectangle's area kept, a trapezium's rows narrowing), the piece limits, animated pictures never
// distorted, a failed path never loaded again (from two threads at once as well), a quad too large
// to copy drawing nothing, and a presentation without rows drawn as one row.
#include "gui/drawers/image_drawer_fixture.h"
#include "gui/drawers/images/textured_quads.h"

#include "framework/graphics/drawing/Graphics.h"
#include "gui/drawers/PrecomputeData.h"
#include "gui/drawers/presentation_functions.h"
#include "lumo/picture.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Point = zorva::math::Point2<float>;
using gui::PerspectiveDrawer;

// The start of the line logged when a distorted copy is built, with the presentation's id
// following it. Finding none shows that the loaded picture was used as it is.
constexpr const char* k_distorted_line = "PerspectiveDrawer: presentation_id = ";

// A pixel counts from half opacity up, so the blended pixels along a slanted edge roughly balance
// out and the count stays close to the quad's area.
int opaque_pixels_(Lumo::MemoryImage& image) {
    int count = 0;
    const std::uint32_t* bits = image.GetBits();
    // The size is multiplied in 64 bits, so a large picture cannot overflow int.
    for (std::int64_t i = 0; i < std::int64_t{image.get_width()} * image.get_height(); ++i)
        count += (bits[i] >> 24) >= 128;
    return count;
}

// The opaque run of row y: its first and last columns, (-1, -1) when there is none.
std::pair<int, int> opaque_run_(Lumo::MemoryImage& image, int y) {
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.get_width(); ++x)
        if ((image.GetBits()[static_cast<std::size_t>(y * image.get_width() + x)] >> 24) >= 128) {
            // The first column is set once while the last keeps moving, so a gap inside the row
            // would count as part of the run.
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

// The parameters of a picture of that size with its anchor at the junction point.
logic::ShapeQuad own_rect_(float width, float height, Point junction) {
    logic::ShapeQuad params;
    // The anchor is given as a fraction of the size: a junction of 30 in a width of 60 becomes
    // 0.5. Width and height must not be zero.
    params.set_rect({width, height, junction.x / width, junction.y / height});
    return params;
}

// Free corners for a picture of that size anchored at its corner.
logic::ShapeQuad free_quad_(float width, float height, Point a, Point b, Point c, Point d) {
    logic::ShapeQuad params;
    params.set_rect({width, height, 0, 0});
    // Assigned after set_rect so that these corners replace the rectangle's. They run from the top
    // left to the top right, the bottom right and the bottom left.
    params.m_corners = {a, b, c, d};
    return params;
}

using PerspectiveDrawerTest = gui_test::ImageDrawerTest;

TEST_F(PerspectiveDrawerTest, AnUprightRectangleOfThePicturesSizeDrawsThePictureItself) {
    const auto picture = solid("persp_own", 60, 40);
    zorva::testing::LogCapture log;
    const auto cache = PerspectiveDrawer::build(*presentation("persp_own", 1, {30, 20}),
                                                own_rect_(60, 40, {30, 20}), &m_cache);
    ASSERT_TRUE(cache);
    // The very same object is expected, not an equal one: with nothing to distort, the loaded
    // picture is shared.
    EXPECT_EQ(cache->image, picture) << "no copy";
    EXPECT_EQ(cache->offset, Point(30, 20));
    EXPECT_EQ(log.count(k_distorted_line), 0u) << log.text();
}

TEST_F(PerspectiveDrawerTest, ATurnedRectangleIsANewPictureOfTheSameArea) {
    const auto picture = solid("persp_turn", 120, 60);
    logic::ShapeQuad params = own_rect_(120, 60, {60, 30});
    ASSERT_TRUE(params.set_angle(0.3f));
    zorva::testing::LogCapture log;
    const auto cache =
        PerspectiveDrawer::build(*presentation("persp_turn", 1, {60, 30}), params, &m_cache);
    ASSERT_TRUE(cache);
    EXPECT_NE(cache->image, picture);
    EXPECT_EQ(log.count(std::string(k_distorted_line) + "persp_turn"), 1u) << log.text();
    auto* turned = dynamic_cast<Lumo::MemoryImage*>(cache->image.get());
    ASSERT_TRUE(turned);
    ASSERT_TRUE(lumo_test::write_picture("quad_turned.png", *turned));
    // Turning keeps the area at 7200; the 2 percent, 144 pixels, leaves room for the pixels the
    // slanted edges cut through.
    EXPECT_NEAR(opaque_pixels_(*turned), 120 * 60, 120 * 60 * 0.02);
    // The box of a rectangle turned by 0.3: |w cos| + |h sin| by |h cos| + |w sin|.
    EXPECT_NEAR(turned->get_width(), 120 * std::cos(0.3) + 60 * std::sin(0.3), 1.5);
    // With 0.3 the box comes to about 132.4 by 92.8, and the tolerance of 1.5 covers rounding to
    // whole pixels.
    EXPECT_NEAR(turned->get_height(), 60 * std::cos(0.3) + 120 * std::sin(0.3), 1.5);
    // The junction point, the picture's middle, lands in the copy's middle.
    EXPECT_NEAR(cache->offset.x, turned->get_width() / 2.0f, 1.0f);
    EXPECT_NEAR(cache->offset.y, turned->get_height() / 2.0f, 1.0f);
}

TEST_F(PerspectiveDrawerTest, ATrapeziumNarrowsItsRowsTowardItsShortEdge) {
    solid("persp_trapezium", 100, 100);
    const auto cache = PerspectiveDrawer::build(
        *presentation("persp_trapezium"),
        free_quad_(100, 100, {30, 0}, {70, 0}, {100, 100}, {0, 100}), &m_cache);
    ASSERT_TRUE(cache);
    auto* drawn = dynamic_cast<Lumo::MemoryImage*>(cache->image.get());
    ASSERT_TRUE(drawn);
    ASSERT_TRUE(lumo_test::write_picture("quad_trapezium.png", *drawn));
    // The corners span 0 to 100 and the copy has room for both end columns and rows, hence 101.
    EXPECT_EQ(drawn->get_width(), 101);
    EXPECT_EQ(drawn->get_height(), 101);
    int previous = 0;
    for (const int y : {5, 30, 55, 80, 95}) {
        const auto [first, last] = opaque_run_(*drawn, y);
        SCOPED_TRACE(y);
        ASSERT_GE(first, 0);
        // Both ends count, hence the one added. Row 30, for example, should be 40 + 60 * 30 / 100
        // = 58 pixels wide, give or take 3.
        const int width = last - first + 1;
        // The edges run from 40 wide at the top to 100 at the bottom.
        EXPECT_NEAR(width, 40 + 60 * y / 100, 3);
        EXPECT_GT(width, previous);
        previous = width;
    }
}

TEST_F(PerspectiveDrawerTest, SmallQuadsAreOnePieceAndASliverStopsAt512Pieces) {
    Lumo::MemoryImage texture;
    texture.Create(32, 32);
    for (std::int64_t i = 0; i < 32 * 32; ++i)
        texture.GetBits()[i] = 0xFF808080u;
    const auto textured = gui_test::textured_quad;
    const Lumo::Rect whole(0, 0, 32, 32);
    // The longest edge is just over 18 pixels, short enough for the quad to stay whole.
    const gui::PerspectiveMesh small(&texture, whole, textured({0, 0}, {18, 2}, {15, 17}, {1, 14}),
                                     0.0f);
    EXPECT_EQ(small.piece_count(), 1u);

    // An edge of 4000 pixels asks for far more cuts than are allowed, so the limit on pieces ends
    // the subdivision here, and the cuts tried on the way have a limit of their own.
    const gui::PerspectiveMesh sliver(&texture, whole,
                                      textured({0, 0}, {4000, 0}, {4000, 50}, {0, 60}), 0.0f);
    EXPECT_EQ(sliver.piece_count(), gui::PerspectiveMesh::k_max_pieces);
    EXPECT_LE(sliver.cut_evaluations(), gui::PerspectiveMesh::k_max_cut_evaluations);
    Lumo::MemoryImage target;
    target.Create(4001, 61);
    Lumo::Graphics g(&target);
    sliver.draw(g, {0, 0});
    ASSERT_TRUE(lumo_test::write_picture("quad_sliver.png", target));
    // The sides are 50 and 60 high, so the area is 4000 * 55 = 220000. Reaching the limit may
    // leave the pieces coarse but must not leave holes.
    EXPECT_NEAR(opaque_pixels_(target), 4000 * 55, 4000 * 55 * 0.02) << "still drawn whole";
}

TEST_F(PerspectiveDrawerTest, AnAnimatedPictureIsNeverDistortedOnlyItsOffsetScaled) {
    const auto frames = strip("persp_frames", 20, 10, 3);
    // Corners, scale and angle are all set to show which of them count for a strip: only the scale
    // does, taking the offset from (10, 4) to (20, 8).
    logic::ShapeQuad params = free_quad_(20, 10, {0, 0}, {50, 5}, {45, 40}, {2, 30});
    params.m_scale = 2.0f;
    params.m_angle = 0.5f;
    const auto cache =
        PerspectiveDrawer::build(*presentation("persp_frames", 3, {10, 4}), params, &m_cache);
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->image, frames);
    EXPECT_EQ(cache->offset, Point(20, 8));
    EXPECT_EQ(cache->frames->frame_count(), 3u);
}

TEST_F(PerspectiveDrawerTest, APathThatFailedIsNotLoadedAgainEvenOnceTheFileIsThere) {
    const auto missing = presentation("persp_missing");
    const std::string path = gui::presentation_image_path(*missing);
    EXPECT_FALSE(PerspectiveDrawer::build(*missing, {}, &m_cache));
    // The record of failed paths belongs to no cache and outlives the one that failed, so a test
    // that expects a picture to load must not reuse the name of a missing one.
    EXPECT_TRUE(PerspectiveDrawer::is_unloadable(path));

    zorva::game::lib::ImagesCache later;
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(8, 8);
    image->m_file_path = path;
    // The picture can now be found under exactly the path that failed, so a build that looked it
    // up again would succeed.
    later.add_image(image);
    EXPECT_FALSE(PerspectiveDrawer::build(*missing, {}, &later)) << "not asked again";
    zorva::game::lib::ImagesCache fresh;
    EXPECT_FALSE(PerspectiveDrawer::build(*missing, {}, &fresh));
    EXPECT_FALSE(fresh.contains_image(path)) << "the cache was never asked for it";
    later.clear();
}

TEST_F(PerspectiveDrawerTest, TwoThreadsFailingOnOnePathLeaveItUnloadable) {
    const auto missing = presentation("persp_missing_threads");
    // Each thread has a cache of its own, so what they share in the build is the presentation,
    // which they only read, and the record of failed paths.
    zorva::game::lib::ImagesCache first_cache;
    zorva::game::lib::ImagesCache second_cache;
    std::thread first([&] {
        for (int i = 0; i < 20; ++i)
            (void)PerspectiveDrawer::build(*missing, {}, &first_cache);
    });
    std::thread second([&] {
        for (int i = 0; i < 20; ++i)
            (void)PerspectiveDrawer::build(*missing, {}, &second_cache);
    });
    // Both threads must end before the record is read and before the caches they refer to go out
    // of scope.
    first.join();
    second.join();
    EXPECT_TRUE(PerspectiveDrawer::is_unloadable(gui::presentation_image_path(*missing)));
}

TEST_F(PerspectiveDrawerTest, AQuadTooLargeToCopyDrawsNothingAndLogsOnce) {
    solid("persp_huge", 40, 40);
    const auto shown = presentation("persp_huge");
    const logic::ShapeQuad huge = free_quad_(40, 40, {0, 0}, {100000, 0}, {100000, 40}, {0, 30});
    zorva::testing::LogCapture log;
    EXPECT_FALSE(PerspectiveDrawer::build(*shown, huge, &m_cache));
    // The same quad is refused again but the log stays at one line, so a drawer that retries does
    // not flood it.
    EXPECT_FALSE(PerspectiveDrawer::build(*shown, huge, &m_cache));
    EXPECT_EQ(log.count("presentation_id = persp_huge"), 1u) << log.text();
    logic::ShapeQuad not_finite = huge;
    // A NaN fails every ordered comparison, so a limit on the size alone might let it through; the
    // quad has to be refused all the same.
    not_finite.m_corners[2].x = std::nanf("");
    EXPECT_FALSE(PerspectiveDrawer::build(*shown, not_finite, &m_cache));

    const std::string path = gui::presentation_image_path(*shown);
    // The picture itself did load and only the quad was refused, so the path is not recorded as
    // failed and the build with ordinary corners below has to work.
    EXPECT_FALSE(PerspectiveDrawer::is_unloadable(path)) << "another state may be fine";
    const auto normal = PerspectiveDrawer::build(
        *shown, free_quad_(40, 40, {0, 0}, {60, 0}, {50, 40}, {5, 30}), &m_cache);
    ASSERT_TRUE(normal);
    auto* drawn = dynamic_cast<Lumo::MemoryImage*>(normal->image.get());
    ASSERT_TRUE(drawn);
    // The quad's area is 1850 pixels, so 1000 is a loose floor that tells a drawn picture from a
    // nearly empty one.
    EXPECT_GT(opaque_pixels_(*drawn), 1000);
}

TEST_F(PerspectiveDrawerTest, APresentationWithoutRowsIsDrawnAsOneRow) {
    const auto picture = solid("persp_no_rows", 30, 20);
    const auto cache = PerspectiveDrawer::build(*presentation("persp_no_rows", 0),
                                                own_rect_(30, 20, {0, 0}), &m_cache);
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->frames->frame_count(), 1u);
    EXPECT_EQ(cache->frames->frame_size(), zorva::math::Dimensions2<int>(30, 20));
    EXPECT_EQ(picture->m_rows, 1);
}

TEST_F(PerspectiveDrawerTest, WorkDoneAheadIsTakenOverAndKeptForTheSameParameters) {
    // Precomputing is given no images cache, so the picture has to be a real file where the
    // presentation's path leads.
    const std::filesystem::path file = program() / "data/Gui/Objects/persp_ahead.png";
    std::filesystem::create_directories(file.parent_path());
    auto png = ImageLib::Image::create(30, 20);
    for (std::size_t i = 0; i < 600; ++i)
        png->m_bits[i] = 0xFF2080C0u;
    ASSERT_TRUE(ImageLib::write_png(file.string(), *png));
    const auto shown = presentation("persp_ahead", 1, {15, 10});
    logic::ShapeQuad params = own_rect_(30, 20, {15, 10});
    ASSERT_TRUE(params.set_angle(0.4f));

    const auto work = std::dynamic_pointer_cast<gui::presentation_drawer::ImagePrecomputeData>(
        gui::presentation_drawer::make_precompute_data(*shown, params));
    ASSERT_TRUE(work && work->image_cache) << "built from the language skin's pictures";
    auto drawer = std::dynamic_pointer_cast<gui::PresentationDrawerImage>(
        gui::make_presentation_drawer(m_game, shown, params, {}, nullptr, false));
    ASSERT_TRUE(drawer);
    // The finished picture is taken over by sharing, which the pointer comparison below confirms,
    // so the work is not done a second time.
    drawer->set_precomputed(*work);
    EXPECT_EQ(drawer->image_cache(), work->image_cache);
    // Passing equal parameters must not trigger a new build; a rebuilt picture would be a
    // different object and fail the comparison.
    drawer->set_drawing_params(m_game, 0.0f, params, {}, nullptr);
    EXPECT_EQ(drawer->image_cache(), work->image_cache) << "the same parameters: kept";
}

} // namespace
