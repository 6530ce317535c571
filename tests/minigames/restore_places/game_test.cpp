// The restore-places game played through its operations: the marks paired with the items within
// the permissible error, the iterations of both modes to the win and the final animations, the
// judged marks, the tries text, the cursors, and the games that have no places to show.
#include "minigames/restore_places/places_fixture.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "lib/mask/MaskImage.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/spots/TextSpot.h"
#include "minigames/restore_places/RestorePlacesPrecomputeData.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace places_test {
namespace {

using Settings = rp::RestorePlacesSettings;

// Plays whole games by stepping time with update and placing marks with clicks, then reads the
// state, counters, objects and log. An iteration shows its items, takes one mark for each in
// user_input, and is judged at the last mark; it then leads to another iteration or to the final
// animations. Animation files and settings have to be in place before the game is made, since
// creation reads them. The settings read the mouse from the fixture, so a click sets the position
// first and then presses and releases. The helpers here build a one-iteration game and summarise
// its items and judged marks.
class PlacesGameTest : public PlacesTest {
protected:
    // A points_from_a3d game over these points, all of them items of one iteration.
    std::unique_ptr<RestorePlaces> all_points_game(const std::vector<Point>& points, float error) {
        // Written before the game is made, because creation reads the points out of complete.a3d.
        put_animations(k_dir, points);
        auto s = settings(Settings::points_from_a3d, static_cast<int>(points.size()));
        s->m_permissible_error = error;
        return make_game(s);
    }
    // A set drops both order and duplicates: two items on the same spot come out as one place, so
    // the number of items has to be checked apart from this.
    static std::set<std::pair<float, float>> places_of(const RestorePlaces& game) {
        std::set<std::pair<float, float>> places;
        for (const auto& item : game.items())
            places.insert({item->position().x, item->position().y});
        return places;
    }
    // A mark counts when its drawer holds the very animation the game returns for the success
    // file, so this relies on repeated loads of one path giving the same object.
    static int successes_shown(RestorePlaces& game) {
        int count = 0;
        for (const auto& mark : game.user_marks())
            count += shows(game, *mark, "user_mark_success.a3d");
        return count;
    }
};

// The error is an inclusive limit on straight-line distance: offsets of (20, 15) give the root of
// 400 + 225, which is 25 and passes, while 25.5 fails. An item takes one mark at most, so two
// marks 5 pixels from the same item make one pair and leave the other item unpaired. The iteration
// succeeds when every item has its mark, in whatever order they were clicked. Fractions belong in
// the items, because click cuts a mark's coordinates to whole numbers.
TEST_F(PlacesGameTest, MarksArePairedWithItemsWithinThePermissibleError) {
    const struct Row {
        const char* case_name;
        std::vector<Point> items;
        std::vector<Point> marks;
        float error;
        bool success;
        int marks_paired;
    } rows[] = {
        {"exactly at the error", {{100, 100}}, {{125, 100}}, 25, true, 1},
        {"exactly at the error on a slant", {{100, 100}}, {{120, 115}}, 25, true, 1},
        {"a little farther", {{99.5f, 100}}, {{125, 100}}, 25, false, 0},
        {"two near one item, none near the other",
         {{100, 100}, {400, 100}},
         {{105, 100}, {95, 100}},
         25,
         false,
         1},
        {"each near its own, clicked in the other order",
         {{100, 100}, {400, 100}},
         {{400, 110}, {100, 90}},
         25,
         true,
         2},
        {"error 0 on the exact place", {{100, 100}}, {{100, 100}}, 0, true, 1},
        {"error 0 one pixel off", {{100, 100}}, {{101, 100}}, 0, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.case_name);
        const auto game = all_points_game(row.items, row.error);
        // Clicks made while the items still show leave no mark, so the game has to reach
        // user_input first.
        wait_for_input(*game);
        ASSERT_EQ(game->items().size(), row.items.size());
        for (const Point& mark : row.marks)
            click(*game, mark);
        EXPECT_EQ(game->iterations_num(), 1);
        EXPECT_EQ(game->iterations_success_num(), row.success ? 1 : 0);
        // All the points are in this one iteration, so a success restores the last of them and
        // ends the game at once.
        EXPECT_EQ(game->state(),
                  row.success ? RestorePlaces::game_complete : RestorePlaces::iteration_complete);
        EXPECT_EQ(successes_shown(*game), row.marks_paired);
        // Even in a failed iteration a mark is judged by itself, and none keeps the plain look.
        for (const auto& mark : game->user_marks())
            EXPECT_TRUE(shows(*game, *mark, "user_mark_success.a3d") ||
                        shows(*game, *mark, "user_mark_fail.a3d"));
    }
}

TEST_F(PlacesGameTest, RandomPlacesWinAfterTheSuccessesNeededInAnyOrder) {
    // Set before the game is made, with all three placeholders so that the text check below covers
    // each counter.
    zorva::lumo::skin().set_text("generate_random/tries",
                                 L"%success% of %success_need% in %total%");
    const auto s = settings(Settings::generate_random, 2);
    const auto game = make_game(s);
    EXPECT_FALSE(game->mask());
    // Plays one iteration from the showing of its items to its judgement. A hit is offset by (3,
    // 4), a distance of 5 and well within the error of 25; a miss is 300 pixels away.
    const auto iteration = [&](bool hit, int success, int total) {
        wait_for_input(*game);
        // Without a mask or a box every place is (0, 0).
        EXPECT_EQ(places_of(*game), (std::set<std::pair<float, float>>{{0.0f, 0.0f}}));
        // Two items and nothing else, so the marks and items of the iteration before must be gone
        // by now.
        EXPECT_EQ(game->objects().size(), 2u) << "the new items alone";
        click_items(*game, hit ? Point{3, 4} : Point{300, 0});
        EXPECT_EQ(game->iterations_success_num(), success);
        EXPECT_EQ(game->iterations_num(), total);
        // The text is compared after a further step, once the counters have changed.
        game->update(k_step);
        EXPECT_EQ(game->tries_text().text(),
                  std::to_wstring(success) + L" of 2 in " + std::to_wstring(total));
    };
    // The four calls run miss, hit, miss, hit, which gives 0 of 1, 1 of 2, 1 of 3 and 2 of 4. A
    // miss between two hits therefore neither resets nor lowers the successes.
    iteration(false, 0, 1);
    EXPECT_EQ(game->state(), RestorePlaces::iteration_complete);
    wait_past_marks(*game);
    EXPECT_EQ(game->state(), RestorePlaces::show_items);
    EXPECT_TRUE(game->user_marks().empty());
    iteration(true, 1, 2);
    wait_past_marks(*game);
    iteration(false, 1, 3);
    wait_past_marks(*game);
    iteration(true, 2, 4);
    EXPECT_EQ(game->state(), RestorePlaces::game_complete);
    EXPECT_TRUE(game->kept_objects().empty()) << "only restored points keep their marks";

    // The judged marks first, then "complete.a3d", then "complete_1.a3d" on top.
    game->update(k_step);
    // The state is already game_complete here, but complete() stays false until the final
    // animation has been played.
    EXPECT_FALSE(game->complete());
    EXPECT_EQ(game->complete_a3d().time(), 0.0f);
    // Two items and their two judged marks, still on the board while complete.a3d waits at time 0.
    EXPECT_EQ(game->objects().size(), 4u);
    ASSERT_TRUE(steps_until(*game, [&] { return game->objects().empty(); }));
    EXPECT_FALSE(game->complete());
    EXPECT_EQ(game->complete_1_a3d().time(), 0.0f);
    ASSERT_TRUE(steps_until(*game, [&] { return game->complete(); }));
    EXPECT_TRUE(game->complete_a3d().finished());
    // The glow starts after the game counts as complete, so updates must still have an effect from
    // then on.
    game->update(k_step);
    EXPECT_GT(game->complete_1_a3d().time(), 0.0f);
    EXPECT_TRUE(game->complete());
}

TEST_F(PlacesGameTest, PointsAreRestoredTwoAtATimeAndAFailedIterationKeepsItsPoints) {
    const std::vector<Point> points = {{100, 100}, {200, 100}, {300, 100}, {400, 100}, {500, 100}};
    put_animations(k_dir, points);
    const auto game = make_game(settings(Settings::points_from_a3d, 2));
    ASSERT_EQ(game->points_from_a3d(), points);
    // Ties each item to its point through the index. It is called before the marks are placed, and
    // the two bounds checks guard the lookup that follows them.
    const auto check_items = [&] {
        for (const auto& item : game->items()) {
            ASSERT_GE(item->point_index(), 0);
            ASSERT_LT(static_cast<std::size_t>(item->point_index()),
                      game->points_from_a3d().size());
            EXPECT_EQ(item->position(),
                      game->points_from_a3d()[static_cast<std::size_t>(item->point_index())]);
        }
    };
    wait_for_input(*game);
    ASSERT_EQ(game->items().size(), 2u);
    check_items();
    // An offset of 40 down exceeds the error of 25, and the points lie 100 apart in a row, so no
    // mark can pair with a neighbour either.
    click_items(*game, {0, 40});
    EXPECT_EQ(game->state(), RestorePlaces::iteration_complete);
    EXPECT_EQ(game->points_from_a3d().size(), 5u) << "a failed iteration restores nothing";
    EXPECT_TRUE(game->kept_objects().empty());

    std::vector<std::size_t> shown;
    // The first pass leaves the failed iteration behind, then each pass plays a clean one. Five
    // points taken two at a time need passes of 2, 2 and 1.
    while (game->state() != RestorePlaces::game_complete) {
        wait_past_marks(*game);
        ASSERT_EQ(game->state(), RestorePlaces::show_items);
        const std::size_t kept = game->kept_objects().size();
        // The comparison below takes its length from the kept marks alone, so the objects must be
        // at least as many or it would read past their end.
        ASSERT_GE(game->objects().size(), kept);
        EXPECT_TRUE(std::equal(game->kept_objects().begin(), game->kept_objects().end(),
                               game->objects().begin()))
            << "the kept marks are drawn first";
        wait_for_input(*game);
        check_items();
        shown.push_back(game->items().size());
        click_items(*game);
        EXPECT_EQ(game->kept_objects().size(), kept + shown.back());
        // Ends the test if the game does not finish in three passes, where the loop would
        // otherwise go on.
        ASSERT_LE(shown.size(), 3u);
    }
    EXPECT_EQ(shown, (std::vector<std::size_t>{2, 2, 1}));
    // The failed iteration counts as a try, so there are four tries and three successes.
    EXPECT_EQ(game->iterations_num(), 4);
    EXPECT_EQ(game->iterations_success_num(), 3);
    // Which points come up together is not fixed, so the marks are sorted before comparing. Every
    // x is different, which makes sorting by x alone enough.
    std::vector<Point> restored;
    for (const auto& object : game->kept_objects())
        restored.push_back(dynamic_cast<rp::RestorePlacesUserMark&>(*object).position());
    std::sort(restored.begin(), restored.end(),
              [](const Point& a, const Point& b) { return a.x < b.x; });
    EXPECT_EQ(restored, points);

    // The kept marks stay until the final animation clears the board.
    game->update(k_step);
    // Four marks kept from the two full iterations, plus the last iteration's one item and its
    // mark. The last mark is in the kept list too but is drawn once.
    EXPECT_EQ(game->objects().size(), 4u + 1u + 1u);
    ASSERT_TRUE(steps_until(*game, [&] { return game->objects().empty(); }));
    EXPECT_GT(game->complete_a3d().time(), 0.0f);
    // Clearing the board empties the drawn objects, not the list of kept marks.
    EXPECT_EQ(game->kept_objects().size(), 5u);
    ASSERT_TRUE(steps_until(*game, [&] { return game->complete(); }));
}

TEST_F(PlacesGameTest, MarksComeOnlyInInputOneAnItemWithTheirSound) {
    put_animations(k_dir, {{100, 100}, {200, 100}});
    const auto game = make_game(settings(Settings::points_from_a3d, 2));
    click(*game, {100, 100});
    EXPECT_TRUE(game->user_marks().empty()) << "not while the items show";
    wait_for_input(*game);
    click(*game, {100, 100});
    EXPECT_EQ(game->user_marks().size(), 1u);
    EXPECT_EQ(mark_sounds(), 1);
    EXPECT_EQ(game->state(), RestorePlaces::user_input);
    // This spot is some 206 pixels from both points, so the iteration fails. A hit would have
    // ended the game and left no iteration_complete state to click in.
    click(*game, {150, 300});
    EXPECT_EQ(mark_sounds(), 2);
    EXPECT_EQ(game->state(), RestorePlaces::iteration_complete) << "judged at the last mark";
    click(*game, {200, 100});
    EXPECT_EQ(game->user_marks().size(), 2u) << "not while they are judged";
    EXPECT_EQ(mark_sounds(), 2);
}

// The cursor name is read after an update in each stage, since a change of state alone need not
// have passed it on yet.
TEST_F(PlacesGameTest, EachStageAsksForItsCursor) {
    put_animations(k_dir, {{100, 100}});
    auto s = settings(Settings::points_from_a3d, 1);
    s->m_state_show_items_cursor_id = "watch";
    s->m_state_user_input_cursor_id = "aim";
    const auto game = make_game(s);
    game->update(k_step);
    EXPECT_EQ(game->cursor_name(), "watch");
    wait_for_input(*game);
    game->update(k_step);
    EXPECT_EQ(game->cursor_name(), "aim");
    click(*game, {100, 100});
    game->update(k_step);
    EXPECT_EQ(game->state(), RestorePlaces::game_complete);
    EXPECT_EQ(game->cursor_name(), "") << "the default cursor";
}

// The mark is built directly on a game, outside any iteration, so its time can be set by hand.
// After 0.25 of its 0.4 seconds the judgement swaps the animation and keeps the time. In the
// second folder the success file runs 0.8 seconds, and the unequal length is logged once without
// stopping the swap.
TEST_F(PlacesGameTest, AJudgedMarkGoesOnFromItsTimeAndALongerJudgementIsReported) {
    put_animations("data/long", {});
    // Replaces the file put_animations has just written, so it must come after it.
    put("data/long/user_mark_success.a3d", animation_bytes(2 * k_mark_length));
    const struct Row {
        const char* dir;
        bool success;
        const char* file;
        std::size_t reported;
    } rows[] = {
        {"data/places", true, "user_mark_success.a3d", 0},
        {"data/places", false, "user_mark_fail.a3d", 0},
        {"data/long", true, "user_mark_success.a3d", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.dir) + " " + row.file);
        auto s = settings(Settings::points_from_a3d, 1);
        s->m_graphics_dir = row.dir;
        const auto game = make_game(s);
        rp::RestorePlacesUserMark mark(*game);
        mark.update(0.25f);
        // Opened after the game is made, so that the count covers the judgement and not the
        // loading.
        zorva::testing::LogCapture log;
        mark.set_result(row.success);
        EXPECT_EQ(mark.drawer().time(), 0.25f);
        EXPECT_EQ(mark.drawer().animation(), game->load_a3d(std::string(row.dir) + "/" + row.file));
        EXPECT_EQ(log.count("EXPECT: m_drawer.play_time() == play_time_prev"), row.reported);
    }
}

// With no text set, the label shows the language path followed by "/tries", which differs between
// the two modes.
TEST_F(PlacesGameTest, TheTriesTextIsItsPathWithoutALanguageText) {
    put_animations(k_dir, {{100, 100}});
    for (const auto mode : {Settings::points_from_a3d, Settings::generate_random}) {
        const auto game = make_game(settings(mode, 1));
        game->update(k_step);
        EXPECT_EQ(game->tries_text().text(), mode == Settings::generate_random
                                                 ? L"generate_random/tries"
                                                 : L"menu/places/tries");
    }
    // A text may use some of the placeholders and leave out others; before the first iteration is
    // judged both counters read 0.
    zorva::lumo::skin().set_text("menu/places/tries", L"%total% tries, %success% won");
    const auto game = make_game(settings(Settings::points_from_a3d, 1));
    game->update(k_step);
    EXPECT_EQ(game->tries_text().text(), L"0 tries, 0 won");
}

TEST_F(PlacesGameTest, AGameWithoutPlacesSaysSoOnceAndNeverEnds) {
    const struct Row {
        const char* case_name;
        Settings::ItemsSource mode;
        int items_num;
        bool complete_a3d; // written, with a point
        const char* reason;
    } rows[] = {
        {"no complete.a3d", Settings::points_from_a3d, 2, false,
         "data/places/complete.a3d did not load"},
        {"complete.a3d without point_0", Settings::points_from_a3d, 2, true,
         "data/places/complete.a3d holds no point_0"},
        {"no item asked for, random", Settings::generate_random, 0, true, "items_num is 0"},
        {"no item asked for, points", Settings::points_from_a3d, 0, true, "items_num is 0"},
        {"a negative count", Settings::points_from_a3d, -3, true, "items_num is -3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.case_name);
        // Rows with a bad count get a valid point, so the count is their one reason to fail. Rows
        // asking for 2 items get none, which leaves the animation as the cause.
        put_animations(k_dir,
                       row.items_num != 2 ? std::vector<Point>{{100, 100}} : std::vector<Point>{});
        if (!row.complete_a3d)
            std::filesystem::remove(native(k_dir + "/complete.a3d"));
        zorva::testing::LogCapture log;
        const auto game = make_game(settings(row.mode, row.items_num));
        // A hundred steps make 5 seconds, many times the item's half second, so a message repeated
        // on each update or a move to the next state would show.
        for (int step = 0; step < 100; ++step)
            game->update(k_step);
        click(*game, {100, 100});
        EXPECT_EQ(log.count("error: restore_places places_test: no places to show, " +
                            std::string(row.reason) + "\n"),
                  1u)
            << log.messages();
        // The check above matches one exact line; this one matches any reason, so a second message
        // with different wording would be caught as well.
        EXPECT_EQ(log.count("no places to show"), 1u);
        EXPECT_EQ(log.count("EXPECT: !items_positions.empty()"), 1u);
        EXPECT_EQ(game->state(), RestorePlaces::show_items);
        EXPECT_TRUE(game->user_marks().empty());
        EXPECT_FALSE(game->complete());
    }
}

TEST_F(PlacesGameTest, AMaskOfOneBrightPixelGivesThreePlacesAndNoHang) {
    auto mask = ImageLib::Image::create(20, 20);
    // Opaque black: the colour is what rules these pixels out, not their alpha.
    for (std::int64_t i = 0; i < mask->pixel_count(); ++i)
        mask->m_bits[static_cast<std::size_t>(i)] = 0xFF000000u;
    // Pixels are stored row by row, so index 9 * 20 + 7 = 187 is x 7, y 9.
    mask->m_bits[9 * 20 + 7] = 0xFFFFFFFFu;
    ASSERT_TRUE(ImageLib::write_png(native("data/places/mask.png"), *mask));
    auto s = settings(Settings::generate_random, 3);
    s->m_items_positions_mask = "data/places/mask";
    s->m_items_dist_min = 20;
    // The box lies far from both the bright pixel and (0, 0), so the positions below show that a
    // loaded mask takes its place, even when the mask runs out of points.
    s->m_items_box = {300, 300, 400, 400};
    zorva::testing::LogCapture log;
    const auto game = make_game(s);
    ASSERT_TRUE(game->mask());
    for (int iteration = 0; iteration < 2; ++iteration) {
        SCOPED_TRACE(iteration);
        wait_for_input(*game);
        // A copy, because the clicks and the next iteration change what the game holds.
        const auto items = game->items();
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0]->position(), Point(7, 9)) << "the one pixel, again after the reset";
        EXPECT_EQ(items[1]->position(), Point(0, 0));
        EXPECT_EQ(items[2]->position(), Point(0, 0));
        click_items(*game);
        wait_past_marks(*game);
    }
    // The second and third items find no point left, which is 2 reports in each of 2 iterations. A
    // third iteration would add two more, so the count also depends on the second win ending the
    // game.
    EXPECT_EQ(log.count("EXPECT: m_points_for_dist_min is empty"), 4u);
}

// The precompute step on the main thread here; the screen's loader thread runs the same (the
// host screen's tests).
TEST_F(PlacesGameTest, ThePrecomputeLoadsWhatTheGameTakesOver) {
    const std::vector<Point> points = {{100, 100}, {200, 150}};
    put_animations(k_dir, points);
    put_png("data/places/mask.png");
    auto s = settings(Settings::generate_random, 2);
    s->m_items_positions_mask = "data/places/mask";
    s->m_items_dist_min = 0;
    auto data = std::make_shared<rp::RestorePlacesPrecomputeData>();
    data->precompute(s.get());
    ASSERT_TRUE(data->mask());
    EXPECT_FALSE(data->mask()->empty());
    EXPECT_TRUE(data->preload_cache().contains_image(k_dir + "/quad")) << "the background";
    // Gone from the disk: the game finds them in what the precompute step loaded.
    for (const char* file : {"complete.a3d", "complete_1.a3d", "mask.png", "quad.png"})
        std::filesystem::remove(native(k_dir + "/" + file));
    // Opened after the precompute step, so it hears the game's creation alone, which would report
    // a file it had to look for on the disk.
    zorva::testing::LogCapture log;
    RestorePlaces game;
    game.create(s, data);
    // The same mask object, so it was handed over and not read a second time.
    EXPECT_EQ(game.mask(), data->mask());
    EXPECT_TRUE(game.complete_a3d().has_animation());
    EXPECT_TRUE(game.complete_1_a3d().has_animation());
    // The points are read from complete.a3d in random mode too, although the items do not come
    // from them there.
    EXPECT_EQ(game.points_from_a3d(), points);
    EXPECT_EQ(log.count("EXPECT"), 0u) << log.messages();
}

TEST_F(PlacesGameTest, ThePrecomputeReportsWhatIsMissingAndOtherSettings) {
    // The fixture's set-up wrote this file; complete_1.a3d stays, which is why no report about it
    // is expected.
    std::filesystem::remove(native(k_dir + "/complete.a3d"));
    auto s = settings(Settings::generate_random, 2);
    s->m_items_positions_mask = "data/places/no_mask";
    {
        zorva::testing::LogCapture log;
        rp::RestorePlacesPrecomputeData data;
        data.precompute(s.get());
        EXPECT_FALSE(data.mask());
        EXPECT_EQ(log.count("EXPECT: Could not load items_positions_mask = data/places/no_mask"),
                  1u)
            << log.messages();
        EXPECT_EQ(log.count("EXPECT: Could not load a3d: data/places/complete.a3d"), 1u);
        EXPECT_EQ(log.count("complete_1"), 0u);
    }
    zorva::testing::LogCapture log;
    rp::RestorePlacesPrecomputeData data;
    // A plain base object is not the game's own settings type. The step reports that once and
    // loads nothing, as the missing background in the cache shows.
    zorva::game::lib::MiniGameSettingsBase other;
    data.precompute(&other);
    EXPECT_EQ(log.count("EXPECT: settings\n"), 1u) << log.messages();
    EXPECT_FALSE(data.preload_cache().contains_image(k_dir + "/quad"));

    // Without a mask the places fall in the items box, and a missing background is reported.
    s->m_items_box = {300, 200, 400, 260};
    s->m_background_file_path = "data/places/none";
    zorva::testing::LogCapture game_log;
    // Made without precompute data, so the game does the loading itself and reports what it lacks.
    // It still places its items, because random places need neither the background nor
    // complete.a3d.
    const auto game = make_game(s);
    EXPECT_EQ(game_log.count("EXPECT: background_success"), 1u) << game_log.messages();
    EXPECT_EQ(game_log.count("EXPECT: m->complete_a3d.animation()"), 1u);
    for (const auto& item : game->items()) {
        // A place exactly at x 400 or y 260, the far edges of the box, is accepted even if
        // contains() leaves those edges out.
        EXPECT_TRUE(s->m_items_box.contains(item->position()) || item->position().x == 400 ||
                    item->position().y == 260)
            << item->position().x << ", " << item->position().y;
    }
    EXPECT_EQ(game->items().size(), 2u);
}

} // namespace
} // namespace places_test
