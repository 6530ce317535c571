// The mini-game host screen over the demo's main menu, with the scripted game in a type's slot:
// the completion and its dialog, the wait while covered, the click that closes without the
// dialog, the locks of the pause, the skip button, the input the game is given, the cursor, the
// pipe's test check, the types it cannot host, the completion texts and the progress as drawn,
// and the frame drawn by its corners.
#include "gui/level/desktop_fixture.h"

#include "Core/cursors/CursorManager.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/dialogs/GamePauseScreen.h"
#include "gui/drawers/a3d_files.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/minigame/mini_game_factories.h"
#include "gui/minigame/scripted_mini_game.h"
#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "gui/screens/draw_frame_by_corners.h"
#include "lumo/controls/Buttons.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/spots/StringSpot.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using mini_game_test::ScriptedGame;

constexpr int k_test_type = 3; // the pipe's slot: the scripted game stands in for its game
// Action kind that the tests register with note_kinds and then count in m_kinds. A handled
// completion must raise it once, so the tests compare the count with 1, or with 0 while the
// completion is still held back.
constexpr int k_complete_action = 18;
// The match-three's strip approaches its share at this pace; the screen needs all three.
constexpr char k_progress_approach[] =
    "<progress speed_max=\"1\" accel=\"4\" back_accel_path=\"0.1\"/>";

// Hosts a scripted game and drives it through the window's input. The order matters: data files
// are changed first, then start() brings up the menu, then pushed() puts the screen over it, and
// after that the test steps the application and reads the screen, the game and the noted events.
class MiniGameScreenTest : public gui_test::LevelScreensTest {
protected:
    // Tests that need attributes of their own call set_common_skin again before start().
    void SetUp() override {
        LevelScreensTest::SetUp();
        set_common_skin("");
    }
    // The makers are registered outside the fixture, so they are cleared here to keep the scripted
    // game out of the next test. The screen is released before the base class tears down what it
    // was made on.
    void TearDown() override {
        gui::testing::clear_mini_game_makers();
        m_mini_game.reset();
        LevelScreensTest::TearDown();
    }

    // The scripted game's screen pushed over the menu and one step run; its events noted.
    gui::MiniGameScreen& pushed(bool won_at_once = false, int type = k_test_type) {
        // The maker has to be in place before the screen is created below, because that is when
        // the type's game is made.
        mini_game_test::install_scripted_game(type, won_at_once);
        // Whatever is on top before the push counts as the menu. Tests compare the top screen with
        // it and pop until it is back.
        m_menu = screens().top_screen();
        auto data = gui::MiniGameBasicScreenData::create(&screens(), type, "first");
        data->prepare();
        m_mini_game = gui::create_mini_game_screen(*data);
        EXPECT_TRUE(m_mini_game);
        // The callbacks are set before the push, because with won_at_once the first step already
        // handles the completion.
        m_mini_game->set_on_complete([this] { m_events.push_back("complete"); });
        m_mini_game->set_on_close([this] { m_events.push_back("close"); });
        m_mini_game->set_on_popped([this] { m_events.push_back("popped"); });
        controller().push_modal_screen(m_mini_game);
        // This step brings the pushed screen up and runs its game once. For a game won at once the
        // completion is already handled when pushed() returns.
        step();
        return *m_mini_game;
    }
    // Needs a screen made by pushed(). The painter test hosts a different game and must not call
    // this.
    ScriptedGame& game() const { return *dynamic_cast<ScriptedGame*>(m_mini_game->mini_game()); }
    // Null when the top screen is of another class, so it serves both to fetch a dialog and to
    // check that none is there.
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
        // The division is cut down to whole steps and the loop runs one more, so at least the
        // asked time passes. With steps of 16 ms, 0.25 s gives 15.6, cut to 15, and 16 steps run,
        // which is 256 ms.
        const auto steps =
            static_cast<int>(seconds * 1000.0f / static_cast<float>(screens().step_ms()));
        for (int i = 0; i <= steps; ++i)
            run_one_step();
    }
    // Counts over all that m_kinds has gathered so far. A test that repeats the check in rows
    // clears m_kinds between them.
    int count_kind(int kind) const {
        int n = 0;
        for (int heard : m_kinds)
            n += heard == kind;
        return n;
    }
    // Nodes put inside the element of the file's root that the screen reads ("MiniGameScreen"),
    // which is made when the file has none; before the start.
    void add_inside(const std::string& relative, const std::string& nodes) const {
        const std::string file = (program() / relative).string();
        std::string text = m_sandbox->read_file(file);
        // Searched without the closing bracket, so an element that carries attributes is found
        // too.
        const std::size_t element = text.find("<MiniGameScreen");
        // New nodes go straight after the opening tag, ahead of children already there. The
        // element must not be self-closing, or they would land outside it. A file without the
        // element gets one just before its last closing menu tag.
        if (element == std::string::npos)
            text.insert(text.rfind("</menu>"), "<MiniGameScreen>" + nodes + "</MiniGameScreen>");
        else
            text.insert(text.find('>', element) + 1, nodes);
        m_sandbox->write_file(file, text);
    }
    // The screen's control and what it holds, drawn on black.
    std::shared_ptr<Lumo::MemoryImage> drawn() const {
        auto image = std::make_shared<Lumo::MemoryImage>();
        image->Create(1024, 768);
        // Opaque black is the ground that lit() and brightest() measure against: any colour left
        // in a pixel was drawn by the screen.
        std::fill(image->GetBits(), image->GetBits() + 1024 * 768, 0xFF000000u);
        // The pixels were written directly through the pointer, so the image is told before
        // anything draws on it.
        image->bits_changed();
        {
            // The block ends the drawing object's life before the image is handed out and its
            // pixels are read.
            Lumo::Graphics g(image.get());
            // Draws the control alone, without the menu below it. At offset 0, 0 the image's
            // coordinates are those of the screen's own layout.
            m_mini_game->control().draw_into(g, 0, 0);
        }
        return image;
    }
    // Rows follow one another without gaps: in a 1024 wide image the pixel at 105, 55 has index 55
    // * 1024 + 105 = 56425. The position must lie inside the image, as nothing checks it.
    static std::uint32_t pixel(const Lumo::MemoryImage& image, int x, int y) {
        return image.m_bits[static_cast<std::size_t>(y * image.get_width() + x)];
    }
    // The pixels of the box whose colour passes the test.
    template <class Test>
    static int count_in(const Lumo::MemoryImage& image, int left, int top, int right, int bottom,
                        Test test) {
        // The right and bottom edges are excluded, so a box from 312 to 712 is exactly 400 pixels
        // wide and two boxes that share an edge count no pixel twice.
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += test(pixel(image, x, y));
        return count;
    }
    // The highest green of the box.
    static int brightest(const Lumo::MemoryImage& image, int left, int top, int right, int bottom) {
        // One channel is enough to follow a fade: on the black ground a text fading in raises its
        // green from 0 towards full strength. An empty box gives 0.
        int most = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                most = std::max(most, static_cast<int>(pixel(image, x, y) >> 8 & 0xFFu));
        return most;
    }
    // Looks at blue and green only. White text passes, while the progress strip's colour
    // 0xFF20C040 does not, its blue being 0x40.
    static bool bright(std::uint32_t colour) {
        return (colour & 0xFFu) > 0x80u && (colour >> 8 & 0xFFu) > 0x80u;
    }
    // The alpha byte is masked off, since the black ground is opaque and would otherwise count as
    // lit.
    static bool lit(std::uint32_t colour) { return (colour & 0xFFFFFFu) != 0; }
    // Each channel within the blend's rounding.
    static bool near(std::uint32_t colour, std::uint32_t expected) {
        // Compares blue, green and red but not alpha. With an expected 0x20 a channel may lie from
        // 0x1C to 0x24. The values are made signed so that the difference can be taken both ways.
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>(colour >> shift & 0xFFu);
            const int b = static_cast<int>(expected >> shift & 0xFFu);
            if (a - b > 4 || b - a > 4)
                return false;
        }
        return true;
    }

    // Not owned, and null until a test pushes its screen.
    zorva::screens::Screen* m_menu = nullptr;
    // Shared with the screen system, so a test can still question the screen after it was popped.
    // Tests that push several in a row reset it between them.
    std::shared_ptr<gui::MiniGameScreen> m_mini_game;
    // Callback names in the order they came. Comparing the whole list also proves that the
    // callbacks missing from it were not called.
    std::vector<std::string> m_events;
};

TEST_F(MiniGameScreenTest, AGameWonAtOnceShowsTheDialogWhoseContinueClosesBothThenAnswers) {
    start();
    note_kinds({k_complete_action});
    gui::MiniGameScreen& screen = pushed(true);
    EXPECT_TRUE(screen.is_completion_handled());
    EXPECT_EQ(count_kind(k_complete_action), 1);
    // The completion was handled during pushed(). The dialog it asked for is looked at one step
    // later.
    step();
    auto* dialog = top_as<gui::MiniGameCompleteScreen>();
    ASSERT_TRUE(dialog) << "the completion dialog on top";
    EXPECT_EQ(dialog->title_spot().text(), L"Well done") << "menu/LockOpen for the pipe";
    // Kept to show that the game's update count still grows while the dialog covers it.
    const int updates = game().m_updates;
    step();
    step();
    EXPECT_GT(game().m_updates, updates) << "a won game still runs under its dialog";
    EXPECT_EQ(count_kind(k_complete_action), 1) << "once";

    click_on(dialog->continue_button());
    step();
    EXPECT_EQ(screens().top_screen(), m_menu) << "both screens gone";
    // The list has no "close": leaving through the completion dialog is answered by the complete
    // callback, and the close callback stays silent.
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
    // The game is won only once it is covered, so the host learns of the win while it is not on
    // top.
    game().m_won = true;
    step();
    step();
    // Two separate states: is_completed() follows the game at once, while is_completion_handled()
    // waits until the screen is on top again.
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
    // With the dialog switched off, the host itself has to be closed by a click, and it accepts
    // one only after half a second.
    set_common_skin("", "<MiniGameScreen mini_game_complete_screen_enabled=\"false\" "
                        "close_screen_by_click_after_completion_delay=\"0.5\"/>");
    start();
    gui::MiniGameScreen& screen = pushed(true);
    ASSERT_TRUE(screen.is_completion_handled());
    // The input test finds that a click at this point reaches the game, so no button of the screen
    // takes it.
    click_at(900, 80);
    step();
    EXPECT_EQ(screens().top_screen(), &screen) << "within the delay";
    // Without the dialog the complete callback belongs to the closing click, not to the moment the
    // completion is handled, so nothing has been noted yet.
    EXPECT_TRUE(m_events.empty());

    // Past the 0.5 s delay by this wait alone, whatever the steps already run have added.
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
    // Without the setting, the first step inside pushed() would already have handled the
    // completion. The extra time shows that it is held back and not merely late.
    run_seconds(0.2f);
    EXPECT_TRUE(screen.is_completed());
    EXPECT_FALSE(screen.is_completion_handled());
    key(win::input::key::c);
    EXPECT_TRUE(screen.is_completion_handled());
    // This fixture's own TearDown does not touch these settings, so the test puts them back
    // itself.
    set_config("debug/@disable_auto_mission_complete", "false");
    set_config("debug/@cheating", "false");
}

TEST_F(MiniGameScreenTest, LosingTheFocusPausesOnceAndOnlyThePauseUnlocks) {
    start();
    gui::MiniGameScreen& screen = pushed();
    screens().set_app_inactive();
    // Several steps pass without the focus, so a host that paused at every such step would stack
    // up pause screens and be caught by the count below.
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
    // This click dismisses the pause screen, and with it goes the lock on the game.
    click_at(500, 300);
    step();
    step();
    EXPECT_EQ(screens().top_screen(), &screen);
    // Had the game been locked again at each step without the focus, the pause's single unlock
    // would leave it locked here.
    EXPECT_FALSE(game().is_locked()) << "one lock, one unlock";
}

TEST_F(MiniGameScreenTest, WithoutASkipDrawerTheSkipButtonNeverShows) {
    add_inside("data/skin_en.xml", "<mini_game_skip readiness_time=\"0.2\"/>");
    start();
    gui::MiniGameScreen& screen = pushed();
    run_seconds(0.4f);
    // Proves that the readiness time of 0.2 s has passed, so the button stays hidden for want of a
    // drawer and not because it is too early.
    EXPECT_GT(game().elapsed_time(), 0.2f);
    EXPECT_FALSE(screen.skip_button().visible());
}

TEST_F(MiniGameScreenTest, TheInputReachesTheGameOnlyWhileItRuns) {
    // One pass of the loop: a fresh screen, one click or key, then what the game was given and
    // what the host did about it.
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
    // Without the dialog the host stays on top after a win, so the clicks and keys of the won rows
    // go to it and not to a dialog.
    set_common_skin("", "<MiniGameScreen mini_game_complete_screen_enabled=\"false\"/>");
    start();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        set_config("debug/@cheating", row.cheating ? "true" : "false");
        gui::MiniGameScreen& screen = pushed(row.won);
        if (row.locked)
            game().lock();
        // Drops anything the game was given while it was being pushed, so the comparison below
        // sees this row's input alone.
        game().m_buttons.clear();
        if (row.key == 0)
            click_at(900, 80);
        else
            key(row.key);
        // One more step, so that a pause screen asked for by the key is on top when it is looked
        // for.
        step();
        EXPECT_EQ(game().m_buttons, row.buttons);
        EXPECT_EQ(top_as<gui::GamePauseScreen>() != nullptr, row.paused);
        // A won game has its completion handled without any key, so the column means something
        // only for the rows that are still running.
        if (!row.won) {
            EXPECT_EQ(screen.is_completion_handled(), row.completed_by_key);
        }
        // Back to the menu for the next row.
        while (screens().top_screen() != m_menu) {
            controller().pop_screen();
            step();
        }
        // Lets go of this row's screen before the next pushed() installs new makers and creates
        // another.
        m_mini_game.reset();
    }
    set_config("debug/@cheating", "false");
}

// Every type of the table is built now: only a type outside it is refused.
TEST_F(MiniGameScreenTest, ATypeOutOfTheTableMakesNoScreen) {
    start();
    const struct {
        int type;
        const char* error;
    } rows[] = {
        {15, "Incorrect mini-game type"},
        {-1, "Incorrect mini-game type"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        // A capture for each row, so the count of one cannot include the line of the row before.
        zorva::testing::LogCapture log;
        // The data is left unprepared: the refusal comes from making the screen and does not need
        // it.
        gui::MiniGameBasicScreenData data(&screens(), row.type, "first");
        EXPECT_EQ(gui::create_mini_game_screen(data), nullptr);
        EXPECT_EQ(log.count(std::string("Mini-game first: ") + row.error), 1u) << log.messages();
    }
}

TEST_F(MiniGameScreenTest, ThePainterHostedClosesAsTheCloseButtonWithOneErrorLine) {
    start();
    note_kinds({k_complete_action});
    // This test hosts the game of type 7 itself, so pushed(), which would put the scripted game in
    // its slot, is not used and its work is done here by hand.
    m_menu = screens().top_screen();
    auto data = gui::MiniGameBasicScreenData::create(&screens(), 7, "painter_1");
    data->prepare();
    m_mini_game = gui::create_mini_game_screen(*data);
    ASSERT_TRUE(m_mini_game);
    m_mini_game->set_on_close([this] { m_events.push_back("close"); });
    m_mini_game->set_on_complete([this] { m_events.push_back("complete"); });
    zorva::testing::LogCapture log;
    controller().push_modal_screen(m_mini_game);
    // Three steps, so that an error repeated at every update would show up in the counts below.
    step();
    step();
    step();
    EXPECT_EQ(log.count("NOT IMPLEMENTED"), 1u) << log.messages();
    EXPECT_EQ(log.count("painter_1"), 1u) << log.messages();
    // The host reports a closing and no completion: a game that cannot run must not pass for a won
    // one, which the missing action kind confirms as well.
    EXPECT_EQ(m_events, std::vector<std::string>{"close"});
    EXPECT_EQ(screens().top_screen(), m_menu);
    EXPECT_EQ(count_kind(k_complete_action), 0);
}

TEST_F(MiniGameScreenTest, TheSkipButtonShowsAfterTheReadinessTimeOfUnlockedPlayAndCompletes) {
    // A skip progress of two seconds, an animation: its cycle is not 0.
    gui_test::put_a3d_animation(program() / "data/Gui/MiniGames", "skip_progress", 2.0f);
    // The skin gives the readiness time, the progress drawer and the button's look. The button's
    // position comes from the properties file, so both files need the element.
    add_inside("data/skin_en.xml",
               "<mini_game_skip readiness_time=\"0.3\"><progress "
               "file_path=\"data/Gui/MiniGames/skip_progress\"/><button type=\"default\" "
               "text_path=\"close\"/></mini_game_skip>");
    add_inside("data/properties_en.xml", "<mini_game_skip><button position=\"800; 700\"/>"
                                         "</mini_game_skip>");
    start();
    note_kinds({k_complete_action});
    gui::MiniGameScreen& screen = pushed();
    run_seconds(0.1f);
    EXPECT_FALSE(screen.skip_button().visible());

    controller().push_modal_screen(noted("over"));
    // Longer than the readiness time of 0.3 s, so a host that counted the time under the covering
    // screen would show the button.
    run_seconds(0.5f);
    EXPECT_TRUE(game().is_locked());
    EXPECT_FALSE(screen.skip_button().visible()) << "locked time does not count";
    EXPECT_LT(game().elapsed_time(), 0.3f);
    controller().pop_screen();
    run_seconds(0.1f);
    EXPECT_FALSE(screen.skip_button().visible());
    // Play adds up to about 0.1 + 0.1 = 0.2 s before this wait and about 0.35 s after it, which
    // takes it across the limit of 0.3 s.
    run_seconds(0.15f);
    ASSERT_TRUE(screen.skip_button().visible()) << "0.3 s of play";

    click_on(screen.skip_button());
    step();
    // Skipping takes the same way as a win: one completion action, then the dialog.
    EXPECT_TRUE(screen.is_completion_handled());
    EXPECT_EQ(count_kind(k_complete_action), 1);
    EXPECT_TRUE(top_as<gui::MiniGameCompleteScreen>());
}

TEST_F(MiniGameScreenTest, TheGamesCursorIsAppliedOncePerChangeAndResetWhenItCannotPlay) {
    std::string cursors;
    int index = 0;
    for (const char* name : {"pointer", "hand", "dragging", "attach"}) {
        // A cursor needs both its picture and its entry in the skin, and the entries are numbered
        // from cursor_0 to cursor_3. All of it has to exist before start().
        put_cursor_picture(name, 0xFFFFFFFFu);
        cursors += "<cursor_" + std::to_string(index++) + " id=\"" + name + "\" image_fname=\"" +
                   name + ".png\"/>";
    }
    set_common_skin("", "<MiniGameScreen mini_game_complete_screen_enabled=\"false\"/><cursors>" +
                            cursors + "</cursors>");
    start();
    const auto cursor = [this] { return screens().cursor_manager().current_id(); };
    pushed();
    game().m_cursor = "hand";
    step();
    EXPECT_EQ(cursor(), "hand");
    // Changes the cursor behind the host's back while the game still asks for "hand". A host that
    // set it at every step would overwrite "attach" in the steps that follow.
    screens().cursor_manager().set_cursor("attach");
    step();
    step();
    EXPECT_EQ(cursor(), "attach") << "applied once, not at every step";
    game().m_cursor = "dragging";
    step();
    EXPECT_EQ(cursor(), "dragging");
    controller().pop_screen();
    step();
    m_mini_game.reset();

    // Three ways in which the game stops being playable. Each must bring back the default cursor,
    // but they differ in what happens to a held button.
    enum class Way { paused, won, covered };
    const struct {
        const char* what;
        Way way;
    } rows[] = {{"paused", Way::paused}, {"won", Way::won}, {"covered", Way::covered}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        pushed();
        game().m_cursor = "hand";
        {
            // The button goes down and is not let go, so that a later release can come only from
            // the host.
            win::testing::ScriptedInput input(m_app->m_hwnd);
            input.move(900, 80);
            input.button_down(0, 900, 80);
        }
        run_one_step();
        ASSERT_EQ(cursor(), "hand");
        ASSERT_TRUE(game().is_select_pressed());
        if (row.way == Way::paused)
            key(win::input::key::space);
        else if (row.way == Way::won)
            game().m_won = true;
        else
            controller().push_modal_screen(noted("over"));
        // Time for the pause or the covering screen to come up and for the host to react to it.
        step();
        step();
        EXPECT_EQ(cursor(), "pointer");
        // The won game stays on top, as the dialog is off, so it is not deactivated and keeps its
        // button. Pausing and covering deactivate it.
        EXPECT_EQ(game().is_select_pressed(), row.way == Way::won)
            << "the held button is released on deactivation only";
        if (row.way != Way::won) {
            EXPECT_EQ(game().m_buttons.back(), "select release");
        }
        if (row.way == Way::covered) {
            controller().pop_screen();
            step();
            step();
            // The game's wish has been "hand" all along. It is applied again only because the host
            // dropped its note of the last cursor when it reset to the default.
            EXPECT_EQ(cursor(), "hand") << "forgotten, so applied again";
        }
        while (screens().top_screen() != m_menu) {
            controller().pop_screen();
            step();
        }
        m_mini_game.reset();
    }
}

TEST_F(MiniGameScreenTest, OnlyThePipeTellsOfATestCheckWhileItDoesNotHold) {
    constexpr int k_pipe_move = 8;
    constexpr int k_test_check_action = 57;
    // The first two rows differ only in whether the pipe holds, and the third has a game that does
    // not hold either, so only its type can keep it silent.
    const struct {
        const char* what;
        int type;
        bool holds; // the game is complete once the check is toggled
        int told;   // for the check turned on, then off
    } rows[] = {
        {"a pipe that leaks", k_pipe_move, false, 2},
        {"a pipe that holds", k_pipe_move, true, 0},
        {"another game", k_test_type, false, 0},
    };
    start();
    note_kinds({k_test_check_action});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The rows share one application, so the kinds noted for the row before have to go.
        m_kinds.clear();
        gui::MiniGameScreen& screen = pushed(false, row.type);
        // No step runs between this and the toggling, so the host has not yet handled the
        // completion and the button's answer depends on the game's state at that moment.
        game().m_won = row.holds;
        screen.test_check_button().set_checked(true);
        screen.test_check_button().set_checked(false);
        // Both directions tell of the check: a leaking pipe gives one action for turning it on and
        // one for turning it off, 2 in all.
        EXPECT_EQ(count_kind(k_test_check_action), row.told);
        while (screens().top_screen() != m_menu) {
            controller().pop_screen();
            step();
        }
        m_mini_game.reset();
    }
}

TEST_F(MiniGameScreenTest, TheCompletionTextsFadeInWhileTheTextWithEffectShrinksThenRisesAbove) {
    set_common_skin("", "<MiniGameScreen mini_game_complete_screen_enabled=\"false\"/>");
    // The text with effect starts at three times its size and needs half a second to reach its own
    // size and full strength. After that the moving values take it to its place 10 pixels above
    // the completion text.
    add_inside("data/skin_en.xml",
               "<complete_text_with_effect appearing_time=\"0.5\" scale_src=\"3\"><moving "
               "accel_abs=\"4000\" speed_max_abs=\"2000\" back_accel_abs=\"4000\" "
               "texts_distance_dst=\"10\"/></complete_text_with_effect>");
    add_inside("data/en.xml", "<complete_text>All done</complete_text>"
                              "<complete_text_with_effect>Well played</complete_text_with_effect>");
    // Both 400 × 40 and centred: the completion text at y 400, the one with effect at y 300.
    const std::string font = "font=\"menu/ConfirmLevelRestartScreen/text/font\" align=\"center\"";
    add_inside("data/properties_en.xml",
               "<complete_text position=\"312; 400\" dimensions=\"400; 40\" " + font +
                   "/><complete_text_with_effect position=\"312; 300\" dimensions=\"400; 40\" " +
                   font + "/>");
    start();
    // Won at once, so the completion is handled within this step and the first picture is taken
    // right at the start of the appearing.
    pushed(true);
    // Rows 250 to 300 lie above the text with effect's own box: only its enlarged picture
    // reaches them.
    const std::shared_ptr<Lumo::MemoryImage> first = drawn();
    // Scaled about its middle at y 320, the 40 pixel high box would span 260 to 380 at three times
    // its size and 280 to 360 at twice, so both reach these rows. At its own size it starts at 300
    // and leaves them empty.
    EXPECT_GT(count_in(*first, 312, 250, 712, 300, lit), 0) << "three times its size";
    // Inside the frame's band, which the demo data draws 20 pixels wide along the edges.
    EXPECT_LT(brightest(*first, 20, 250, 1004, 450), 0x20) << "not yet faded in";
    EXPECT_GT(count_in(*first, 312, 400, 712, 440, lit), 0) << "the completion text, faint";

    // Half of the appearing time of 0.5 s: the scale has gone from 3 halfway to 1, which is 2, and
    // the strength from 0 to about 0x80.
    run_seconds(0.25f);
    const std::shared_ptr<Lumo::MemoryImage> halfway = drawn();
    ASSERT_TRUE(gui_test::write_look_picture("mini_game_completion_texts_appearing.png",
                                             halfway->m_bits.get(), 1024, 768));
    EXPECT_GT(count_in(*halfway, 312, 250, 712, 300, lit), 0) << "twice its size";
    EXPECT_NEAR(brightest(*halfway, 20, 250, 1004, 450), 0x80, 0x20) << "half faded in";

    // About one second has now passed. The first half of it was the appearing, and the rest is
    // ample for the move of 50 pixels from y 300 to y 350.
    run_seconds(0.75f);
    const std::shared_ptr<Lumo::MemoryImage> end = drawn();
    ASSERT_TRUE(gui_test::write_look_picture("mini_game_completion_texts.png", end->m_bits.get(),
                                             1024, 768));
    EXPECT_GT(count_in(*end, 312, 400, 712, 440, bright), 0) << "the completion text";
    // 400 - 40 - 10: its height and the distance above the completion text.
    EXPECT_GT(count_in(*end, 312, 350, 712, 390, bright), 0) << "the text with effect, risen";
    // Row 350 is excluded, so the text in its final place is not counted, and a copy left at y 300
    // would be.
    EXPECT_EQ(count_in(*end, 20, 250, 1004, 350, lit), 0) << "nothing left where it started";
}

TEST_F(MiniGameScreenTest, TimesOfZeroShowTheSkipButtonAndTheTextsAtOnce) {
    gui_test::put_a3d_animation(program() / "data/Gui/MiniGames", "skip_progress", 2.0f);
    set_common_skin("", "<MiniGameScreen mini_game_complete_screen_enabled=\"false\"/>");
    // Zero is the edge case for both times, where a share of elapsed to total time has nothing to
    // divide by. The plain completion text also takes its fading time from the effect's element,
    // which has no text of its own here.
    add_inside("data/skin_en.xml",
               "<mini_game_skip readiness_time=\"0\"><progress "
               "file_path=\"data/Gui/MiniGames/skip_progress\"/></mini_game_skip>"
               "<complete_text_with_effect appearing_time=\"0\"/>");
    add_inside("data/en.xml", "<complete_text>All done</complete_text>");
    add_inside("data/properties_en.xml",
               "<complete_text position=\"312; 400\" dimensions=\"400; 40\" "
               "font=\"menu/ConfirmLevelRestartScreen/text/font\"/>");
    start();
    gui::MiniGameScreen& screen = pushed();
    step();
    EXPECT_TRUE(screen.skip_button().visible());
    game().m_won = true;
    step();
    ASSERT_TRUE(screen.is_completion_handled());
    // One step after the win the fade is already over. The limit is a little under 0xFF to leave
    // room for the blending.
    EXPECT_GT(brightest(*drawn(), 312, 400, 712, 440), 0xF0) << "the text at full strength";
}

TEST_F(MiniGameScreenTest, TheProgressStripSlidesInUnderItsPatch) {
    constexpr int k_jumble = 1; // the type whose progress is shown
    constexpr std::uint32_t k_strip = 0xFF20C040u;
    constexpr std::uint32_t k_patch = 0xFFE02020u;
    const std::filesystem::path pictures = program() / "data/Gui/MiniGames";
    ASSERT_TRUE(gui_test::write_solid_picture(pictures / "progress.png", 200, 20, k_strip));
    {
        // Clear but for the part left of the strip's place, where the strip slides in from.
        auto patch = ImageLib::Image::create(1024, 768);
        // The patch fills rows 50 to 69 and columns 0 to 99, which is exactly the area left of the
        // strip's place at 100, 50.
        for (int y = 50; y < 70; ++y)
            for (int x = 0; x < 100; ++x)
                patch->m_bits[static_cast<std::size_t>(y * 1024 + x)] = k_patch;
        ASSERT_TRUE(ImageLib::write_png((pictures / "progress_patch.png").string(), *patch));
    }
    set_common_skin("", "<MiniGameScreen mini_game_complete_screen_enabled=\"false\">"
                        "<progress position=\"100; 50\"/></MiniGameScreen>");
    add_inside("data/skin_en.xml", k_progress_approach);
    start();
    gui::MiniGameScreen& screen = pushed(false, k_jumble);
    // Samples the middle row of the strip: 50 lies on the patch, 125, 200 and 299 within the
    // strip's full extent of 100 to 299, and 305 just past its end. The letters say strip, patch
    // or neither.
    const auto strip_row = [](const Lumo::MemoryImage& image) {
        std::string row;
        for (int x : {50, 125, 200, 299, 305}) {
            const std::uint32_t colour = pixel(image, x, 60);
            row += near(colour, k_strip) ? 's' : near(colour, k_patch) ? 'p' : '.';
        }
        return row;
    };
    // The patch is left out as well, or the first letter would be a p.
    EXPECT_EQ(strip_row(*drawn()), ".....") << "no progress, nothing drawn";
    // Sets the shown value directly, so the picture does not depend on how far the approach has
    // come.
    gui::testing::show_progress(screen, 0.25f);
    const std::shared_ptr<Lumo::MemoryImage> quarter = drawn();
    ASSERT_TRUE(gui_test::write_look_picture("mini_game_progress_quarter.png",
                                             quarter->m_bits.get(), 1024, 768));
    // A quarter of 200 pixels is 50, so the strip lies from -50 to 149. Column 125 shows it and
    // 200 does not. It also passes under column 50, where the p proves that the patch is drawn
    // over it.
    EXPECT_EQ(strip_row(*quarter), "ps...") << "a quarter of the strip beside its patch";
    gui::testing::show_progress(screen, 1.0f);
    EXPECT_EQ(strip_row(*drawn()), "psss.");
}

TEST_F(MiniGameScreenTest, AProgressAnimationIsDrawnInPlaceOfTheStrip) {
    const std::filesystem::path pictures = program() / "data/Gui/MiniGames";
    // The strip's picture is there too, so its absence from the drawing is owed to the animation
    // and not to a missing file.
    ASSERT_TRUE(gui_test::write_solid_picture(pictures / "progress.png", 200, 20, 0xFF20C040u));
    gui_test::put_a3d_animation(pictures, "progress_animation", 2.0f);
    set_common_skin("", "<MiniGameScreen mini_game_complete_screen_enabled=\"false\"><progress "
                        "file_path=\"data/Gui/MiniGames/progress_animation\" "
                        "position=\"100; 50\"/></MiniGameScreen>");
    add_inside("data/skin_en.xml", k_progress_approach);
    start();
    gui::MiniGameScreen& screen = pushed(false, 1);
    gui::testing::show_progress(screen, 1.0f);
    const std::shared_ptr<Lumo::MemoryImage> frame = drawn();
    ASSERT_TRUE(gui_test::write_look_picture("mini_game_progress_animation.png",
                                             frame->m_bits.get(), 1024, 768));
    EXPECT_EQ(
        count_in(*frame, 0, 0, 1024, 600, [](std::uint32_t c) { return near(c, 0xFF20C040u); }), 0)
        << "no strip";
    // Inside the frame's band, which the demo data draws 20 pixels wide along the edges.
    // Its square of 10 × 10 from the progress position on.
    EXPECT_TRUE(bright(pixel(*frame, 105, 55))) << "the animation at the progress position";
    // The small box is the animation's square with a margin of 2 pixels around it. Equal counts
    // mean that no lit pixel lies anywhere else in the larger one.
    EXPECT_EQ(count_in(*frame, 20, 20, 1004, 600, lit), count_in(*frame, 98, 48, 112, 62, lit))
        << "and nothing else";
}

// An image grey but for its four 2 × 2 corners, each of its own colour.
Lumo::MemoryImage quartered_frame(int width, int height) {
    Lumo::MemoryImage image;
    image.Create(width, height);
    std::uint32_t* bits = image.GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Grey marks what is not a corner. Both sides should be at least 4, or the corners
            // overlap and the earlier branch decides the colour.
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
        // Dropping the low four bits of each colour channel turns 0x88 into 0x80 and 0xFF into
        // 0xF0, which is why the expected values below look darker than the image's own.
        return image.GetBits()[y * image.get_width() + x] & 0xFFF0F0F0u;
    };
    Lumo::MemoryImage target;
    // Odd sizes on purpose: they show which side gets the extra pixel when the box is halved.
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
    // The right quarter shows the image's columns 12 to 15 at x 3 to 6. The blue corner is columns
    // 14 and 15, so x 4 is still grey and x 5 is the first blue one.
    EXPECT_EQ(at(target, 4, 1), 0xFF808080u) << "the right quarter starts 4 from the image's edge";
    EXPECT_EQ(at(target, 5, 1), 0xFF0000F0u);
    // The bottom quarter shows the image's rows 9 to 11 at y 2 to 4. The green corner begins at
    // row 10, so y 2 is grey and y 3 green.
    EXPECT_EQ(at(target, 1, 2), 0xFF808080u) << "the bottom quarter starts 3 from the edge";
    EXPECT_EQ(at(target, 1, 3), 0xFF00F000u);

    // The image is 16 × 12 and this box 20 × 10: it is high enough but not wide enough, and one
    // side too small is enough for nothing to be drawn.
    Lumo::MemoryImage untouched;
    untouched.Create(20, 10);
    std::uint32_t* bits = untouched.GetBits();
    for (int i = 0; i < 200; ++i)
        bits[i] = 0xFF000000;
    {
        Lumo::Graphics g(&untouched);
        gui::draw_frame_by_corners(g, &frame, 0, 0, 20, 10);
    }
    // Any drawing would have put the red corner on this pixel.
    EXPECT_EQ(at(untouched, 0, 0), 0xFF000000u) << "the image is narrower than the box";
}

} // namespace
