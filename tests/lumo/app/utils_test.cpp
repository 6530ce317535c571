// The small helpers: path parts, the random step, the text parameters, pixel places, fitting, the
// white of an opacity and reading lists of numbers.
#include "lumo/app/utils.h"

#include "framework/graphics/images/MemoryImage.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

TEST(Utils, PathParts) {
    // Directory and file name joined give the path back, because the directory keeps its last
    // separator, of either kind. Only the last dot of the file name ends the stem:
    // "track.final.ogg" gives "track.final", and the dot in "music.x" plays no part.
    const struct {
        const char* path;
        const char* directory;
        const char* file;
        const char* stem;
    } cases[] = {
        {"a\\b\\c.ogg", "a\\b\\", "c.ogg", "c"},
        {"data/music.x/track.final.ogg", "data/music.x/", "track.final.ogg", "track.final"},
        {"name", "", "name", "name"},
        {"dir/", "dir/", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(zorva::lumo::path_directory(c.path), c.directory);
        EXPECT_EQ(zorva::lumo::path_file_name(c.path), c.file);
        EXPECT_EQ(zorva::lumo::path_name_without_extension(c.path), c.stem);
    }
}

// The smaller of the two side ratios scales both sides, and half of what is left over is the
// offset. For 200x100 in 100x100 the ratios are 0.5 and 1, which gives 100x50 placed at (0, 25).
// Small objects grow too: 10x10 becomes 200x200 in 300x200.
TEST(Utils, FitInsideScalesAndCentres) {
    const struct {
        zorva::math::Dimensions2<int> container, object, fitted;
        zorva::math::Point2<int> offset;
    } cases[] = {
        {{100, 100}, {200, 100}, {100, 50}, {0, 25}},
        {{100, 100}, {50, 100}, {50, 100}, {25, 0}},
        {{300, 200}, {10, 10}, {200, 200}, {50, 0}},
        {{100, 100}, {0, 10}, {0, 10}, {50, 45}}, // nothing to scale
    };
    for (const auto& c : cases) {
        // fit_inside writes the fitted size into its argument, so it gets a copy and the table
        // stays const.
        zorva::math::Dimensions2<int> object = c.object;
        EXPECT_EQ(zorva::lumo::fit_inside(c.container, object), c.offset);
        EXPECT_EQ(object, c.fitted);
    }
}

TEST(Utils, WhiteWithAlphaAndClamp) {
    // Opacity outside 0 to 1 is held to the ends. 0.5 * 255 is 127.5 and must round up to 128,
    // where a plain cast to int would give 127.
    const struct {
        float opacity;
        int alpha;
    } cases[] = {{-1, 0}, {0, 0}, {0.5f, 128}, {1, 255}, {3, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(zorva::lumo::white_with_alpha(c.opacity), Lumo::Color(255, 255, 255, c.alpha))
            << c.opacity;
    // clamp changes the variable itself: 5 comes down to the upper bound 2, and that 2 is then
    // raised to the lower bound 3.
    float value = 5;
    zorva::lumo::clamp(value, 0, 2);
    EXPECT_EQ(value, 2);
    zorva::lumo::clamp(value, 3, 4);
    EXPECT_EQ(value, 3);
}

TEST(Utils, RandomBetweenTakesHundredthSteps) {
    // A fixed seed makes the 2000 draws the same in every run, so the count of steps below cannot
    // fail by chance.
    win::srand(7);
    std::set<int> steps;
    for (int i = 0; i < 2000; ++i) {
        const float value = zorva::lumo::random_between(10, 20);
        ASSERT_GE(value, 10);
        ASSERT_LE(value, 20);
        // A hundredth of the range 10 to 20 is 0.1, so 13.7 is step 37. The tolerance below is
        // there because 0.1 has no exact float form.
        const float step = (value - 10) * 10;
        EXPECT_NEAR(step, std::round(step), 1e-3);
        steps.insert(static_cast<int>(std::round(step)));
    }
    EXPECT_EQ(steps.size(), 101u); // both ends reached
    // With equal or reversed bounds the first bound comes back.
    EXPECT_EQ(zorva::lumo::random_between(5, 5), 5);
    EXPECT_EQ(zorva::lumo::random_between(5, 1), 5);
}

TEST(Utils, ParsingStopsAtTheFirstFailureOrTheLimit) {
    float floats[4] = {};
    // The count covers the numbers read before the failure: "x" ends the reading, so the 3 after
    // it is not reached.
    EXPECT_EQ(zorva::lumo::parse_floats("1.5 -2 x 3", floats, 4), 2u);
    EXPECT_EQ(floats[0], 1.5f);
    EXPECT_EQ(floats[1], -2);
    EXPECT_EQ(zorva::lumo::parse_floats("1 2 3 4 5", floats, 3), 3u);
    EXPECT_EQ(zorva::lumo::parse_floats("", floats, 3), 0u);
    EXPECT_EQ(zorva::lumo::parse_floats(nullptr, floats, 3), 0u);
    void* pointers[3] = {};
    EXPECT_EQ(zorva::lumo::parse_pointers("0x10 0x2f zz", pointers, 3), 2u);
    EXPECT_EQ(pointers[0], reinterpret_cast<void*>(0x10));
    EXPECT_EQ(pointers[1], reinterpret_cast<void*>(0x2f));
}

TEST(Utils, TextParamsReplaceEarlierOnesAndChain) {
    std::map<std::wstring, std::wstring> params;
    // The inner call must return the map itself and not a copy, or the outer call's "%value%"
    // would be missing from params.
    zorva::lumo::set_text_param(zorva::lumo::set_text_param(params, L"%name%", L"Ann"), L"%value%",
                                -42);
    zorva::lumo::set_text_param(params, L"%name%", L"Bob");
    const std::map<std::wstring, std::wstring> expected = {{L"%name%", L"Bob"},
                                                           {L"%value%", L"-42"}};
    EXPECT_EQ(params, expected);
}

TEST(Utils, PixelsAreFoundRowByRowAndTheirAlphaIsTheTopByte) {
    Lumo::MemoryImage image;
    // The sides differ so that mixing them up shows: the index is y * width + x, so (2, 2) is 2 *
    // 5 + 2 = 12, and with the height in its place it would be 8.
    image.Create(5, 3);
    struct Case {
        int x, y, index;
    } const cases[] = {{0, 0, 0}, {4, 0, 4}, {0, 1, 5}, {2, 2, 12}};
    for (const Case& c : cases)
        EXPECT_EQ(zorva::lumo::pixel_index(c.x, c.y, image), c.index) << c.x << ";" << c.y;
    EXPECT_EQ(zorva::lumo::pixel_alpha(0x80FF0000u), 0x80u);
    EXPECT_EQ(zorva::lumo::pixel_alpha(0x00FFFFFFu), 0u);
    EXPECT_EQ(zorva::lumo::pixel_alpha(0xFF000000u), 255u);
}

} // namespace
