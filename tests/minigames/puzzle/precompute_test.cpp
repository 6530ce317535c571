// The jigsaw's precomputed data over tiny pictures: the pieces in the cutter's order, two areas
// of one colour apart as two pieces, shadows only with a shadow alpha, and what is missing or
// does not fit reported once each: the background (the pieces are cut all the same), the picture
// or the mask, a mask of another size, settings of another game.
#include "puzzle_fixture.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/images/MemoryImage.h"
#include "minigames/base/MiniGameSettingsBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named: the folder's tests share one unit.
namespace puzzle_precompute_test {
namespace {

using puzzle_test::k_back;
using puzzle_test::k_mask;
using puzzle_test::k_picture;
using puzzle_test::Point;
using puzzle_test::PuzzlePrecomputeData;

using PuzzlePrecomputeTest = puzzle_test::PuzzleTest;

TEST_F(PuzzlePrecomputeTest, ThePiecesComeInTheCuttersOrderWithTheirShadows) {
    // Two areas of A apart, the frame black round them.
    put_scene({"KKKKKK", "KAABAK", "KAABAK", "KKKKKK"});
    auto settings = this->settings();
    settings->shadow_alpha = 128;
    PuzzlePrecomputeData data;
    data.precompute(settings.get());
    ASSERT_TRUE(data.background);
    EXPECT_EQ(data.background->get_width(), 6);
    ASSERT_EQ(data.parts.size(), 4u);
    // Column by column from the left: the frame, the left A, B, the right A.
    const struct {
        std::uint32_t colour;
        Point position;
        int width, height;
    } expected[] = {{0xFF000000u, {0, 0}, 6, 4},
                    {0xFFFF0000u, {1, 1}, 2, 2},
                    {0xFF00FF00u, {3, 1}, 1, 2},
                    {0xFFFF0000u, {4, 1}, 1, 2}};
    for (std::size_t n = 0; n < data.parts.size(); ++n) {
        SCOPED_TRACE(n);
        const auto& part = data.parts[n];
        EXPECT_EQ(part.color.to_argb(), expected[n].colour);
        EXPECT_EQ(part.position, expected[n].position);
        EXPECT_EQ(part.image->get_width(), expected[n].width);
        EXPECT_EQ(part.image->get_height(), expected[n].height);
        ASSERT_TRUE(part.shadow);
        // Black at the picture's alpha times 128 over 256.
        EXPECT_EQ(part.shadow->GetBits()[0], 0x7F000000u);
    }
    EXPECT_EQ(data.parts[1].image->GetBits()[0], 0xFFE04040u) << "the picture's pixel";
    EXPECT_TRUE(soft_checks().empty()) << m_log.messages();

    settings->shadow_alpha = 0;
    data.precompute(settings.get());
    ASSERT_EQ(data.parts.size(), 4u) << "computed again, not added to";
    for (const auto& part : data.parts)
        EXPECT_FALSE(part.shadow);
}

TEST_F(PuzzlePrecomputeTest, WhatIsMissingOrDoesNotFitIsReportedOnce) {
    put_scene({"KKKK", "KAAK", "KKKK"});
    put_plain("data/jigsaw/wide_mask", 5, 3, 0xFF000000u);
    struct Case {
        const char* what;
        const char* picture;
        const char* mask;
        const char* back;
        std::size_t parts;
        bool background;
        std::vector<std::string> reported;
    };
    const Case cases[] = {
        {"everything there", k_picture, k_mask, k_back, 2, true, {}},
        {"no background: the pieces all the same",
         k_picture,
         k_mask,
         "data/jigsaw/none",
         2,
         false,
         {"EXPECT: Could not load: data/jigsaw/none"}},
        {"no mask",
         k_picture,
         "data/jigsaw/none",
         k_back,
         0,
         true,
         {"EXPECT: image && cutting_mask"}},
        {"no picture", "", k_mask, k_back, 0, true, {"EXPECT: image && cutting_mask"}},
        {"a mask of another size: the cutter's own word",
         k_picture,
         "data/jigsaw/wide_mask",
         k_back,
         0,
         true,
         {"EXPECT: m_image->GetHeight() == m_mask->GetHeight() && m_image->GetWidth() == "
          "m_mask->GetWidth()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto settings = this->settings();
        settings->image_fname = c.picture;
        settings->mask_fname = c.mask;
        settings->back_fname = c.back;
        zorva::testing::LogCapture log;
        PuzzlePrecomputeData data;
        data.precompute(settings.get());
        EXPECT_EQ(data.parts.size(), c.parts);
        EXPECT_EQ(data.background != nullptr, c.background);
        EXPECT_EQ(zorva::testing::soft_checks(log), c.reported) << log.messages();
    }
}

TEST_F(PuzzlePrecomputeTest, SettingsOfAnotherGameGiveNothing) {
    put_scene({"KKKK", "KAAK", "KKKK"});
    PuzzlePrecomputeData data;
    data.precompute(settings().get());
    ASSERT_FALSE(data.parts.empty());
    zorva::game::lib::MiniGameSettingsBase other;
    data.precompute(&other);
    EXPECT_TRUE(data.parts.empty());
    EXPECT_FALSE(data.background);
    data.precompute(nullptr);
    EXPECT_EQ(soft_checks(), (std::vector<std::string>{"EXPECT: settings", "EXPECT: settings"}));
}

TEST_F(PuzzlePrecomputeTest, TheBackgroundStaysInTheDatasOwnCacheAndTheCutPicturesDoNot) {
    put_scene({"KKKK", "KAAK", "KKKK"});
    PuzzlePrecomputeData data;
    data.precompute(settings().get());
    EXPECT_TRUE(data.images_cache().contains_image(k_back));
    EXPECT_FALSE(data.images_cache().contains_image(k_picture));
    EXPECT_FALSE(data.images_cache().contains_image(k_mask));
}

} // namespace
} // namespace puzzle_precompute_test
