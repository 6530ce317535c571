// The committed recording of the designer's play of the demo level's editor, replayed by the
// program itself ("-play") on the headless backend with "debug/@cheating" on, the level started
// at once from the main menu: F4 shows every place by its renderer, the drag shows the cup 40
// pixels to the right, Z shows it back, X and F4 hand the moved place to the marking, and after
// the last F4, Z, F4 round the marking holds it at its place again and no place renderer is left.
// The frames are written to look at.
#include "main/program_fixture.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/services/archive/PakInterface.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/editor/EditorInterface.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/placement/Place.h"
#include "make_demo_level/marking_places.h"
#include "platform/core/process.h"
#include "platform/ddraw/desktop.h"
#include "record_demo_play/demo_play.h"
#include "record_demo_play/editor_places_play.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace editor_places_replay {
namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Point = zorva::math::Point2<float>;

const std::string k_fixture = std::string(LUMO_FIXTURES_DIR) + "/main/editor_places_play.dmo";
const char k_stale[] =
    "The recording no longer replays the play: the game behaves otherwise now. Remake it with "
    "\"record_demo_play data tests/fixtures/main/editor_places_play.dmo editor_places\" and "
    "commit it.";
constexpr int k_replay_tick_limit = 4000;
// Updates after a change before its frame is taken.
constexpr int k_settle_ticks = 3;

// What the replay showed, stage by stage.
struct Seen {
    int result = 1;
    int stage = 0; // 7 once the play is through
    std::optional<Point> start;
    std::optional<Point> handed_over; // the marking's after the first leaving F4
    std::optional<Point> end;         // the marking's after the last F4
    std::size_t renderers_entered = 0;
    std::size_t renderers_left = 1;
    win::PresentedFrame entered, dragged, undone, left;
    Point junction;
};

class EditorPlacesReplayTest : public main_test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        std::string errors;
        ASSERT_TRUE(demo_play::prepare_sandbox(*m_sandbox, LUMO_DATA_DIR, errors,
                                               demo_play::editor_places_config()))
            << errors;
        std::ostringstream read_errors;
        const std::optional<demo_level::PlacePoints> places = demo_level::read_place_points(
            std::string(LUMO_DATA_DIR) + "/logic/levels/demo01.places", read_errors);
        ASSERT_TRUE(places) << read_errors.str();
        m_places = places->places;
        for (const demo_level::PlacePoint& place : places->places)
            if (place.obj == "cup")
                m_cup = place;
        ASSERT_EQ(m_cup.obj, "cup");
        m_cup_picture = ImageLib::read_png(std::string(LUMO_DATA_DIR) + "/Gui/Objects/cup.png");
        m_background =
            ImageLib::read_png(std::string(LUMO_DATA_DIR) + "/Gui/Objects/demo01_background.png");
        ASSERT_TRUE(m_cup_picture);
        ASSERT_TRUE(m_background);
    }
    void TearDown() override {
        demo_play::clear_demo_arguments();
        ProgramTest::TearDown();
    }

    Seen replay() {
        demo_play::set_demo_arguments(false, k_fixture);
        demo_play::start_as_new_process();
        PakInterface archive;
        demo_play::LoadingWait loading;
        Seen seen;
        int ticks = 0;
        int capture_at = -1;
        zorva::game::testing::set_tick_observer([&](zorva::game::GameApp& app) {
            ++ticks;
            loading.on_tick(app);
            if (ticks >= k_replay_tick_limit || seen.stage == 7) {
                app.do_exit(false);
                return;
            }
            gui::ScreenSystem* screens = app.game_screen_system();
            auto* level = dynamic_cast<gui::GameScreen*>(screens ? screens->top_screen() : nullptr);
            if (!level || !level->desktop().editor())
                return;
            gui::GameDesktop& desktop = level->desktop();
            gui::EditorInterface& editor = *desktop.editor();
            const int mode = desktop.game().marking_mode();
            const auto marked =
                demo_play::place_point_of(desktop.game().level_marking_data().places(), "cup");
            const auto edited = demo_play::place_point_of(editor.places().places(), "cup");
            if (!seen.start) {
                seen.start = marked;
                if (const auto cup =
                        desktop.objs_data_manager()->presentation_data(zorva::BasicStrDup("cup")))
                    seen.junction = cup->junction_point;
            }
            if (capture_at > 0 && ticks < capture_at)
                return;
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
        });
        seen.result = WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
        zorva::game::testing::set_tick_observer({});
        demo_play::clear_demo_arguments();
        return seen;
    }

    // Whether the frame shows the cup's picture at the point: a solid pixel of the picture a
    // little below its junction point, clear of the editor's mark on the place's point.
    bool cup_at(const win::PresentedFrame& frame, const Point& junction, int x, int y) const {
        const std::uint32_t expected = m_cup_picture->m_bits[static_cast<std::size_t>(
            (static_cast<int>(junction.y) + k_below_mark) * m_cup_picture->m_width +
            static_cast<int>(junction.x))];
        return near(frame, x, y + k_below_mark, expected);
    }
    // The editor's red mark of a place with an object, on the place's point.
    static bool place_mark_at(const win::PresentedFrame& frame, int x, int y) {
        return near(frame, x, y, 0xFF0000u);
    }
    static constexpr int k_below_mark = 8;
    bool background_at(const win::PresentedFrame& frame, int x, int y) const {
        return near(frame, x, y,
                    m_background->m_bits[static_cast<std::size_t>(y * m_background->m_width + x)]);
    }
    static bool near(const win::PresentedFrame& frame, int x, int y, std::uint32_t expected) {
        const std::uint32_t shown = frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>((shown >> shift) & 0xFF);
            const int b = static_cast<int>((expected >> shift) & 0xFF);
            if (a - b > 8 || b - a > 8)
                return false;
        }
        return true;
    }

    std::vector<demo_level::PlacePoint> m_places; // of demo01.places
    demo_level::PlacePoint m_cup;
    std::unique_ptr<ImageLib::Image> m_cup_picture;
    std::unique_ptr<ImageLib::Image> m_background;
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
    for (const demo_level::PlacePoint& place : m_places) {
        EXPECT_TRUE(place_mark_at(seen.entered, place.x, place.y)) << place.obj;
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
