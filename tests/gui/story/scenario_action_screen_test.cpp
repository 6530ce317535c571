// The scenario action screen: its picture and the first entry's text, which callback a press
// calls and when, the sub-quest's actions run before the pop on the screen's own receiver, the
// one way out, and a missing picture leaving no screen.
#include "gui/screen_data/level_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/GameApp.h"
#include "gui/dialogs/DialogsDescription.h"
#include "gui/story/ScenarioActionScreen.h"
#include "lumo/controls/Buttons.h"
#include "lumo/quests/QuestAction.h"
#include "lumo/quests/QuestsEvents.h"
#include "lumo/quests/SubQuest.h"
#include "lumo/spots/ImageSpot.h"
#include "lumo/spots/TextSpot.h"
#include "lumo/spots/TextSpotProp.h"
#include "platform/sys/virtual_clock.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using ScenarioScreen = zorva::glimmer_field::ScenarioActionScreen;

constexpr std::uint32_t k_scenario_picture_colour = 0xFF3050A0u;

// Writes down each custom action with whether a screen command was queued by then.
class ScenarioEvents : public zorva::lumo::quests::QuestsEvents {
public:
    // Both pointers are only borrowed: the log is the fixture's m_seen, so the fixture has to
    // outlive every screen that still runs actions on this receiver.
    ScenarioEvents(std::vector<std::string>* log, gui::ScreenSystem* screens)
        : m_log(log), m_screens(screens) {}
    void on_custom_action(const zorva::lumo::quests::QuestAction& action) override {
        // The suffix makes the order visible: an action that ran only after the pop was queued
        // would be written down with it, and the comparisons with plain names would fail.
        m_log->push_back(action.name + (m_screens->commands_empty() ? "" : " (pop queued)"));
    }

private:
    std::vector<std::string>* m_log;
    gui::ScreenSystem* m_screens;
};

class ScenarioActionScreenTest : public gui_test::ScreenDataAppTest {
protected:
    // Unlike in the dialog tests, the map is pushed here at once, as every test starts over it.
    // "scene" has two phrases and two actions, "asked" starts with a question, and "empty" has an
    // action but no dialog.
    void SetUp() override {
        ScreenDataAppTest::SetUp();
        put("data/logic/levels/dialogs.xml", R"(<?xml version="1.0" encoding="windows-1251"?>
<quests><q><sub_quests>
  <scene><dialog><phrase talker="anna" text="From the description"/><phrase talker="anna" text="Later"/></dialog>
    <actions><light_lamp/><open_door/></actions></scene>
  <asked><dialog><question talker="anna" text="Which way?"><answer text="Left"/></question></dialog></asked>
  <empty><actions><open_door/></actions></empty>
</sub_quests></q></quests>
)");
        add_to_skin(R"(<scenario-action>
  <text position="100; 500" dimensions="800; 100" color="240; 230; 200"/>
  <next type="default" position="900; 700" dimensions="60; 30"/>
</scenario-action>)");
        add_first_to_properties(
            R"(<scenario-action><text font="menu/confirm-close-game/title/font" position="100; 500" dimensions="800; 100" color="240; 230; 200"/></scenario-action>)");
        // The same phrase has another text in dialogs.xml, so what the page shows tells which of
        // the two was taken.
        add_first_to_texts(
            R"(<dialogs><quests><q><sub_quests><scene><dialog><phrase_1 text="From the texts"/></dialog></scene></sub_quests></q></quests></dialogs>)");
        ASSERT_TRUE(gui_test::write_solid_picture(program() / "data/scenario.png", 16, 16,
                                                  k_scenario_picture_colour));
        at_main_menu();
        m_map = noted("map");
        controller().push_screen(m_map);
        step();
    }

    std::shared_ptr<ScenarioScreen> open(const char* name, bool with_skip = true,
                                         const std::string& picture = "data/scenario.png") {
        const auto sub_quest = gui::load_dialogs_xml_once(name);
        EXPECT_NE(sub_quest, nullptr) << name;
        if (!sub_quest)
            return nullptr;
        // The screen is made from a reference to the sub-quest, so the fixture keeps each one
        // alive until the end of the test, beyond the return from this function.
        m_sub_quests.push_back(sub_quest);
        auto screen = zorva::glimmer_field::create_scenario_action_screen(
            *m_app, *sub_quest, picture, std::make_shared<ScenarioEvents>(&m_seen, &screens()));
        // Null is returned without a failure of its own, because one test expects it. Nothing has
        // been pushed by then.
        if (!screen)
            return nullptr;
        // The callbacks write into the same list as the actions, with the same suffix, so one
        // comparison checks what was called, in which order and on which side of the pop.
        screen->set_on_finished([this] {
            m_seen.push_back(std::string("finished") +
                             (screens().commands_empty() ? "" : " (pop queued)"));
        });
        // The skipped callback is optional. Without it even a press at once has to end in the
        // finished callback, as the third case of the first test shows.
        if (with_skip)
            screen->set_on_skipped([this] {
                m_seen.push_back(std::string("skipped") +
                                 (screens().commands_empty() ? "" : " (pop queued)"));
            });
        controller().push_screen(screen);
        step();
        return screen;
    }
    // As each tick moves the clock by 32 ms before the step, a count of steps gives the time since
    // the screen was opened.
    void tick(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            win::headless::advance_virtual_time_ms(32);
            step();
        }
    }
    bool map_on_top() const { return screens().top_screen() == m_map.get(); }
    int map_pops() const {
        int pops = 0;
        for (const std::string& line : m_log)
            pops += line == "map popped";
        return pops;
    }

    std::shared_ptr<gui_test::NotedScreen> m_map;
    std::vector<std::shared_ptr<zorva::lumo::quests::SubQuest>> m_sub_quests;
    // Holds actions and callbacks in the order in which they came. Tests that open several screens
    // clear it before each one.
    std::vector<std::string> m_seen;
};

TEST_F(ScenarioActionScreenTest, APressRunsTheActionsPopsAndTellsWhetherItCameQuickly) {
    struct Case {
        const char* what;
        bool with_skip;
        int steps; // of 32 ms after the activation
        // 10 steps are 320 ms and count as a quick press, 22 steps are 704 ms and don't. The last
        // case is quick as well, but has no skipped callback to call.
        const char* callback;
    } const cases[] = {
        {"0.3 s, both callbacks", true, 10, "skipped (pop queued)"},
        {"0.7 s, both callbacks", true, 22, "finished (pop queued)"},
        {"at once, only finished", false, 0, "finished (pop queued)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_seen.clear();
        auto screen = open("scene", c.with_skip);
        ASSERT_NE(screen, nullptr);
        tick(c.steps);
        // The press leaves the screen, and the finish() right after it, before any step, must add
        // nothing: neither the actions a second time nor another callback. The map would also be
        // lost to a second pop, which map_pops() checks after the loop.
        screen->on_any_input();
        screen->finish(); // as the next button calls it
        EXPECT_EQ(m_seen, (std::vector<std::string>{"light_lamp", "open_door", c.callback}))
            << "the actions before the pop, one way out";
        tick();
        EXPECT_TRUE(map_on_top());
    }
    EXPECT_EQ(map_pops(), 0);
}

TEST_F(ScenarioActionScreenTest, ThePictureAndTheLanguagesTextOfTheFirstPhraseAreShown) {
    auto screen = open("scene");
    ASSERT_NE(screen, nullptr);
    ScenarioScreen::DialogPage& page = screen->page();
    EXPECT_EQ(page.picture().image_size(), (zorva::math::Dimensions2<int>{16, 16}));
    EXPECT_EQ(screen->current_text_path(),
              "menu/dialogs/quests/q/sub_quests/scene/dialog/phrase_1/@text");
    EXPECT_EQ(page.text_spot().text_path(), screen->current_text_path());
    EXPECT_EQ(page.text_spot().spot().text(), L"From the texts");
    EXPECT_TRUE(page.next_button().visible());
    EXPECT_NE(page.text_spot().spot().font(), nullptr);
    EXPECT_EQ(page.text_spot().spot().position(), (zorva::math::Point2<int>{100, 500}));
    EXPECT_EQ(page.text_spot().spot().dimensions(), (zorva::math::Dimensions2<int>{800, 100}));

    Lumo::MemoryImage frame;
    frame.Create(1024, 768);
    frame.clear();
    {
        Lumo::Graphics g(&frame);
        screen->on_screen_control_draw(g);
    }
    EXPECT_TRUE(
        gui_test::write_look_picture("scenario_action_screen.png", frame.GetBits(), 1024, 768));
    // The pixel at 8; 8 is the middle of the 16 by 16 picture in the top left corner. Each colour
    // channel may differ by 2 from the colour written to the file.
    const std::uint32_t picture = frame.GetBits()[8 * 1024 + 8];
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>((picture >> shift) & 0xFF),
                    static_cast<int>((k_scenario_picture_colour >> shift) & 0xFF), 2);
    // x = 20 lies just right of the picture, which is 16 wide. The pixel is still black from
    // clear(), so the picture wasn't stretched over the screen.
    EXPECT_EQ(frame.GetBits()[8 * 1024 + 20] & 0xFFFFFFu, 0u) << "the picture's own size";
    int text = 0;
    // The area is that of the text, 800 by 100 from 100; 500. The picture and the button at 900;
    // 700 lie outside it, so any pixel that isn't black belongs to the phrase.
    for (int y = 500; y < 600; ++y)
        for (int x = 100; x < 900; ++x)
            text += (frame.GetBits()[y * 1024 + x] & 0xFFFFFFu) != 0;
    EXPECT_GT(text, 20) << "the phrase drawn in its place";
}

TEST_F(ScenarioActionScreenTest, ADialogThatIsEmptyOrStartsWithAQuestionShowsOnlyTheButton) {
    for (const char* name : {"asked", "empty"}) {
        SCOPED_TRACE(name);
        m_seen.clear();
        auto screen = open(name, false);
        ASSERT_NE(screen, nullptr);
        // A picture path was given to open() here too, yet the page has no image: without a first
        // phrase neither picture nor text is shown, and the button is still there to leave by.
        EXPECT_EQ(screen->page().picture().image(), nullptr);
        EXPECT_EQ(screen->page().text_spot().spot().text(), L"");
        EXPECT_TRUE(screen->page().next_button().visible());
        screen->finish(); // as the next button calls it
        // Only the last line is compared, since the lists differ: "empty" runs open_door first,
        // while "asked" has no actions.
        EXPECT_EQ(m_seen.back(), "finished (pop queued)");
        tick();
        EXPECT_TRUE(map_on_top());
    }
}

TEST_F(ScenarioActionScreenTest, AMissingPictureLeavesNoScreenAndOneLogLine) {
    zorva::testing::LogCapture log;
    // The phrase itself is fine, so the picture is the one thing that can fail. The error ends as
    // a null screen and one line in the log, and the map stays on top.
    EXPECT_EQ(open("scene", true, "data/nowhere.png"), nullptr);
    EXPECT_EQ(log.count("The scenario action has no screen: Can not load image: data/nowhere.png"),
              1u)
        << log.text();
    EXPECT_TRUE(map_on_top());
}

// The runner lets go of its receiver once the screen is pushed: the screen holds it.
TEST_F(ScenarioActionScreenTest, TheActionsRunOnTheReceiverThatTheScreenHolds) {
    const auto sub_quest = gui::load_dialogs_xml_once("scene");
    ASSERT_NE(sub_quest, nullptr);
    auto events = std::make_shared<ScenarioEvents>(&m_seen, &screens());
    // A weak pointer watches the receiver without keeping it alive, so it tells whether somebody
    // else still holds it.
    std::weak_ptr<ScenarioEvents> held = events;
    auto screen = zorva::glimmer_field::create_scenario_action_screen(*m_app, *sub_quest,
                                                                      "data/scenario.png", events);
    ASSERT_NE(screen, nullptr);
    controller().push_screen(screen);
    step();
    // Drops the test's own reference. From here on the receiver lives only if the screen kept one,
    // and finish() needs it to run the actions.
    events.reset();
    EXPECT_FALSE(held.expired());
    screen->finish();
    // No callbacks were set on this screen, so the list holds the two actions alone.
    EXPECT_EQ(m_seen, (std::vector<std::string>{"light_lamp", "open_door"}));
}

} // namespace
