// The committed recording of the designer's play of the demo level's editor, replayed by the
// program itself ("-play") on the headless backend with "debug/@cheating" on, the level started
// at once from the main menu: F4 shows every place by its renderer, the drag shows the cup 40
// pixels to the right, Z shows it back, X and F4 hand the moved place to the marking, and after
// the last F4, Z, F4 round the marking holds it at its place again and no place renderer is left.
// The frames are written to look at.
#include "main/editor_replay.h"

#include "gui/editor/EditorInterface.h"
#include "gui/level/GameDesktop.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objects/placement/Place.h"
#include "make_demo_level/marking_places.h"
#include "record_demo_play/editor_places_play.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace editor_places_replay {
namespace {

using editor_replay::Point;
namespace gui = zorva::game::gui;

const std::string k_fixture = std::string(LUMO_FIXTURES_DIR) + "/main/editor_places_play.dmo";
const char k_stale[] =
    "The recording no longer replays the play: the game behaves otherwise now. Remake it with "
    "\"record_demo_play data tests/fixtures/main/editor_places_play.dmo editor_places\" and "
    "commit it.";
constexpr int k_settle_ticks = editor_replay::k_settle_ticks;

// What the replay showed, stage by stage.
struct Seen {
    int result = 1;
    int stage = 0; // 7 once the play is through
    std::optional<Point> start;
    std::optional<Point> handed_over; // the marking's after the first leaving F4
    std::optional<Point> end;         // the marking's after the last F4
    std::size_t renderers_entered = 0;
    int panel_width = 0; // the editor control's, which its dialog's panel covers at the left
    std::size_t renderers_left = 1;
    win::PresentedFrame entered, dragged, undone, left;
    Point junction;
};

class EditorPlacesReplayTest : public editor_replay::EditorReplayTest {
protected:
    void SetUp() override {
        EditorReplayTest::SetUp();
        std::ostringstream read_errors;
        const std::optional<demo_level::PlacePoints> places = demo_level::read_place_points(
            std::string(LUMO_DATA_DIR) + "/logic/levels/demo01.places", read_errors);
        ASSERT_TRUE(places) << read_errors.str();
        m_places = places->places;
    }

    Seen replay() {
        Seen seen;
        int capture_at = -1;
        seen.result = run(k_fixture, [&](gui::GameDesktop& desktop, int ticks) {
            if (seen.stage == 7)
                return true;
            if (!desktop.editor())
                return false;
            gui::EditorInterface& editor = *desktop.editor();
            const int mode = desktop.game().marking_mode();
            const auto marked =
                demo_play::place_point_of(desktop.game().level_marking_data().places(), "cup");
            const auto edited = demo_play::place_point_of(editor.places().places(), "cup");
            if (!seen.start) {
                seen.start = marked;
                if (const std::optional<Point> junction = cup_junction(desktop))
                    seen.junction = *junction;
            }
            if (capture_at > 0 && ticks < capture_at)
                return false;
            const Point moved = seen.start
                                    ? Point(seen.start->x + demo_play::k_editor_drag, seen.start->y)
                                    : Point();
            switch (seen.stage) {
            case 0: // F4: the places shown by their renderers
                if (mode == 1 && capture_at < 0)
                    capture_at = ticks + k_settle_ticks;
                else if (capture_at > 0) {
                    seen.entered = win::presented_frame();
                    seen.renderers_entered = editor.place_renderers().size();
                    seen.panel_width = editor.dimensions().width;
                    capture_at = -1;
                    ++seen.stage;
                }
                break;
            case 1: // the drag, released
                if (edited == moved && !editor.holds_point() && capture_at < 0)
                    capture_at = ticks + k_settle_ticks;
                else if (capture_at > 0) {
                    seen.dragged = win::presented_frame();
                    capture_at = -1;
                    ++seen.stage;
                }
                break;
            case 2: // Z
                if (edited == seen.start && capture_at < 0)
                    capture_at = ticks + k_settle_ticks;
                else if (capture_at > 0) {
                    seen.undone = win::presented_frame();
                    capture_at = -1;
                    ++seen.stage;
                }
                break;
            case 3: // X, then F4 hands the places over
                if (mode == 0) {
                    seen.handed_over = marked;
                    ++seen.stage;
                }
                break;
            case 4: // F4 again
                if (mode == 1)
                    ++seen.stage;
                break;
            case 5: // Z, then the last F4
                if (mode == 0 && capture_at < 0)
                    capture_at = ticks + k_settle_ticks;
                else if (capture_at > 0) {
                    seen.left = win::presented_frame();
                    seen.end = marked;
                    seen.renderers_left = editor.place_renderers().size();
                    ++seen.stage;
                }
                break;
            case 6:
                ++seen.stage;
                break;
            default:
                break;
            }
            return false;
        });
        return seen;
    }

    std::vector<demo_level::PlacePoint> m_places; // of demo01.places
};

TEST_F(EditorPlacesReplayTest, TheCommittedRecordingMovesTheCupsPlaceAndPutsItBack) {
    ASSERT_TRUE(std::filesystem::exists(k_fixture)) << k_stale;
    const Seen seen = replay();
    ASSERT_EQ(seen.stage, 7) << k_stale;
    EXPECT_EQ(seen.result, 0);
    ASSERT_TRUE(seen.start);
    const int x = m_cup.x, y = m_cup.y, moved_x = x + demo_play::k_editor_drag;
    EXPECT_EQ(*seen.start, Point(static_cast<float>(x), static_cast<float>(y)));
    EXPECT_EQ(seen.handed_over, Point(static_cast<float>(moved_x), static_cast<float>(y)));
    EXPECT_EQ(seen.end, seen.start);
    EXPECT_GT(seen.renderers_entered, 0u);
    EXPECT_EQ(seen.renderers_left, 0u);

    main_test::save_frame(seen.entered, "editor_places_entered.png");
    main_test::save_frame(seen.dragged, "editor_places_dragged.png");
    main_test::save_frame(seen.undone, "editor_places_undone.png");
    main_test::save_frame(seen.left, "editor_places_left.png");
    EXPECT_TRUE(cup_at(seen.entered, seen.junction, x, y)) << "the cup's place renderer";
    // The editor dialog's panel lies at the left, over the places there.
    const int panel_width = seen.panel_width;
    EXPECT_EQ(panel_width, 300);
    for (const demo_level::PlacePoint& place : m_places) {
        if (place.x >= panel_width) {
            EXPECT_TRUE(place_mark_at(seen.entered, place.x, place.y)) << place.obj;
        }
        EXPECT_FALSE(place_mark_at(seen.left, place.x, place.y)) << place.obj;
    }
    EXPECT_TRUE(place_mark_at(seen.dragged, moved_x, y));
    EXPECT_TRUE(place_mark_at(seen.undone, x, y));
    EXPECT_FALSE(place_mark_at(seen.left, x, y)) << "no marks out of edit mode";
    EXPECT_TRUE(cup_at(seen.dragged, seen.junction, moved_x, y));
    EXPECT_TRUE(background_at(seen.dragged, x, y)) << "nothing left where the cup was";
    EXPECT_TRUE(cup_at(seen.undone, seen.junction, x, y));
    // The cup is wider than the drag but narrower than twice it.
    EXPECT_TRUE(background_at(seen.undone, x + 2 * demo_play::k_editor_drag, y));
    EXPECT_TRUE(cup_at(seen.left, seen.junction, x, y)) << "the level's own cup again";
}

} // namespace
} // namespace editor_places_replay
