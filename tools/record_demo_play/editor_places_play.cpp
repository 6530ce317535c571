#include "record_demo_play/editor_places_play.h"

#include "record_demo_play/demo_play.h"

#include "framework/services/archive/PakInterface.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/story/DialogScreen.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objects/placement/Place.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "make_demo_level/marking_places.h"
#include "platform/core/process.h"
#include "platform/testing/Sandbox.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <typeinfo>
#include <vector>

namespace demo_play {

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
namespace key = win::input::key;

constexpr int k_step_ticks = 10; // between two inputs of the designer
constexpr int k_play_tick_limit = 4000;

std::optional<zorva::math::Point2<float>> marked_point(gui::GameDesktop& desktop,
                                                       const std::string& name) {
    return place_point_of(desktop.game().level_marking_data().places(), name);
}

class EditorPlayer {
public:
    explicit EditorPlayer(const demo_level::PlacePoint& cup) : m_cup(cup) {
        using Input = win::testing::ScriptedInput;
        const int x = m_cup.x, y = m_cup.y;
        m_steps = {
            [](Input& in) { in.key(key::f4); },
            [x, y](Input& in) {
                in.move(x, y);
                in.button_down(0, x, y);
            },
            [x, y](Input& in) { in.move(x + k_editor_drag, y); },
            [x, y](Input& in) { in.button_up(0, x + k_editor_drag, y); },
            [](Input& in) { in.key(key::z); },
            [](Input& in) { in.key(key::x); },
            [](Input& in) { in.key(key::f4); },
            [](Input& in) { in.key(key::f4); },
            [](Input& in) { in.key(key::z); },
            [](Input& in) { in.key(key::f4); },
        };
    }

    void on_tick(zorva::game::GameApp& app) {
        ++m_tick;
        m_loading.on_tick(app);
        // A recording starts from no saves: the menu asks for a player first.
        if (answer_new_player(app))
            return;
        gui::ScreenSystem* screens = app.game_screen_system();
        zorva::screens::Screen* top = screens ? screens->top_screen() : nullptr;
        const bool idle = screens && screens->commands_empty();
        win::testing::ScriptedInput input(app.m_hwnd);
        m_last_top = top ? typeid(*top).name() : "none";
        if (m_tick > k_play_tick_limit) {
            m_timed_out = true;
            app.do_exit(false);
            return;
        }
        // demo01 started anew opens with its start dialog: skipped once, as a designer would.
        if (auto* dialog = dynamic_cast<gui::DialogScreen*>(top)) {
            if (!m_dialog_skipped && idle && dialog->page().skip_button().visible()) {
                const zorva::lumo::Control& skip = dialog->page().skip_button();
                const int x = skip.screen_position().x + skip.dimensions().width / 2;
                const int y = skip.screen_position().y + skip.dimensions().height / 2;
                input.move(x, y);
                input.click(0, x, y);
                m_dialog_skipped = true;
            }
            return;
        }
        auto* level = dynamic_cast<gui::GameScreen*>(top);
        if (!level || (m_next_tick == 0 && !idle))
            return;
        if (m_next_tick == 0) {
            m_start_point = marked_point(level->desktop(), m_cup.obj);
            m_next_tick = m_tick + k_step_ticks;
        }
        if (m_tick < m_next_tick)
            return;
        m_next_tick = m_tick + k_step_ticks;
        // What the F4 that handed the dragged place over left in the marking.
        if (m_step == 7)
            m_moved_point = marked_point(level->desktop(), m_cup.obj);
        if (m_step < m_steps.size()) {
            m_steps[m_step++](input);
            return;
        }
        m_end_point = marked_point(level->desktop(), m_cup.obj);
        app.do_exit(false);
    }

    // Why the play did not show what it plays; empty when it did.
    std::string failure() const {
        if (m_timed_out)
            return "timed out under " + m_last_top + " at step " + std::to_string(m_step);
        if (!m_start_point || !m_moved_point || !m_end_point)
            return "the level's marking has no place of " + m_cup.obj;
        if (*m_moved_point !=
            zorva::math::Point2<float>(m_start_point->x + k_editor_drag, m_start_point->y))
            return "the marking's place was not moved by the drag";
        if (*m_end_point != *m_start_point)
            return "the marking's place did not come back";
        return {};
    }

private:
    demo_level::PlacePoint m_cup;
    std::vector<std::function<void(win::testing::ScriptedInput&)>> m_steps;
    demo_play::LoadingWait m_loading;
    int m_tick = 0;
    int m_next_tick = 0;           // the tick of the next input; 0 until the level is on top
    bool m_dialog_skipped = false; // the level's start dialog
    std::size_t m_step = 0;
    bool m_timed_out = false;
    std::string m_last_top; // the top screen's class at the last tick, for a failure's message
    std::optional<zorva::math::Point2<float>> m_start_point;
    std::optional<zorva::math::Point2<float>> m_moved_point;
    std::optional<zorva::math::Point2<float>> m_end_point;
};

} // namespace

std::optional<zorva::math::Point2<float>>
place_point_of(const std::list<zorva::game::logic::Place>& places, const std::string& obj_name) {
    for (const zorva::game::logic::Place& place : places)
        if (place.m_obj_creation_data.obj_name.str() == obj_name)
            return place.m_obj_creation_data.first_position().m_point;
    return std::nullopt;
}

bool record_editor_places_play(const win::testing::Sandbox& sandbox, const fs::path& data,
                               const fs::path& out, std::string& errors) {
    std::ostringstream read_errors;
    const std::optional<demo_level::PlacePoints> points =
        demo_level::read_place_points((data / "logic/levels/demo01.places").string(), read_errors);
    if (!points) {
        errors += read_errors.str();
        return false;
    }
    const demo_level::PlacePoint* cup = nullptr;
    for (const demo_level::PlacePoint& place : points->places)
        if (place.obj == "cup")
            cup = &place;
    if (!cup) {
        errors += (data / "logic/levels/demo01.places").string() + " has no place of cup\n";
        return false;
    }
    const fs::path recorded = fs::path(sandbox.temp_folder()) / "editor_places_play.dmo";
    std::error_code error;
    fs::remove(recorded, error);
    fs::remove_all(product_folder(sandbox) / "saves", error);
    set_demo_arguments(true, recorded.string());
    start_as_new_process();
    EditorPlayer player(*cup);
    int result = 1;
    {
        PakInterface archive; // the process's archive interface, as the game makes it
        zorva::game::testing::set_tick_observer(
            [&player](zorva::game::GameApp& app) { player.on_tick(app); });
        result = WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
        zorva::game::testing::set_tick_observer({});
    }
    clear_demo_arguments();
    const std::string failure = player.failure();
    if (!failure.empty() || result != 0) {
        errors += "the play did not go through: " + (failure.empty() ? "" : failure + ", ") +
                  "exit status " + std::to_string(result) + "\n";
        return false;
    }
    return keep_recording(recorded, out, errors);
}

} // namespace demo_play
