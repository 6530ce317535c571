// The match-three elements: which pictures a state draws with the common skin's two options,
// the hint shown alone in state 0 with both off; the copies of the dragged line's elements on
// the board's other side, where the line sticks out (a recording destination); the second idle
// animation after its pause; and the disappear state that is never left.
#include "minigames/jumble/jumble_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/recording_image.h"
#include "lib/picture_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Named: the folder's tests share one unit.
namespace jumble_element_test {

using namespace jumble_test;

// The recorded blits' pictures and draw modes ("a_hint m0"), in order.
std::vector<std::string> blits(Lumo::testing::RecordingImage& target) {
    std::vector<std::string> shown;
    for (const std::string& call : target.take()) {
        if (call.rfind("blit ", 0) != 0)
            continue;
        const std::size_t name = call.find_last_of('/', call.find(" at ")) + 1;
        shown.push_back(call.substr(name, call.find(" at ") - name) + " " +
                        call.substr(call.rfind(' ') + 1));
    }
    return shown;
}

// Where the recorded blits of one picture landed ("76,98").
std::vector<std::string> places_of(const std::vector<std::string>& calls,
                                   const std::string& picture) {
    std::vector<std::string> places;
    for (const std::string& call : calls) {
        const std::size_t at = call.find(" at ");
        if (call.rfind("blit", 0) != 0 || call.find("/" + picture + " at ") == std::string::npos)
            continue;
        places.push_back(call.substr(at + 4, call.find(' ', at + 4) - at - 4));
    }
    return places;
}

class JumbleElementTest : public JumbleTest {
protected:
    void SetUp() override {
        JumbleTest::SetUp();
        common_skin();
    }
    // The element drawing options, as a designer's stored values over the common skin's.
    void options(bool normal1_as_old, bool hint_as_old) const {
        const char* path = "menu/MiniGames/Jumble/Element";
        put(m_common, path, "draw_state_normal1_as_old", normal1_as_old ? "true" : "false");
        put(m_common, path, "draw_state_hint_as_old", hint_as_old ? "true" : "false");
    }
};

TEST_F(JumbleElementTest, AStateDrawsItsPicturesByTheSkinsOptions) {
    struct Case {
        const char* what;
        bool normal1_as_old, hint_as_old;
        int state;
        bool hint;
        std::vector<std::string> drawn;
    } const cases[] = {
        {"hinted idle, both options off",
         false,
         false,
         JumbleElement::normal0,
         true,
         {"a_hint m0"}},
        {"hinted idle over the old picture",
         false,
         true,
         JumbleElement::normal0,
         true,
         {"a_normal0 m0", "a_hint m1"}},
        {"hinted second idle over the old picture",
         false,
         true,
         JumbleElement::normal1,
         true,
         {"a_normal0 m0", "a_hint m1"}},
        {"the second idle alone", false, false, JumbleElement::normal1, false, {"a_normal1 m0"}},
        {"the second idle over the first",
         true,
         false,
         JumbleElement::normal1,
         false,
         {"a_normal0 m0", "a_normal1 m1"}},
        {"active shows no hint", false, false, JumbleElement::active, true, {"a_active m0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options(c.normal1_as_old, c.hint_as_old);
        const std::unique_ptr<Jumble> game = game_of({"abc", "bca", "cab"}, 3);
        JumbleElement& element = *game->element_static({0, 0});
        element.set_state(c.state);
        element.set_hint(c.hint);
        Lumo::testing::RecordingImage target(1024, 768);
        Lumo::Graphics g(&target);
        element.draw(g);
        EXPECT_EQ(blits(target), c.drawn);
    }
}

TEST_F(JumbleElementTest, TheDraggedLinesElementsShowAgainOnTheBoardsOtherSide) {
    // Pictures of a whole cell, placed on their cells' corners.
    for (const char* picture : {"a_normal0", "d_normal0"})
        lib_test::write_png_file(native(std::string("data/jumble/") + picture + ".png"), k_cell,
                                 k_cell);
    struct Case {
        const char* what;
        Cell pressed;
        zorva::math::Point2<int> move;
        const char* picture; // of the element that sticks out
        std::vector<std::string> places;
    } const cases[] = {
        // Row 1 half a cell to the right: its last element, the 'a', half out on the right,
        // shows half at the left edge too.
        {"a row half out on the right", {1, 1}, {24, 0}, "a_normal0", {"268,98", "76,98"}},
        // Column 0 half a cell up: its first element, the 'a', half out above, shows half at
        // the bottom too; its third, also an 'a', stands inside.
        {"a column half out above",
         {0, 2},
         {0, -24},
         "a_normal0",
         {"100,26", "100,218", "100,122"}},
        // Row 2 a cell and a half to the left: the first two stick out, the 'a' whole, the 'd'
        // half, and both show on the right.
        {"a row one and a half out on the left",
         {0, 2},
         {-72, 0},
         "d_normal0",
         {"76,146", "268,146"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Jumble> game = game_of({"abcd", "bcda", "adbc", "cadb"});
        for (auto& kind : game->settings()->elements)
            kind.states[JumbleElement::normal0].pos_out_shift = {-k_cell / 2.0f, -k_cell / 2.0f};
        drag(*game, c.pressed, {c.move});
        ASSERT_NE(game->user_line(), nullptr);
        Lumo::testing::RecordingImage target(1024, 768);
        Lumo::Graphics g(&target);
        for (const auto& element : game->user_line()->elements())
            element->draw(g);
        EXPECT_EQ(places_of(target.take(), c.picture), c.places);
    }
}

TEST_F(JumbleElementTest, TheSecondIdlePlaysAfterItsPauseAtTheEndOfACycleAndGivesWayAgain) {
    const std::shared_ptr<JumbleSettings> s = settings(3, 3, 3);
    s->normal1_time_interval = {1, 1};
    for (auto& kind : s->elements) {
        kind.states[JumbleElement::normal0] = {{}, 1, 0.4f};
        kind.states[JumbleElement::normal1] = {{}, 1, 0.3f};
    }
    Jumble game;
    game.create(s, nullptr);
    zorva::jumble::testing::set_board(game, {"abc", "bca", "cab"});
    JumbleElement& element = *game.element_static({1, 1});
    EXPECT_FLOAT_EQ(element.normal1_timer(), 1);
    const std::size_t heard = m_sounds.m_instances.size();
    float first = -1, back = -1;
    for (int step = 1; step <= 150 && back < 0; ++step) {
        game.update(k_dt);
        if (first < 0 && element.state() == JumbleElement::normal1)
            first = static_cast<float>(step) * k_dt;
        if (first >= 0 && element.state() == JumbleElement::normal0)
            back = static_cast<float>(step) * k_dt;
    }
    // The pause runs out at 1 s, inside the third cycle of 0.4 s, which the second idle
    // waits for.
    EXPECT_GT(first, 1.0f + 2 * k_dt);
    EXPECT_LT(first, 1.0f + 0.4f + 3 * k_dt);
    EXPECT_NEAR(back - first, 0.3f, 0.05f);
    EXPECT_FLOAT_EQ(element.normal1_timer(), 1 - k_dt) << "a new pause, drawn again and running";
    EXPECT_EQ(plays("normal1", heard), 9) << "every element of the board once";
}

TEST_F(JumbleElementTest, TheDisappearStateIsNeverLeft) {
    const std::unique_ptr<Jumble> game = game_of({"abc", "bca", "cab"}, 3);
    JumbleElement& element = *game->element_static({2, 0});
    element.set_state(JumbleElement::disappear);
    element.set_active(true);
    element.set_hint(true);
    EXPECT_FALSE(element.disappeared()) << "its animation plays first";
    for (int step = 0; step < 100; ++step) {
        element.update(k_dt);
        EXPECT_EQ(element.state(), JumbleElement::disappear) << step;
    }
    EXPECT_TRUE(element.disappeared());
    Lumo::testing::RecordingImage target(1024, 768);
    Lumo::Graphics g(&target);
    element.draw(g);
    for (const std::string& shown : blits(target))
        EXPECT_EQ(shown.find("hint"), std::string::npos) << "no hint over it";
}

TEST_F(JumbleElementTest, ADisappearPictureWithNothingToPlayHasPlayedAtOnce) {
    // A still picture never ends, and neither does a missing one: the board would wait for them
    // for ever.
    const std::shared_ptr<JumbleSettings> s = settings(3, 3, 3);
    s->elements[1].states[JumbleElement::disappear] = {};
    s->elements[2].id = "missing";
    Jumble game;
    game.create(s, nullptr);
    zorva::jumble::testing::set_board(game, {"abc", "bca", "cab"});
    for (const Cell cell : {Cell(0, 0), Cell(1, 0), Cell(2, 0)}) {
        JumbleElement& element = *game.element_static(cell);
        SCOPED_TRACE(element.kind());
        element.set_state(JumbleElement::disappear);
        EXPECT_EQ(element.disappeared(), element.kind() != 0) << "only the strip plays first";
    }
}

} // namespace jumble_element_test
