// The combination lock's play: drums rolled by presses on the virtual clock, the answer's check,
// the two submit animations with the test button's visibility, the win after the success
// animation, the colour pulse, and the drawn drums.
#include "minigames/combination_lock/lock_fixture.h"

#include "lib/drawing/UniversalDrawer.h"
#include "lumo/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace lock_test {
namespace {

// Has to follow the rotation time in the fixture's description, as the tests below measure rolls
// against it.
constexpr float k_rotation_time = 0.5f; // lock_1's
constexpr float k_full_turn = 6.2831855f;

using LockDrums = LockTest;

TEST_F(LockDrums, ADrumOfABCShowsAAndAgainAfterThreeRollsEachTakingTheRotationTime) {
    const auto game = make_game();
    ASSERT_EQ(game->rollers().size(), 3u);
    const lock::CombinationLockRoller& drum = *game->rollers()[0];
    ASSERT_EQ(drum.symbol_count(), 3u);
    EXPECT_EQ(drum.symbol_index(), 0);
    const float front = drum.initial_angle();
    // Height over radius is the angle the symbol covers, and half of it is taken off the quarter
    // turn. A symbol 30 high on the radius of 40 would cover 0.75 and start at about 1.196.
    EXPECT_FLOAT_EQ(front, 1.5707964f -
                               static_cast<float>(drum.symbol(0)->get_cel_height()) / 40.0f * 0.5f)
        << "the symbol is centred on the front";
    for (int roll = 1; roll <= 3; ++roll) {
        SCOPED_TRACE(roll);
        press_roller(*game, 0);
        EXPECT_TRUE(drum.rolling());
        float rolled = 0;
        // The limit of twice the rotation time turns a roll that never ends into a failed check
        // below instead of an endless loop.
        while (drum.rolling() && rolled < 2 * k_rotation_time) {
            game->update(k_step);
            rolled += k_step;
            // The angle has to stay within one turn at every step, also where a roll carries it
            // past the end of the circle.
            EXPECT_GE(drum.angle(), 0.0f);
            EXPECT_LT(drum.angle(), k_full_turn);
        }
        EXPECT_FALSE(drum.rolling());
        // A roll can end only on a frame, so its measured length may be off by a step or two.
        EXPECT_NEAR(rolled, k_rotation_time, 2 * k_step);
        EXPECT_EQ(drum.symbol_index(), roll % 3);
        // The drum rests at the same angle after each roll; the symbol's index, not the angle,
        // records how far it has come.
        EXPECT_FLOAT_EQ(drum.angle(), drum.initial_angle());
    }
    EXPECT_EQ(drum.symbol_index(), 0) << "A again";
    EXPECT_EQ(game->rollers()[1]->symbol_index(), 0) << "the other drums stay";
}

TEST_F(LockDrums, EveryPressTellsActionTwentyAndARollingDrumIsNotRestarted) {
    const auto game = make_game();
    const lock::CombinationLockRoller& drum = *game->rollers()[1];
    press_roller(*game, 1);
    run(*game, k_rotation_time / 2);
    const float halfway = drum.angle();
    press_roller(*game, 1); // while it rolls
    // The second press still counts as an action although it starts no roll, whereas the sound and
    // the angle show that the running roll was left alone.
    EXPECT_EQ(m_actions_20, 2);
    EXPECT_EQ(m_sounds.m_instances.size(), 1u) << "the rolling sound once per roll";
    EXPECT_FLOAT_EQ(drum.angle(), halfway);
    // The two spare steps cover the rounding of the time to whole frames.
    run(*game, k_rotation_time / 2 + 2 * k_step);
    EXPECT_FALSE(drum.rolling());
    EXPECT_EQ(drum.symbol_index(), 1) << "one roll, one symbol";
    // The angle of a roll covers one step between symbols.
    EXPECT_GT(drum.symbol_step_angle(), 0.0f);
    // The angle of a chord of length 30 on a circle of radius 40, about 0.769.
    EXPECT_FLOAT_EQ(drum.symbol_step_angle(), 2 * std::asin(15.0f / 40.0f));
    // A press beside every drum rolls none but is no action either.
    m_mouse = {5, 5};
    game->select_press();
    EXPECT_EQ(m_actions_20, 2);
}

TEST_F(LockDrums, ThePressHitsADrumFromItsCornerUpToButNotIncludingItsFarEdges) {
    const auto game = make_game();
    // The rectangle runs from (10, 20) to (70, 100) with the far edges outside, so (69, 99) is its
    // last pixel and x 70 or y 100 already misses.
    const zorva::math::Box2<int> rect = game->rollers()[0]->roller_rect();
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right - rect.left, lock_test::k_drum_width);
    EXPECT_EQ(rect.bottom - rect.top, lock_test::k_drum_frame) << "one frame of the strip";
    const struct {
        int x, y;
        bool hit;
    } cases[] = {{10, 20, true}, {69, 99, true}, {70, 50, false}, {30, 100, false}, {9, 50, false}};
    for (const auto& c : cases)
        EXPECT_EQ(game->rollers()[0]->contains({c.x, c.y}), c.hit) << c.x << ", " << c.y;
}

using LockSubmit = LockTest;

TEST_F(LockSubmit, TheCombinationIsRightOnlyWithEveryDrumAtRestOnItsAnswersCharacter) {
    // The drums start at A, 1 and X, so one, one and two rolls lead to B, 2 and Z. In the rolling
    // case drum 1 has been sent towards its right character, yet counts as wrong until it rests
    // there. With the answer B2 the third drum has no character to be compared with, which is
    // reported and makes the answer wrong.
    const struct {
        const char* name;
        int rolls[3];      // presses on each drum, each played out
        int still_rolling; // a drum pressed once more and not played out, or -1
        const wchar_t* answer;
        bool right;
        const char* reported; // a soft check said once, or null
    } cases[] = {
        {"all right", {1, 1, 2}, -1, L"B2Z", true, nullptr},
        {"one wrong", {1, 0, 2}, -1, L"B2Z", false, nullptr},
        {"right but drum 1 rolls", {1, 0, 2}, 1, L"B2Z", false, nullptr},
        {"answer shorter than the drums",
         {1, 1, 2},
         -1,
         L"B2",
         false,
         "EXPECT: roller_index < str_dst.size()"},
        {"no answer", {0, 0, 0}, -1, L"", false, "EXPECT: !str_dst.empty()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zorva::lumo::skin().set_text("menu/mini_games/lock_1", c.answer);
        const auto game = make_game();
        for (std::size_t n = 0; n < 3; ++n)
            for (int press = 0; press < c.rolls[n]; ++press)
                roll(*game, n);
        if (c.still_rolling >= 0)
            press_roller(*game, static_cast<std::size_t>(c.still_rolling));
        // The log may already hold the same message, so the check below looks for exactly one more
        // rather than for a total.
        const std::size_t before = c.reported ? m_log.count(c.reported) : 0;
        game->submit();
        EXPECT_EQ(game->solved(), c.right);
        // A submit starts one of the two animations and never both, and input is refused during
        // either.
        EXPECT_EQ(game->success_drawer().is_playing(), c.right);
        EXPECT_EQ(game->unsuccess_drawer().is_playing(), !c.right);
        EXPECT_FALSE(game->input_accepted());
        if (c.reported) {
            EXPECT_EQ(m_log.count(c.reported), before + 1) << m_log.messages();
        }
    }
}

TEST_F(LockSubmit, DuringTheFailureAnimationNeitherTheTestButtonNorTheDrumsTakeInput) {
    const auto game = make_game();
    game->submit(); // A1X: wrong
    run(*game, 0.25f);
    const float time = game->unsuccess_drawer().time();
    // Makes sure the animation is well under way, so that a restart by the next submit would show
    // as a smaller time.
    EXPECT_GT(time, 0.2f);
    game->submit();
    EXPECT_FLOAT_EQ(game->unsuccess_drawer().time(), time) << "not restarted";
    press_roller(*game, 0);
    EXPECT_FALSE(game->rollers()[0]->rolling());
    // Unlike a press on a rolling drum, a press during the animation is not even counted as an
    // action.
    EXPECT_EQ(m_actions_20, 0);
    run(*game, 0.3f);
    EXPECT_FALSE(game->unsuccess_drawer().is_playing());
    EXPECT_TRUE(game->input_accepted());
    // A second wrong answer plays the animation from its start.
    game->submit();
    EXPECT_TRUE(game->unsuccess_drawer().is_playing());
    // The drawer has to be back near zero, not at the time where the first showing ended.
    EXPECT_LT(game->unsuccess_drawer().time(), k_step);
}

TEST_F(LockSubmit, TheTestButtonHidesDuringEitherAnimationAndStaysHiddenAfterTheWin) {
    const auto game = make_game();
    game->update(k_step);
    ASSERT_EQ(m_visibility, std::vector<bool>{true});
    // Each clearing leaves only the calls made by the next step in the list.
    m_visibility.clear();
    game->submit(); // wrong
    // The button is hidden by the submit itself, before another update has run.
    EXPECT_EQ(m_visibility, std::vector<bool>{false});
    run(*game, 0.4f);
    // Still a single entry: the updates in between did not repeat the call.
    EXPECT_EQ(m_visibility, std::vector<bool>{false}) << "hidden while the failure plays";
    run(*game, 0.2f);
    ASSERT_FALSE(m_visibility.empty());
    // Only the last call counts here, so the button may be shown once or on several frames.
    EXPECT_TRUE(m_visibility.back()) << "shown again after the failure";
    // Starts from A1X again, as the failed submit left the drums where they were.
    roll_to_the_answer(*game);
    m_visibility.clear();
    game->submit(); // right
    EXPECT_EQ(m_visibility, std::vector<bool>{false});
    // Goes well past the one second of the success animation, so a button shown again at its end
    // would be noticed.
    run(*game, 2.0f);
    EXPECT_TRUE(game->complete());
    EXPECT_EQ(m_visibility, std::vector<bool>{false}) << "never shown again";
}

TEST_F(LockSubmit, WithoutTheFlagTheTestButtonIsLeftAlone) {
    const auto game = make_game("lock_still");
    game->submit();
    run(*game, 1.0f);
    EXPECT_TRUE(m_visibility.empty());
}

TEST_F(LockSubmit, WithTheFlagButNoCallbackTheCheckIsReportedAndNothingCalled) {
    // The settings are loaded by hand here because load_settings wires the callback, which has to
    // be emptied before the game is created.
    auto settings = load_settings("lock_1");
    settings->set_test_button_visibility_callback({});
    lock::CombinationLock game;
    game.create(settings, nullptr);
    game.submit();
    EXPECT_GE(m_log.count("EXPECT: settings().test_button_set_visibility"), 1u);
}

TEST_F(LockSubmit, TheGameIsCompleteOnlyAfterTheSuccessAnimationAndThenTheSymbolsPulse) {
    const auto game = make_game();
    roll_to_the_answer(*game);
    game->submit();
    EXPECT_TRUE(game->solved());
    EXPECT_FALSE(game->complete());
    // This run and the next stop at about 0.9 and 1.1 seconds, on either side of the animation's
    // end.
    run(*game, 0.9f);
    EXPECT_FALSE(game->complete()) << "the success animation plays a second";
    run(*game, 0.2f);
    EXPECT_TRUE(game->complete());
    // The keys 0 → 0, 0.5 → 1, 1 → 0 towards red; a period of one second.
    auto colour_at = [&](float t) {
        // Each time gets a new game and one single update of that length, so the colour is read at
        // the exact time, without the rounding that many small steps would add. The pulse counts
        // from the submit, hence it already shows at 0.25 while the success animation plays.
        const auto fresh = make_game();
        roll_to_the_answer(*fresh);
        fresh->submit();
        fresh->update(t);
        return fresh->rollers()[1]->color();
    };
    // At 0.25 the mix is halfway between white and red, so green and blue fall from 255 to about
    // 127; at 0.5 they reach 0. The time 1.25 lies one period after 0.25 and must give the same
    // colour.
    const struct {
        float time;
        int green_blue;
    } pulse[] = {{0.25f, 127}, {0.5f, 0}, {0.75f, 127}, {1.25f, 127}};
    for (const auto& p : pulse) {
        const Lumo::Color colour = colour_at(p.time);
        EXPECT_EQ(colour.m_red, 255) << p.time;
        EXPECT_NEAR(colour.m_green, p.green_blue, 1) << p.time;
        EXPECT_NEAR(colour.m_blue, p.green_blue, 1) << p.time;
    }
}

TEST_F(LockSubmit, ASingleColourKeyAtTimeZeroGivesItsColourWithoutAPeriod) {
    // One key at time zero leaves no span to repeat over, so half a second later the colour still
    // has to be that key's plain blue.
    const auto game = make_game("lock_still");
    roll_to_the_answer(*game);
    game->submit();
    run(*game, 0.5f);
    const Lumo::Color colour = game->rollers()[0]->color();
    EXPECT_EQ(colour.m_red, 0);
    EXPECT_EQ(colour.m_green, 0);
    EXPECT_EQ(colour.m_blue, 255);
}

using LockDrawing = LockTest;

// Pixels of the frame inside the box that the symbols' white lights up.
int lit_in(Lumo::MemoryImage& frame, const zorva::math::Box2<int>& box) {
    // All three channels must exceed 0x90, which leaves out the drum's grey (0x30 in each), the
    // background (0x78 at most) and the pure red of the failure picture. The box has to lie inside
    // the frame, as the pixels are read without a bounds check.
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const std::uint32_t p = frame.GetBits()[y * frame.get_width() + x];
            // Each comparison yields 0 or 1, so a lit pixel adds exactly one.
            count += ((p >> 16) & 0xFF) > 0x90 && ((p >> 8) & 0xFF) > 0x90 && (p & 0xFF) > 0x90;
        }
    return count;
}

TEST_F(LockDrawing, TheDrumsShowTheirSymbolsOnTheirFrontsOverTheBackground) {
    const auto game = make_game();
    Lumo::MemoryImage frame;
    // The size of the background picture, which therefore covers the whole frame.
    frame.Create(240, 120);
    Lumo::Graphics g(&frame);
    game->draw(g);
    EXPECT_TRUE(lumo_test::write_picture("combination_lock_drums.png", frame));
    EXPECT_TRUE(lumo_test::near_pixel(pixel(frame, 5, 110), k_background, 2));
    for (std::size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const zorva::math::Box2<int> rect = game->rollers()[n]->roller_rect();
        // One pixel in from the corner is bare drum; the shadow and the reflex are clear in the
        // fixture and do not change its colour.
        EXPECT_TRUE(lumo_test::near_pixel(pixel(frame, rect.left + 1, rect.top + 1), k_drum, 2));
        // The symbol is on the front: lit pixels in the middle band, none near the top or the
        // bottom of the drum.
        const int middle = (rect.top + rect.bottom) / 2;
        // For a drum from y 20 to 100 this is the band from 48 to 72, and the two empty bands
        // checked next are 20 to 35 and 85 to 100.
        EXPECT_GT(lit_in(frame, {rect.left, middle - 12, rect.right, middle + 12}), 15);
        EXPECT_EQ(lit_in(frame, {rect.left, rect.top, rect.right, rect.top + 15}), 0);
        EXPECT_EQ(lit_in(frame, {rect.left, rect.bottom - 15, rect.right, rect.bottom}), 0);
    }
    // The drums' tops are at y 20, so a symbol drawn beyond its drum would light pixels in this
    // strip.
    EXPECT_EQ(lit_in(frame, {0, 0, 240, 20}), 0) << "nothing above the drums";
}

TEST_F(LockDrawing, ARollingDrumShowsTwoSymbolsAndTheFailureShowsOnlyWhileItPlays) {
    const auto game = make_game();
    press_roller(*game, 0);
    run(*game, k_rotation_time / 2);
    Lumo::MemoryImage frame;
    frame.Create(240, 120);
    {
        Lumo::Graphics g(&frame);
        game->draw(g);
    }
    EXPECT_TRUE(lumo_test::write_picture("combination_lock_rolling.png", frame));
    const zorva::math::Box2<int> rect = game->rollers()[0]->roller_rect();
    const int middle = (rect.top + rect.bottom) / 2;
    // Halfway through the roll the symbols stand above and below the front.
    EXPECT_GT(lit_in(frame, {rect.left, rect.top, rect.right, middle - 4}), 5);
    // Leaving out four pixels on each side of the middle keeps one symbol that still sits on the
    // front from satisfying both checks.
    EXPECT_GT(lit_in(frame, {rect.left, middle + 4, rect.right, rect.bottom}), 5);
    // Lets the roll end first. The drums then stand at B1X, which is wrong, so the submit starts
    // the failure animation.
    run(*game, k_rotation_time);
    game->submit();
    {
        // The same frame is used again: the opaque background paints over all that the earlier
        // drawing left.
        Lumo::Graphics g(&frame);
        game->draw(g);
    }
    // The failure picture is 10 by 10 pixels with its corner at (7, 8); the pixel two further in
    // is clear of its edges.
    EXPECT_TRUE(lumo_test::near_pixel(pixel(frame, 7 + 2, 8 + 2), 0xFFFF0000u, 2))
        << "the failure picture at its place";
    // Longer than the failure animation, so the next drawing has to show the background at the
    // same pixel.
    run(*game, 0.6f);
    {
        Lumo::Graphics g(&frame);
        game->draw(g);
    }
    EXPECT_TRUE(lumo_test::near_pixel(pixel(frame, 7 + 2, 8 + 2), k_background, 2))
        << "gone after it played";
}

} // namespace
} // namespace lock_test
