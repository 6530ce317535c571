// The jigsaw over tiny pictures: the start positions in the strips around the frame (a piece
// wider than its strip at the strip's edge, the picture's own size as the frame without a
// background), the mask's black pieces in place at once, the cursor asked for, the glide on the
// game's clock, settings that could never finish a glide, the press on the piece drawn on top
// and through pixels of alpha 9, the sounds and notifiers of a catch and a drop, and a drawn
// frame.
#include "puzzle_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/picture.h"
#include "minigames/base/MiniGamePrecomputeDataBase.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Named: the folder's tests share one unit.
namespace puzzle_game_test {
namespace {

using puzzle_test::k_scene_mask;
using puzzle_test::Piece;
using puzzle_test::Point;
using puzzle_test::Puzzle;
using puzzle_test::PuzzleSettings;

// The scene's pieces in the cutter's order.
constexpr std::size_t k_frame = 0, k_a = 1, k_b = 2, k_c = 3;

class PuzzleGameTest : public puzzle_test::PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        put_scene(k_scene_mask);
    }
    void TearDown() override {
        set_debug("puzzle__pieces_set_orig_positions", "false");
        PuzzleTest::TearDown();
    }
    static void set_debug(const std::string& name, const char* value) {
        zorva::lumo::app_config().set<std::string>("debug/@" + name, value);
        zorva::lumo::app_config().sync_values();
    }
};

// Whether the corner lies in the box shrunk by the piece's size, max edges included.
bool starts_in(const Piece& piece, float x0, float y0, float x1, float y1) {
    const float right = std::max(x0, x1 - static_cast<float>(piece.image()->get_width()));
    const float bottom = std::max(y0, y1 - static_cast<float>(piece.image()->get_height()));
    const Point at = piece.position();
    return static_cast<float>(at.x) >= x0 && static_cast<float>(at.x) <= right &&
           static_cast<float>(at.y) >= y0 && static_cast<float>(at.y) <= bottom;
}

TEST_F(PuzzleGameTest, LoosePiecesStartInTheStripsAroundTheFrameAndTheBlackOneInPlace) {
    auto s = settings();
    // Over many starts every loose piece lies whole in one of the four strips: above the
    // frame, below it, left and right of it (the frame is 40..48 × 30..36 of 100 × 80).
    int in_strip[4] = {0, 0, 0, 0};
    for (unsigned seed = 1; seed <= 60; ++seed) {
        win::srand(seed);
        const auto game = created(s);
        ASSERT_EQ(game->pieces().size(), 4u);
        const Piece& frame = *game->pieces()[k_frame];
        EXPECT_TRUE(frame.is_attached() && frame.is_settled());
        EXPECT_EQ(frame.t(), 1.0f);
        for (const std::size_t n : {k_a, k_b, k_c}) {
            const Piece& piece = *game->pieces()[n];
            EXPECT_FALSE(piece.is_attached());
            const bool strips[4] = {
                starts_in(piece, 0, 0, 100, 30), starts_in(piece, 0, 36, 100, 80),
                starts_in(piece, 0, 30, 40, 36), starts_in(piece, 48, 30, 100, 36)};
            EXPECT_TRUE(std::count(std::begin(strips), std::end(strips), true) >= 1)
                << seed << ": " << piece.position().x << ", " << piece.position().y;
            for (int k = 0; k < 4; ++k)
                in_strip[k] += strips[k];
        }
        EXPECT_FALSE(game->complete());
    }
    // The two large strips are met most, by their share of the area.
    EXPECT_GT(in_strip[0], 30);
    EXPECT_GT(in_strip[1], 30);
    EXPECT_EQ(created(s)->pieces()[k_frame]->target(), Point(40, 30));
}

TEST_F(PuzzleGameTest, APieceWiderThanItsStripStartsAtTheStripsLeftEdge) {
    auto s = settings();
    // The frame at (2, 0) fills the area's height: the strips left and right of it are 2 wide,
    // narrower than the pieces, those above and below it have no height.
    s->image_pos = {2, 0};
    s->screen_size = {2 + 8 + 2, 6};
    for (unsigned seed = 1; seed <= 20; ++seed) {
        win::srand(seed);
        const auto game = created(s);
        for (const std::size_t n : {k_a, k_b, k_c}) {
            const Point at = game->pieces()[n]->position();
            EXPECT_TRUE(at.x == 0 || at.x == 10) << seed << ": " << at.x;
        }
    }
}

TEST_F(PuzzleGameTest, WithoutTheBackgroundThePicturesOwnSizeIsTheFrame) {
    auto s = settings();
    s->back_fname = "data/jigsaw/none";
    s->image_pos = {10, 10};
    s->screen_size = {28, 26};
    for (unsigned seed = 1; seed <= 20; ++seed) {
        win::srand(seed);
        const auto game = created(s);
        EXPECT_FALSE(game->background());
        for (const std::size_t n : {k_a, k_b, k_c}) {
            const Point at = game->pieces()[n]->position();
            const bool inside = at.x >= 10 && at.x < 18 && at.y >= 10 && at.y < 16;
            EXPECT_FALSE(inside) << seed << ": " << at.x << ", " << at.y;
        }
    }
    EXPECT_EQ(m_log.count("EXPECT: Could not load: data/jigsaw/none"), 20u);
}

TEST_F(PuzzleGameTest, TheDebugSwitchLaysEveryPieceAtItsPlaceInThePicture) {
    set_debug("puzzle__pieces_set_orig_positions", "true");
    const auto game = created(settings());
    EXPECT_EQ(game->pieces()[k_a]->position(), Point(1, 1));
    EXPECT_EQ(game->pieces()[k_b]->position(), Point(4, 1));
    EXPECT_EQ(game->pieces()[k_c]->position(), Point(4, 3));
    EXPECT_FALSE(game->pieces()[k_a]->is_attached()) << "in picture coordinates, not its place";
}

TEST_F(PuzzleGameTest, AMaskBlackEverywhereIsCompleteAtOnce) {
    put_scene({"KKK", "KKK"});
    const auto game = created(settings());
    ASSERT_EQ(game->pieces().size(), 1u);
    EXPECT_TRUE(game->complete());
    // A mask's transparent black is a piece like any other.
    put_scene({"kkk", "KKK"});
    const auto loose = created(settings());
    ASSERT_EQ(loose->pieces().size(), 2u);
    EXPECT_FALSE(loose->pieces()[0]->is_attached());
    EXPECT_FALSE(loose->complete());
}

TEST_F(PuzzleGameTest, ThePiecesAskForTheCursorThatShowsWhatAPressWouldDo) {
    auto s = settings();
    const auto game = created(s);
    Piece& a = *game->pieces()[k_a];
    lay(*game, {{80, 60}, {10, 10}, {20, 10}});
    const auto cursor_at = [&](const Point& mouse) {
        m_mouse = mouse;
        game->update(0.01f);
        return game->cursor_name();
    };
    EXPECT_EQ(cursor_at({81, 61}), "hand");
    EXPECT_EQ(cursor_at({70, 50}), "");
    m_mouse = {81, 61};
    game->select_press();
    EXPECT_EQ(cursor_at({60, 50}), "dragging");
    EXPECT_EQ(a.position(), Point(59, 49)) << "the piece follows the mouse as it was caught";
    // Within 5 of its place (41, 31).
    EXPECT_EQ(cursor_at({46, 33}), "attach");
    game->select_release();
    EXPECT_TRUE(a.is_attached());
    EXPECT_EQ(cursor_at({46, 33}), "") << "an attached piece asks for nothing";
}

TEST_F(PuzzleGameTest, TheGlideTakesOneSecondAtSpeedOneAndNoAcceleration) {
    auto s = settings();
    const auto game = created(s);
    Piece& b = *game->pieces()[k_b];
    lay(*game, {{0, 0}, {70, 50}, {80, 70}});
    drag(*game, {70, 50}, {44 - 70, 31 - 50});
    ASSERT_TRUE(b.is_attached());
    EXPECT_FLOAT_EQ(b.t(), 0);
    EXPECT_FLOAT_EQ(b.speed(), 1);
    for (int step = 1; step <= 3; ++step) {
        game->update(0.25f);
        EXPECT_FLOAT_EQ(b.t(), 0.25f * static_cast<float>(step));
        EXPECT_FALSE(b.is_settled());
    }
    game->update(0.25f);
    EXPECT_TRUE(b.is_settled());
    EXPECT_EQ(b.t(), 1.0f);

    // With an acceleration the speed grows before each step's move.
    s->attach_initial_speed = 0.5f;
    s->attach_acceleration = 2;
    Piece& c = *game->pieces()[k_c];
    drag(*game, {80, 70}, {44 - 80, 33 - 70});
    ASSERT_TRUE(c.is_attached());
    game->update(0.25f);
    EXPECT_FLOAT_EQ(c.speed(), 1.0f);
    EXPECT_FLOAT_EQ(c.t(), 0.25f);
    game->update(0.25f);
    EXPECT_FLOAT_EQ(c.t(), 0.625f);
    game->update(0.25f);
    EXPECT_TRUE(c.is_settled());
}

TEST_F(PuzzleGameTest, AGlideThatCouldNeverEndSettlesAtOnceAndIsReported) {
    auto s = settings();
    s->attach_initial_speed = 0;
    s->attach_acceleration = 0;
    const auto game = created(s);
    EXPECT_EQ(soft_checks(), std::vector<std::string>{
                                 "EXPECT: attach_initial_speed > 0 || attach_acceleration > 0"});
    lay(*game, {{80, 60}, {60, 60}, {20, 60}});
    for (const std::size_t n : {k_a, k_b, k_c}) {
        Piece& piece = *game->pieces()[n];
        const Point at = piece.position();
        drag(*game, {at.x + 1, at.y + 1}, {piece.target().x - at.x, piece.target().y - at.y});
        EXPECT_TRUE(piece.is_settled()) << n;
    }
    EXPECT_TRUE(game->complete());
    EXPECT_EQ(m_actions_21, 3);
}

TEST_F(PuzzleGameTest, APressCatchesThePieceOnTopAndPassesThroughFaintPixels) {
    // B's picture is faint (alpha 9) in its left column and half clear in its right.
    put_scene(k_scene_mask,
              {"KKKKKKKK", "KAAA9BhK", "KAAA9BhK", "KAAACCCK", "KAAACCCK", "KKKKKKKK"});
    const auto game = created(settings());
    Piece& a = *game->pieces()[k_a];
    Piece& b = *game->pieces()[k_b];
    Piece& c = *game->pieces()[k_c];
    // B over A, both at (10, 10); C far away.
    lay(*game, {{10, 10}, {10, 10}, {80, 70}});
    const struct {
        Point at;
        const Piece* caught;
    } presses[] = {
        {{10, 10}, &a}, // B's alpha 9 lets the press through to A
        {{11, 10}, &b}, // B's opaque column
        {{12, 11}, &b}, // B's alpha 128
        {{13, 10}, nullptr}, {{9, 10}, nullptr}, {{80, 70}, &c},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.at.x);
        m_mouse = press.at;
        EXPECT_EQ(game->piece_under_cursor(), press.caught);
    }
    EXPECT_EQ(b.contains({10, 10}), false);
    EXPECT_EQ(b.contains({11, 11}), true);

    // A press on a piece in place does nothing, nor on the piece under it.
    m_mouse = {10, 10};
    game->select_press();
    EXPECT_TRUE(a.is_dragging());
    game->select_release();
    a.attach_now();
    EXPECT_EQ(game->piece_under_cursor(), nullptr) << "B's faint pixel, A in place";
    m_mouse = a.target();
    game->select_press();
    EXPECT_FALSE(a.is_dragging());
    for (const auto& piece : game->pieces())
        EXPECT_FALSE(piece->is_dragging());
    game->select_release();
    EXPECT_EQ(plays("element_catch"), 1);
}

TEST_F(PuzzleGameTest, ADropPlaysItsSoundAndOnlyASnapTellsTheHost) {
    const auto game = created(settings());
    Piece& a = *game->pieces()[k_a];
    lay(*game, {{80, 60}, {0, 0}, {5, 0}});
    drag(*game, {81, 61}, {-20, -10});
    EXPECT_FALSE(a.is_attached());
    EXPECT_EQ(a.position(), Point(60, 50)) << "left where it was dropped";
    EXPECT_EQ(plays("element_catch"), 1);
    EXPECT_EQ(plays("element_release_wrong"), 1);
    EXPECT_EQ(m_actions_21, 0);
    drag(*game, {61, 51}, {41 - 60, 31 - 50});
    EXPECT_TRUE(a.is_attached());
    EXPECT_EQ(plays("element_release_correct"), 1);
    EXPECT_EQ(m_actions_21, 1);
    // A release without a catch is no drop.
    game->select_release();
    EXPECT_EQ(plays("element_release_wrong") + plays("element_release_correct"), 2);
    EXPECT_EQ(m_actions_20, 0) << "the jigsaw reports no moves";
}

TEST_F(PuzzleGameTest, SettingsOfAnotherGameLeaveItEmptyAndReleaseEmptiesIt) {
    auto game = std::make_unique<Puzzle>();
    game->create(std::make_shared<zorva::game::lib::MiniGameSettingsBase>(), nullptr);
    EXPECT_TRUE(game->pieces().empty());
    EXPECT_FALSE(game->settings());
    EXPECT_TRUE(game->complete());
    EXPECT_EQ(soft_checks(), std::vector<std::string>{"EXPECT: settings"});

    // Precompute data of another game is replaced by the jigsaw's own.
    game->create(settings(), std::make_shared<zorva::game::lib::MiniGamePrecomputeDataBase>());
    EXPECT_EQ(game->pieces().size(), 4u);
    game->release();
    EXPECT_TRUE(game->pieces().empty());
    EXPECT_FALSE(game->settings());
    EXPECT_FALSE(game->background());
}

// The scene drawn with A loose, B gliding half way and C in place: a picture for a look, and
// the pixels that show the order.
TEST_F(PuzzleGameTest, TheDrawnFrameShowsTheBackgroundThePiecesInPlaceAndTheLooseOnTop) {
    auto s = settings();
    const auto game = created(s);
    Piece& b = *game->pieces()[k_b];
    Piece& c = *game->pieces()[k_c];
    lay(*game, {{10, 10}, {60, 31}, {80, 70}});
    c.attach_now();
    drag(*game, {61, 32}, {-12, 0}); // B at (48, 31), its place (44, 31): within 5
    ASSERT_TRUE(b.is_attached());
    game->update(0.5f); // half way: at (46, 31)
    Lumo::MemoryImage frame;
    frame.Create(100, 80);
    Lumo::Graphics graphics(&frame);
    graphics.set_color(Lumo::Color(0, 0, 255));
    graphics.fill_rect(0, 0, 100, 80);
    game->draw(graphics);
    EXPECT_TRUE(lumo_test::write_picture("jigsaw_pieces.png", frame));
    const auto pixel = [&frame](int x, int y) {
        return frame.GetBits()[y * frame.get_width() + x] & 0xFFFFFFu;
    };
    // Each blend of an opaque pixel may lose a step.
    const auto shows = [&](int x, int y, std::uint32_t colour) {
        return lumo_test::near_pixel(pixel(x, y), colour, 2);
    };
    EXPECT_TRUE(shows(40, 30, 0x604020u)) << "the frame in place";
    EXPECT_TRUE(shows(47, 35, 0x604020u)) << "to its last pixel";
    EXPECT_TRUE(shows(41, 31, 0x202020u)) << "A's hole shows the background";
    EXPECT_TRUE(shows(44, 33, 0x4040E0u)) << "C in place";
    EXPECT_TRUE(shows(46, 34, 0x4040E0u));
    EXPECT_TRUE(shows(47, 31, 0x40C040u)) << "B on its way";
    EXPECT_TRUE(shows(10, 10, 0xE04040u)) << "A where it lies";
    EXPECT_TRUE(shows(12, 13, 0xE04040u));
    // A's shadow, 2 right and 1 down: half black over the blue of the table.
    EXPECT_TRUE(shows(13, 13, 0x000080u)) << std::hex << pixel(13, 13);
    EXPECT_TRUE(shows(14, 14, 0x000080u)) << std::hex << pixel(14, 14);
    EXPECT_TRUE(shows(13, 9, 0x0000FFu));
    EXPECT_TRUE(shows(30, 60, 0x0000FFu)) << "nothing beside";
}

} // namespace
} // namespace puzzle_game_test
