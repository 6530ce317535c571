// The pipe assembly over the straight four-piece pipe: the layout, a drag that slides a piece in
// and welds it on arrival, the chain of a loose piece lying in place, the tints and the shadows,
// the test with its leaks and its completion, a welded piece pressed and moved less or more than
// the detach radius, a drag against the screen's edge, the leaks' rate and the spots' end, and
// the precompute made on another thread.
#include "pipe_move_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/config/ConfigStore.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Named: the folder's tests share one unit.
namespace pipe_move_game_test {
namespace {

using namespace pipe_move_test;
using zorva::pipe_move::LeakData;
using zorva::pipe_move::SpotRenderer;
using zorva::pipe_move::TimedRenderers;

// Starts from the scene of four pieces: R and K fixed at the two ends, A and B loose between them.
// Tests that need other pieces put their own scene before they create the game.
class PipeMoveGameTest : public PipeMoveTest {
protected:
    void SetUp() override {
        PipeMoveTest::SetUp();
        put_scene(k_row_cut, k_row_mark);
        // Loose pieces get random places in the zone, so a fixed seed keeps the runs alike.
        win::srand(7);
    }
    // A dragged to its place and released there, welded.
    void weld_a(PipeMove& game) {
        // The release comes while the piece is still sliding, and settle then runs the updates
        // through the slide and the welding.
        drag(game, k_a, k_place_a);
        game.select_release();
        settle(game);
    }
};

// Adding a half and cutting the fraction rounds to the nearest pixel for coordinates from zero up,
// such as 4.5 to 5. Below zero the cast would cut towards zero instead.
Point rounded_shadow(const PipeMoveElement& e) {
    return {static_cast<int>(e.shadow_position().x + 0.5f),
            static_cast<int>(e.shadow_position().y + 0.5f)};
}

TEST_F(PipeMoveGameTest, FixedPiecesInPlaceLoosePiecesInTheZone) {
    const auto game = created(settings());
    ASSERT_EQ(game->elements().size(), 4u);
    EXPECT_EQ(game->element_begin().lock().get(), &piece(*game, k_r));
    EXPECT_EQ(game->element_end().lock().get(), &piece(*game, k_k));
    for (const std::size_t n : {k_r, k_k}) {
        const PipeMoveElement& e = piece(*game, n);
        EXPECT_TRUE(e.is_fixed() && e.is_attached());
        EXPECT_EQ(e.sort_key(), 0);
        // A piece in place lies on the ground with its shadow one pixel off; a loose one is held
        // up, with its shadow 4 and 5 pixels off.
        EXPECT_EQ(rounded_shadow(e).x - e.rounded_position().x, 1) << "down shadow";
    }
    EXPECT_EQ(piece(*game, k_r).rounded_position(), Point(0, 0));
    EXPECT_EQ(piece(*game, k_k).rounded_position(), Point(12, 0));
    // The tint tells what a piece is joined to: red for the begin, blue for the end, green for
    // both and grey for neither.
    EXPECT_EQ(piece(*game, k_r).tint(), Lumo::Color(255, 0, 0, 255)) << "with the begin only";
    EXPECT_EQ(piece(*game, k_k).tint(), Lumo::Color(0, 0, 255, 255)) << "with the end only";
    for (const std::size_t n : {k_a, k_b}) {
        const PipeMoveElement& e = piece(*game, n);
        const Point at = e.rounded_position();
        // The exact place is random, so the checks are the zone's limits and the distances that
        // must hold anywhere in it.
        EXPECT_TRUE(at.x >= 0 && at.x <= 56 && at.y >= 30 && at.y <= 46) << at.x << ", " << at.y;
        EXPECT_EQ(rounded_shadow(e), Point(at.x + 4, at.y + 5)) << "up shadow";
        EXPECT_EQ(e.sort_key(), static_cast<int>(n) + 1);
        EXPECT_EQ(e.tint(), Lumo::Color(200, 200, 200, 255));
    }
    // Completion comes from the test of the pipe, which has not been turned on yet.
    EXPECT_FALSE(game->complete());
    EXPECT_EQ(game->tutor_text_path("PipeMove"), "menu/tutor/PipeMove");
}

// Checks the order of a normal assembly: caught, sliding in, welding, attached. Each sound is
// counted, so a phase entered twice would show.
TEST_F(PipeMoveGameTest, ADraggedPieceSlidesInAndReleasedOnTheWayWeldsOnArrival) {
    const auto game = created(settings());
    PipeMoveElement& a = piece(*game, k_a);
    // Three pixels right and two down of its place is near enough: the slide starts during the
    // drag, without waiting for the release.
    drag(*game, k_a, {k_place_a.x + 3, k_place_a.y + 2});
    EXPECT_EQ(a.image_state(), PipeMoveElement::image_state_attaching);
    EXPECT_EQ(plays("element_catch"), 1);
    EXPECT_EQ(plays("element_start_attaching"), 1);
    EXPECT_EQ(m_actions_20, 1);
    EXPECT_EQ(a.sort_key(), 0) << "the begin piece's";
    game->select_release();
    // The release lets go of the piece but does not stop the slide.
    EXPECT_EQ(a.image_state(), PipeMoveElement::image_state_attaching);
    game->update(0.02f);
    // No other piece attaches while one slides, and welded pieces cannot be taken.
    EXPECT_TRUE(game->attach_results_for(piece(*game, k_b), 1000).empty());
    settle(*game);
    EXPECT_TRUE(a.is_attached());
    EXPECT_EQ(a.rounded_position(), k_place_a);
    EXPECT_EQ(rounded_shadow(a), Point(k_place_a.x + 1, k_place_a.y + 1));
    EXPECT_EQ(plays("element_start_welding"), 1);
    EXPECT_EQ(plays("element_attached"), 1) << "welded, not arrived";
    EXPECT_EQ(a.tint(), Lumo::Color(255, 0, 0, 255));
    EXPECT_TRUE(soft_checks().empty()) << m_log.messages();
}

TEST_F(PipeMoveGameTest, ALoosePieceLyingInPlaceWeldsAlongAChainAndTheTestCompletes) {
    const auto game = created(settings());
    PipeMoveElement& a = piece(*game, k_a);
    PipeMoveElement& b = piece(*game, k_b);
    // B is set straight into its place without a drag. Lying there does not attach it; it needs a
    // welded neighbour to start.
    b.set_position({8, 0});
    drag(*game, k_a, k_place_a);
    game->select_release();
    // Stops at the first frame in which A welds, so B can be caught welding at the same moment;
    // settle would run past it. The limit of 30 steps is 0.6 s.
    for (int n = 0; n < 30 && !a.is_welding(); ++n)
        game->update(0.02f);
    ASSERT_TRUE(a.is_welding());
    EXPECT_TRUE(b.is_welding()) << "started by A's weld";
    EXPECT_FALSE(b.is_catched());
    EXPECT_EQ(b.welding_effects().size(), 2u) << "a seam with A and one with K";
    // The tint moves at most 255 · dt / color_change_time per channel and frame.
    settle(*game);
    ASSERT_TRUE(a.is_attached() && b.is_attached());
    Lumo::Color before = a.tint();
    EXPECT_EQ(before, Lumo::Color(0, 255, 0, 255)) << "with the begin and the end";
    // The lesson changes once the pipe is whole, before the test has been turned on.
    EXPECT_EQ(game->tutor_text_path("PipeMove"), "menu/tutor/TutorLesson_PipeTest");
    game->set_flow(true);
    // The result is there as soon as the flow is turned on, without an update.
    EXPECT_TRUE(game->complete());
    EXPECT_TRUE(game->leaks().empty());
}

TEST_F(PipeMoveGameTest, TheTintStepsTowardItsTargetByTheChangeTime) {
    const auto game = created(settings());
    PipeMoveElement& a = piece(*game, k_a);
    weld_a(*game);
    ASSERT_TRUE(a.is_attached());
    // Pulled off, it goes from the begin colour back to the loose grey by 5.1 a channel every
    // 0.02 s, each result truncated; the first step comes with the pull.
    const struct {
        int frame;
        Lumo::Color tint;
    } rows[] = {{0, {249, 5, 5, 255}},
                {1, {243, 10, 10, 255}},
                {8, {201, 45, 45, 255}},
                {9, {200, 50, 50, 255}}};
    m_mouse = {k_place_a.x + 1, k_place_a.y + 1};
    game->select_press();
    // Thirty pixels is far beyond the detach radius of 5, so one update is enough to pull the
    // piece off.
    m_mouse = {k_place_a.x + 31, k_place_a.y + 1};
    game->update(0.02f);
    game->select_release();
    // Asserted because the rows count frames from the pull; a piece that had not come off would
    // keep its red.
    ASSERT_EQ(a.image_state(), PipeMoveElement::image_state_detaching);
    int frame = 0;
    for (const auto& row : rows) {
        while (frame < row.frame) {
            game->update(0.02f);
            ++frame;
        }
        EXPECT_EQ(a.tint(), row.tint)
            << row.frame << ": " << a.tint().m_red << " " << a.tint().m_green;
    }
}

TEST_F(PipeMoveGameTest, AWeldedPieceMovedLessThanTheRadiusWeldsAnewBeyondItSlidesOff) {
    const auto game = created(settings());
    PipeMoveElement& a = piece(*game, k_a);
    weld_a(*game);
    ASSERT_TRUE(a.is_attached());
    // Presses one pixel inside the piece's corner, so the moves below can be read as differences
    // from that point.
    m_mouse = {k_place_a.x + 1, k_place_a.y + 1};
    game->select_press();
    EXPECT_TRUE(a.is_catched());
    m_mouse = {k_place_a.x + 4, k_place_a.y + 1}; // 3 < 5
    game->update(0.02f);
    game->select_release();
    EXPECT_TRUE(a.is_welding());
    // The first of the two comes from the weld at the start of the test.
    EXPECT_EQ(plays("element_start_welding"), 2);
    // One seam, the one with R: B is still loose and leaves A's other side open.
    EXPECT_EQ(a.welding_effects().size(), 1u) << "the sparks again";
    settle(*game);
    EXPECT_TRUE(a.is_attached());
    EXPECT_EQ(a.rounded_position(), k_place_a);
    // Pulled 10 down: off by the mouse's offset and the shadows' difference.
    m_mouse = {k_place_a.x + 1, k_place_a.y + 1};
    game->select_press();
    m_mouse = {k_place_a.x + 1, k_place_a.y + 11};
    game->update(0.02f);
    // The slide off starts in the update that sees the distance, 10 against a radius of 5, while
    // the button is still down.
    EXPECT_EQ(a.image_state(), PipeMoveElement::image_state_detaching);
    EXPECT_EQ(plays("element_start_detaching"), 1);
    settle(*game);
    EXPECT_EQ(a.image_state(), PipeMoveElement::image_state_not_attached);
    EXPECT_FALSE(a.is_attached());
    // The shadow goes from (1, 1) to (4, 5) away from the piece as it is lifted, and the piece
    // takes up the difference. Pulled (0, 10), it ends at 0 + 1 - 4 = -3 and 10 + 1 - 5 = 6 from
    // its place.
    EXPECT_EQ(a.rounded_position(), Point(k_place_a.x + 1 - 4, k_place_a.y + 10 + 1 - 5));
    EXPECT_EQ(rounded_shadow(a), Point(a.rounded_position().x + 4, a.rounded_position().y + 5));
    EXPECT_EQ(plays("element_detached"), 1);
    EXPECT_TRUE(a.is_catched()) << "still held: it follows the cursor";
    game->select_release();
    // The link is cleared on the neighbour's side as well; otherwise R would still count A as its
    // partner and the joint would not be free for the second weld below.
    EXPECT_EQ(piece(*game, k_r).sides()[3].joints[0].partner.element.lock(), nullptr);
    // Welded again, its shadow is down again.
    drag(*game, k_a, k_place_a);
    game->select_release();
    settle(*game);
    EXPECT_TRUE(a.is_attached());
    EXPECT_EQ(rounded_shadow(a), Point(k_place_a.x + 1, k_place_a.y + 1));
}

TEST_F(PipeMoveGameTest, TearingOffAPieceDropsWhatHangsOnIt) {
    // Without the end piece B hangs on A alone.
    put_scene({"RRRRAAAABBBB", "RRRRAAAABBBB"}, {"...mm..nn...", "...mm..nn..."});
    const auto game = created(settings());
    PipeMoveElement& a = piece(*game, k_a);
    PipeMoveElement& b = piece(*game, k_b);
    // A goes first, since B's place touches no other piece and B needs a welded neighbour to
    // attach to.
    weld_a(*game);
    drag(*game, k_b, k_place_b);
    game->select_release();
    settle(*game);
    ASSERT_TRUE(b.is_attached());
    m_mouse = {k_place_a.x + 1, k_place_a.y + 1};
    game->select_press();
    m_mouse = {k_place_a.x + 1, k_place_a.y + 21};
    game->update(0.02f);
    game->select_release();
    settle(*game);
    EXPECT_FALSE(a.is_attached());
    // With A gone, B has no way left to a fixed piece. It is let go at once, in its place, and
    // only its shadow changes to that of a loose piece.
    EXPECT_FALSE(b.is_attached()) << "fell off";
    EXPECT_EQ(b.rounded_position(), k_place_b) << "without sliding";
    EXPECT_EQ(rounded_shadow(b), Point(k_place_b.x + 4, k_place_b.y + 5));
}

TEST_F(PipeMoveGameTest, TheTestLeaksAtEveryOpenJointIgnoresPressesAndStopsWhenTurnedOff) {
    const auto game = created(settings());
    // Leaves one joint open: A is joined to R, and its other side faces the empty place of B.
    weld_a(*game);
    game->set_flow(true);
    EXPECT_FALSE(game->complete());
    ASSERT_EQ(game->leaks().size(), 1u) << "A's right side; loose B plays no part";
    // Refers into the leak itself, which is gone once the flow is turned off, so it is read before
    // that.
    const LeakData& leak = game->leaks()[0]->data();
    // A covers x from 4 to 7, so the water leaves along its last column and flows right, away from
    // the piece.
    EXPECT_EQ(leak.first, Point(7, 0));
    EXPECT_EQ(leak.second, Point(7, 3));
    EXPECT_EQ(leak.direction, Point(1, 0));
    // Presses are ignored while the water runs.
    PipeMoveElement& b = piece(*game, k_b);
    const Point at = b.rounded_position();
    m_mouse = {at.x + 1, at.y + 1};
    game->select_press();
    EXPECT_FALSE(b.is_catched());
    // One second of flow, enough for a leak that makes 2.5 spots a second to have some.
    for (int n = 0; n < 10; ++n)
        game->update(0.1f);
    EXPECT_FALSE(game->leaks()[0]->spots().entries().empty());
    Lumo::MemoryImage frame;
    frame.Create(64, 64);
    Lumo::Graphics graphics(&frame);
    // Draws with the leak running; the picture itself is not examined here.
    game->draw(graphics);
    game->set_flow(false);
    EXPECT_TRUE(game->leaks().empty());
    EXPECT_FALSE(game->complete());
}

TEST_F(PipeMoveGameTest, ADraggedPieceStopsAtTheScreensEdgeAndDoesNotJumpBack) {
    const auto game = created(settings());
    PipeMoveElement& a = piece(*game, k_a);
    a.set_position({1010, 30});
    m_mouse = {1011, 31};
    game->update(0.02f);
    game->select_press();
    // The cursor goes 50 to the right, which would carry the piece past the screen's width of
    // 1024; it stops with its right edge there.
    m_mouse = {1061, 31};
    game->update(0.02f);
    // At its rounded position, as it draws: within half a pixel.
    EXPECT_NEAR(a.frame_rect().right, 1024.0f, 0.5f);
    m_mouse = {1051, 31};
    game->update(0.02f);
    // A piece kept at a constant distance from the cursor would now stand at x = 1050, still held
    // at the edge. It follows the cursor's steps instead, so 10 back moves it 10 back.
    EXPECT_NEAR(a.frame_rect().right, 1014.0f, 0.5f) << "moved by the cursor's step back";
    game->select_release();
    EXPECT_EQ(a.image_state(), PipeMoveElement::image_state_not_attached);
}

TEST_F(PipeMoveGameTest, LeaksEmitTheirRateWithTheFractionCarriedAndSpotsEndAtZeroLife) {
    auto s = settings();
    // A long life keeps the spots from ending within the ten seconds, so the number of entries
    // equals the number made.
    s->leak_spot_play_time = 100;
    const auto game = created(s);
    PipeLeak leak({{0, 0}, {0, 3}, {1, 0}}, *game);
    std::size_t before = 0;
    for (int second = 0; second < 10; ++second) {
        for (int n = 0; n < 10; ++n)
            leak.update(0.1f);
        const std::size_t made = leak.spots().entries().size() - before;
        // The rate is 2.5 a second, so a whole second makes 2 or 3, depending on the fraction left
        // from the one before.
        EXPECT_TRUE(made == 2 || made == 3) << second << ": " << made;
        before = leak.spots().entries().size();
    }
    // Ten seconds at 2.5 make 25. An update of 0.1 s is worth a quarter of a spot, so dropping the
    // fraction each time would never make one.
    EXPECT_EQ(before, 25u);
    for (const auto& entry : leak.spots().entries()) {
        const SpotRenderer& spot = *entry.renderer;
        // The speed is random between 10 and 20 along the leak's direction, here (1, 0), which
        // leaves no vertical part.
        EXPECT_GE(spot.velocity.x, 10.0f);
        EXPECT_LE(spot.velocity.x, 20.0f);
        EXPECT_EQ(spot.velocity.y, 0.0f);
    }
    // A life that reaches exactly 0 ends in that update.
    TimedRenderers spots;
    spots.add(0, std::make_shared<SpotRenderer>(game->images_cache().load_image("data/pipe/leak"),
                                                PointF(5, 5), 0.0f, PointF(1, 0), PointF(0, 0),
                                                0.0f, 0.5f, 0.5f, false, false, true));
    // Two steps of 0.25 use up the life of 0.5 exactly, as these values have no rounding error in
    // binary. After the first the spot must still be there.
    spots.update(0.25f);
    EXPECT_EQ(spots.entries().size(), 1u);
    spots.update(0.25f);
    EXPECT_TRUE(spots.entries().empty());
}

TEST_F(PipeMoveGameTest, WithoutABeginPieceTheTestNeverCompletes) {
    // The same row of pieces without R, so nothing marks where the water would come in.
    put_scene({"AAAABBBBKKKK", "AAAABBBBKKKK"}, {"...mm..nn...", "...mm..nn..."});
    // Must be in place before the game is created, which is where the scene's pieces are read and
    // the message appears.
    zorva::testing::LogCapture log;
    const auto game = created(settings());
    EXPECT_EQ(log.count("cut"), 1u) << log.messages();
    game->set_flow(true);
    EXPECT_FALSE(game->complete());
    // Without a begin there is no water to escape, so open joints give no leaks either.
    EXPECT_TRUE(game->leaks().empty());
}

TEST_F(PipeMoveGameTest, WithoutACreationZoneLoosePiecesStartOffTheirPlaces) {
    auto s = settings();
    // A default-constructed compound holds no zone, so there is nowhere to pick a random place
    // from.
    s->elements_creation_zones = zorva::pipe_move::ZoneCompound();
    const auto game = created(s);
    // Each loose piece starts 40 right and 40 down of its place, as B shows: from (8, 0) to (48,
    // 40). The offset is constant, so exact values can be expected.
    EXPECT_EQ(piece(*game, k_a).rounded_position(), Point(44, 40));
    EXPECT_EQ(piece(*game, k_b).rounded_position(), Point(48, 40));
}

TEST_F(PipeMoveGameTest, ThePrecomputeMadeOnAnotherThreadEqualsTheOneOfCreate) {
    auto s = settings();
    auto data = std::make_shared<PipeMovePrecomputeData>();
    // The worker gets a plain pointer to the settings and a reference to the data; both outlive it
    // because the test joins before going on.
    std::thread worker([&] { data->precompute(s.get()); });
    // The join also makes the worker's results visible to this thread, so they can be read without
    // a lock.
    worker.join();
    PipeMovePrecomputeData here;
    here.precompute(s.get());
    // Asserted, since the loop indexes both lists by the length of one.
    ASSERT_EQ(data->pieces.size(), here.pieces.size());
    for (std::size_t n = 0; n < here.pieces.size(); ++n) {
        EXPECT_EQ(data->pieces[n].position, here.pieces[n].position);
        EXPECT_EQ(data->pieces[n].joints.size(), here.pieces[n].joints.size());
    }
    PipeMove game;
    // Hands the finished data to create, the way a game takes a precompute made in advance.
    game.create(s, data);
    EXPECT_EQ(game.elements().size(), 4u);
}

} // namespace
} // namespace pipe_move_game_test
