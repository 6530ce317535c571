// The mini-game host screen over the demo's main menu, with the scripted game in a type's slot:
// the completion and its dialog, the wait while covered, the click that closes without the
// dialog, the locks of the pause, the skip button, the input the game is given, the types it
// cannot host, and the frame drawn by its corners.
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/dialogs/GamePauseScreen.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/minigame/mini_game_factories.h"
#include "gui/minigame/scripted_mini_game.h"
#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "gui/screens/draw_frame_by_corners.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/spots/StringSpot.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using mini_game_test::ScriptedGame;

constexpr int k_test_type = 3; // the pipe's slot: its game is not built
constexpr int k_complete_action = 18;

class MiniGameScreenTest : public gui_test::LevelScreensTest {
protected:
    void SetUp() override {
        LevelScreensTest::SetUp();
        set_common_skin("");
    }
    void TearDown() override {
        gui::testing::clear_mini_game_makers();
        m_mini_game.reset();
        LevelScreensTest::TearDown();
    }

    // The scripted game's screen pushed over the menu and one step run; its events noted.
    gui::MiniGameScreen& pushed(bool won_at_once = false) {
        mini_game_test::install_scripted_game(k_test_type, won_at_once);
        m_menu = screens().top_screen();
        auto data = gui::MiniGameBasicScreenData::create(&screens(), k_test_type, "first");
        data->prepare();
        m_mini_game = gui::create_mini_game_screen(*data);
        EXPECT_TRUE(m_mini_game);
        m_mini_game->set_on_complete([this] { m_events.push_back("complete"); });
        m_mini_game->set_on_close([this] { m_events.push_back("close"); });
        m_mini_game->set_on_popped([this] { m_events.push_back("popped"); });
        controller().push_modal_screen(m_mini_game);
        step();
        return *m_mini_game;
    }
    ScriptedGame& game() const { return *dynamic_cast<ScriptedGame*>(m_mini_game->mini_game()); }
    template <class T>
    T* top_as() const {
        return dynamic_cast<T*>(screens().top_screen());
    }
    void key(int code) const {
        win::testing::ScriptedInput input(m_app->m_hwnd);
        input.key(code);
        run_one_step();
    }
    // Steps of the application's tick for that long.
    void run_seconds(float seconds) const {
        const auto steps =
            static_cast<int>(seconds * 1000.0f / static_cast<float>(screens().step_ms()));
        for (int i = 0; i <= steps; ++i)
            run_one_step();
    }
    int count_kind(int kind) const {
        int n = 0;
        for (int heard : m_kinds)
            n += heard == kind;
        return n;
    }

    zorva::screens::Screen* m_menu = nullptr;
    std::shared_ptr<gui::MiniGameScreen> m_mini_game;
    std::vector<std::string> m_events;
};

TEST_F(MiniGameScreenTest, AGameWonAtOnceShowsTheDialogWhoseContinueClosesBothThenAnswers) {
    start();
    note_kinds({k_complete_action});
    gui::MiniGameScreen& screen = pushed(true);
    EXPECT_TRUE(screen.is_completion_handled());
    EXPECT_EQ(count_kind(k_complete_action), 1);
    step();
    auto* dialog = top_as<gui::MiniGameCompleteScreen>();
    ASSERT_TRUE(dialog) << "the completion dialog on top";
    EXPECT_EQ(dialog->title_spot().text(), L"Well done") << "menu/LockOpen for the pipe";
    const int updates = game().m_updates;
    step();
    step();
    EXPECT_GT(game().m_updates, updates) << "a won game still runs under its dialog";
    EXPECT_EQ(count_kind(k_complete_action), 1) << "once";

    click_on(dialog->continue_button());
    step();
    EXPECT_EQ(screens().top_screen(), m_menu) << "both screens gone";
    EXPECT_EQ(m_events, (std::vector<std::string>{"complete", "popped"}))
        << "the answer came with the pops queued, before they ran";
}

TEST_F(MiniGameScreenTest, TheCompletionWaitsWhileAnotherScreenIsOnTop) {
    start();
    note_kinds({k_complete_action});
    gui::MiniGameScreen& screen = pushed();
    const auto over = noted("over");
    controller().push_modal_screen(over);
    step();
    game().m_won = true;
    step();
    step();
    EXPECT_TRUE(screen.is_completed());
    EXPECT_FALSE(screen.is_completion_handled());
    EXPECT_EQ(count_kind(k_complete_action), 0);

    controller().pop_screen();
    step();
    step();
    EXPECT_TRUE(screen.is_completion_handled());
    EXPECT_EQ(count_kind(k_complete_action), 1);
    EXPECT_TRUE(top_as<gui::MiniGameCompleteScreen>());
}

TEST_F(MiniGameScreenTest, WithoutTheDialogOnlyAClickAfterTheDelayCloses) {
    set_common_skin("", "<MiniGameScreen mini_game_complete_screen_enabled=\"false\" "
                        "close_screen_by_click_after_completion_delay=\"0.5\"/>");
    start();
    gui::MiniGameScreen& screen = pushed(true);
    ASSERT_TRUE(screen.is_completion_handled());
    click_at(900, 80);
    step();
    EXPECT_EQ(screens().top_screen(), &screen) << "within the delay";
    EXPECT_TRUE(m_events.empty());

    run_seconds(0.6f);
    click_at(900, 80);
    step();
    EXPECT_EQ(screens().top_screen(), m_menu);
    EXPECT_EQ(m_events, (std::vector<std::string>{"complete", "popped"}));
}

TEST_F(MiniGameScreenTest, AWonGameStaysWithoutAutoCompleteUntilTheDeveloperKey) {
    start();
    set_config("debug/@disable_auto_mission_complete", "true");
    set_config("debug/@cheating", "true");
    gui::MiniGameScreen& screen = pushed(true);
    run_seconds(0.2f);
    EXPECT_TRUE(screen.is_completed());
    EXPECT_FALSE(screen.is_completion_handled());
    key(win::input::key::c);
    EXPECT_TRUE(screen.is_completion_handled());
    set_config("debug/@disable_auto_mission_complete", "false");
    set_config("debug/@cheating", "false");
}

TEST_F(MiniGameScreenTest, LosingTheFocusPausesOnceAndOnlyThePauseUnlocks) {
    start();
    gui::MiniGameScreen& screen = pushed();
    screens().set_app_inactive();
    step();
    step();
    step();
    std::size_t pauses = 0;
    for (zorva::screens::Screen* shown : screens().screens_snapshot())
        pauses += dynamic_cast<gui::GamePauseScreen*>(shown) != nullptr;
    EXPECT_EQ(pauses, 1u);
    ASSERT_TRUE(game().is_locked());
    screens().set_app_active();
    step();
    EXPECT_TRUE(game().is_locked()) << "the focus back unlocks nothing";

    auto* pause = top_as<gui::GamePauseScreen>();
    ASSERT_TRUE(pause);
    click_at(500, 300);
    step();
    step();
    EXPECT_EQ(screens().top_screen(), &screen);
    EXPECT_FALSE(game().is_locked()) << "one lock, one unlock";
}

TEST_F(MiniGameScreenTest, WithoutASkipDrawerTheSkipButtonNeverShows) {
    add_to_skin("<MiniGameScreen><mini_game_skip readiness_time=\"0.2\"/></MiniGameScreen>");
    start();
    gui::MiniGameScreen& screen = pushed();
    run_seconds(0.4f);
    EXPECT_GT(game().elapsed_time(), 0.2f);
    EXPECT_FALSE(screen.skip_button().visible());
}

TEST_F(MiniGameScreenTest, TheInputReachesTheGameOnlyWhileItRuns) {
    struct Row {
        const char* what;
        bool won;
        bool locked;
        bool cheating;
        int key;                          // a key number; 0: a click
        std::vector<std::string> buttons; // what the game was given
        bool paused;
        bool completed_by_key;
    };
    constexpr int k_space = win::input::key::space;
    constexpr int k_c = win::input::key::c;
    constexpr int k_e = win::input::key::a + 4; // the letters follow a
    const Row rows[] = {
        {"a click while running",
         false,
         false,
         false,
         0,
         {"select press", "select release"},
         false,
         false},
        {"a click after completion", true, false, false, 0, {}, false, false},
        {"space while running", false, false, false, k_space, {}, true, false},
        {"space while locked", false, true, false, k_space, {}, false, false},
        {"space after completion", true, false, false, k_space, {}, false, false},
        {"C without cheating", false, false, false, k_c, {}, false, false},
        {"C with cheating", false, false, true, k_c, {}, false, true},
        {"E without cheating", false, false, false, k_e, {}, false, false},
    };
    set_common_skin("", "<MiniGameScreen mini_game_complete_screen_enabled=\"false\"/>");
    start();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        set_config("debug/@cheating", row.cheating ? "true" : "false");
        gui::MiniGameScreen& screen = pushed(row.won);
        if (row.locked)
            game().lock();
        game().m_buttons.clear();
        if (row.key == 0)
            click_at(900, 80);
        else
            key(row.key);
        step();
        EXPECT_EQ(game().m_buttons, row.buttons);
        EXPECT_EQ(top_as<gui::GamePauseScreen>() != nullptr, row.paused);
        if (!row.won) {
            EXPECT_EQ(screen.is_completion_handled(), row.completed_by_key);
        }
        // Back to the menu for the next row.
        while (screens().top_screen() != m_menu) {
            controller().pop_screen();
            step();
        }
        m_mini_game.reset();
    }
    set_config("debug/@cheating", "false");
}

TEST_F(MiniGameScreenTest, ATypeOutOfTheTableOrNotBuiltMakesNoScreen) {
    start();
    const struct {
        int type;
        const char* error;
    } rows[] = {
        {15, "Incorrect mini-game type"},
        {k_test_type, "Mini-game type not built: pipe"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        zorva::testing::LogCapture log;
        gui::MiniGameBasicScreenData data(&screens(), row.type, "first");
        EXPECT_EQ(gui::create_mini_game_screen(data), nullptr);
        EXPECT_EQ(log.count(std::string("Mini-game first: ") + row.error), 1u) << log.messages();
    }
}

TEST_F(MiniGameScreenTest, ThePainterHostedClosesAsTheCloseButtonWithOneErrorLine) {
    start();
    note_kinds({k_complete_action});
    m_menu = screens().top_screen();
    auto data = gui::MiniGameBasicScreenData::create(&screens(), 7, "painter_1");
    data->prepare();
    m_mini_game = gui::create_mini_game_screen(*data);
    ASSERT_TRUE(m_mini_game);
    m_mini_game->set_on_close([this] { m_events.push_back("close"); });
    m_mini_game->set_on_complete([this] { m_events.push_back("complete"); });
    zorva::testing::LogCapture log;
    controller().push_modal_screen(m_mini_game);
    step();
    step();
    step();
    EXPECT_EQ(log.count("NOT IMPLEMENTED"), 1u) << log.messages();
    EXPECT_EQ(log.count("painter_1"), 1u) << log.messages();
    EXPECT_EQ(m_events, std::vector<std::string>{"close"});
    EXPECT_EQ(screens().top_screen(), m_menu);
    EXPECT_EQ(count_kind(k_complete_action), 0);
}

// An image grey but for its four 2 × 2 corners, each of its own colour.
Lumo::MemoryImage quartered_frame(int width, int height) {
    Lumo::MemoryImage image;
    image.Create(width, height);
    std::uint32_t* bits = image.GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t colour = 0xFF888888;
            if (x < 2 && y < 2)
                colour = 0xFFFF0000;
            else if (x < 2 && y >= height - 2)
                colour = 0xFF00FF00;
            else if (x >= width - 2 && y < 2)
                colour = 0xFF0000FF;
            else if (x >= width - 2 && y >= height - 2)
                colour = 0xFFFFFF00;
            bits[y * width + x] = colour;
        }
    return image;
}

TEST(DrawFrameByCornersTest, EachQuarterShowsItsCornerAndASmallerImageIsNotDrawn) {
    Lumo::MemoryImage frame = quartered_frame(16, 12);
    // The colour as drawn, to within the blend's rounding.
    const auto at = [](Lumo::MemoryImage& image, int x, int y) {
        return image.GetBits()[y * image.get_width() + x] & 0xFFF0F0F0u;
    };
    Lumo::MemoryImage target;
    target.Create(7, 5);
    {
        Lumo::Graphics g(&target);
        gui::draw_frame_by_corners(g, &frame, 0, 0, 7, 5);
    }
    // 7 × 5: the left quarters are 3 wide, the right 4; the top 2 high, the bottom 3.
    EXPECT_EQ(at(target, 0, 0), 0xFFF00000u);
    EXPECT_EQ(at(target, 0, 4), 0xFF00F000u);
    EXPECT_EQ(at(target, 6, 0), 0xFF0000F0u);
    EXPECT_EQ(at(target, 6, 4), 0xFFF0F000u);
    EXPECT_EQ(at(target, 2, 1), 0xFF808080u) << "the top-left quarter is 3 wide";
    EXPECT_EQ(at(target, 4, 1), 0xFF808080u) << "the right quarter starts 4 from the image's edge";
    EXPECT_EQ(at(target, 5, 1), 0xFF0000F0u);
    EXPECT_EQ(at(target, 1, 2), 0xFF808080u) << "the bottom quarter starts 3 from the edge";
    EXPECT_EQ(at(target, 1, 3), 0xFF00F000u);

    Lumo::MemoryImage untouched;
    untouched.Create(20, 10);
    std::uint32_t* bits = untouched.GetBits();
    for (int i = 0; i < 200; ++i)
        bits[i] = 0xFF000000;
    {
        Lumo::Graphics g(&untouched);
        gui::draw_frame_by_corners(g, &frame, 0, 0, 20, 10);
    }
    EXPECT_EQ(at(untouched, 0, 0), 0xFF000000u) << "the image is narrower than the box";
}

} // namespace
