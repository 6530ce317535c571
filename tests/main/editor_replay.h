// What the replays of the designer's recorded editor plays share: the sandbox of the recording
// with the demo level started at once and its editor, the place of "cup" read from the data, the
// game run in-process until the test has seen what it looks for, frames taken once a change has
// been drawn, and the pictures the frames are compared with.
#pragma once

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
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "make_demo_level/marking_places.h"
#include "platform/core/process.h"
#include "platform/core/types.h"
#include "platform/ddraw/desktop.h"
#include "record_demo_play/demo_play.h"
#include "record_demo_play/editor_play.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace editor_replay {

namespace gui = zorva::game::gui;
using Point = zorva::math::Point2<float>;

inline constexpr int k_replay_tick_limit = 4000;
// Updates after a change before its frame is taken.
inline constexpr int k_settle_ticks = 3;

// Whether the shown pixel is the expected colour, give or take a little in each channel.
inline bool near(const win::PresentedFrame& frame, int x, int y, std::uint32_t expected) {
    const std::uint32_t shown = frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((shown >> shift) & 0xFF);
        const int b = static_cast<int>((expected >> shift) & 0xFF);
        if (a - b > 8 || b - a > 8)
            return false;
    }
    return true;
}

// A frame taken a few updates after the change it shows first held.
class SettledFrame {
public:
    // Called on every tick with whether the change holds; true once the frame is taken.
    bool take(bool holds, int tick) {
        if (m_taken)
            return true;
        if (m_at < 0) {
            if (holds)
                m_at = tick + k_settle_ticks;
            return false;
        }
        if (tick < m_at)
            return false;
        frame = win::presented_frame();
        m_taken = true;
        return true;
    }
    bool taken() const { return m_taken; }

    win::PresentedFrame frame;

private:
    int m_at = -1;
    bool m_taken = false;
};

// Updates the started level is left idle before its frame is taken: its opening fade is over.
inline constexpr int k_idle_ticks = 20;

// The frame of a level started as a player starts it, once it has stood idle k_idle_ticks.
class StartedFrame : public SettledFrame {
public:
    // Called on every tick with the level on top; true once the frame is taken.
    bool take(const gui::GameDesktop& desktop, int tick) {
        if (!desktop.screen_system_of().commands_empty())
            return false;
        if (m_idle_since < 0)
            m_idle_since = tick;
        return SettledFrame::take(tick >= m_idle_since + k_idle_ticks, tick);
    }

private:
    int m_idle_since = -1;
};

// Each tick with the level on top: its desktop and the tick's number; true once the run has
// seen what it looks for.
using LevelTick = std::function<bool(gui::GameDesktop&, int tick)>;

class EditorReplayTest : public main_test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        std::string errors;
        ASSERT_TRUE(demo_play::prepare_sandbox(*m_sandbox, LUMO_DATA_DIR, errors,
                                               demo_play::editor_play_config()))
            << errors;
        const std::optional<demo_level::PlacePoint> cup =
            demo_play::demo01_place(LUMO_DATA_DIR, "cup", errors);
        ASSERT_TRUE(cup) << errors;
        m_cup = *cup;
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

    // Runs the game, replaying the recording when one is named, else as a player starts it
    // (answering the new-player question and skipping demo01's start dialog when they come), until
    // on_level answers true or the tick limit; the exit status.
    int run(const std::string& recording, const LevelTick& on_level) {
        if (!recording.empty())
            demo_play::set_demo_arguments(false, recording);
        demo_play::start_as_new_process();
        PakInterface archive;
        demo_play::LoadingWait loading;
        demo_play::StartDialogSkip start_dialog;
        int ticks = 0;
        bool done = false;
        zorva::game::testing::set_tick_observer([&](zorva::game::GameApp& app) {
            ++ticks;
            m_window = app.m_hwnd;
            loading.on_tick(app);
            if (ticks >= k_replay_tick_limit || done) {
                app.do_exit(false);
                return;
            }
            if (recording.empty() &&
                (demo_play::answer_new_player(app) || start_dialog.on_tick(app)))
                return;
            gui::ScreenSystem* screens = app.game_screen_system();
            auto* level = dynamic_cast<gui::GameScreen*>(screens ? screens->top_screen() : nullptr);
            if (level)
                done = on_level(level->desktop(), ticks);
        });
        const int result =
            WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
        zorva::game::testing::set_tick_observer({});
        demo_play::clear_demo_arguments();
        return result;
    }

    // The cup's junction point in its picture, once the level's object data is read.
    static std::optional<Point> cup_junction(gui::GameDesktop& desktop) {
        if (const auto cup =
                desktop.objs_data_manager()->presentation_data(zorva::BasicStrDup("cup")))
            return cup->junction_point;
        return std::nullopt;
    }
    // Whether the frame shows the cup's picture at the point: a solid pixel of the picture a
    // little below its junction point, clear of the editor's mark on the place's point.
    bool cup_at(const win::PresentedFrame& frame, const Point& junction, int x, int y) const {
        const std::uint32_t expected = m_cup_picture->m_bits[static_cast<std::size_t>(
            (static_cast<int>(junction.y) + k_below_mark) * m_cup_picture->m_width +
            static_cast<int>(junction.x))];
        return near(frame, x, y + k_below_mark, expected);
    }
    static constexpr int k_below_mark = 8;
    bool background_at(const win::PresentedFrame& frame, int x, int y) const {
        return near(frame, x, y,
                    m_background->m_bits[static_cast<std::size_t>(y * m_background->m_width + x)]);
    }
    // The editor's red mark of a place with an object, on the place's point.
    static bool place_mark_at(const win::PresentedFrame& frame, int x, int y) {
        return near(frame, x, y, 0xFF0000u);
    }

    demo_level::PlacePoint m_cup;
    win::HWND m_window = nullptr; // the running game's, for input given while it runs
    std::unique_ptr<ImageLib::Image> m_cup_picture;
    std::unique_ptr<ImageLib::Image> m_background;
};

} // namespace editor_replay
