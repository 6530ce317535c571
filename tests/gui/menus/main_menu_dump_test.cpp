// The main menu's localisation dump key: only with cheating on, the D key pressed, the menu on
// top of the stack and a campaign of level groups; once for each press.
#include "gui/app/game_app_fixture.h"

#include "Core/campaign/campaign_xml.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/ScreenWithImage.h"
#include "gui/screens/push_screen.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"
#include "zorva/log_capture.h"
#include "zorva/log_count.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using gui_test::GameAppTest;

// One chapter with one group of one level. A row whose groups flag is false keeps the demo's own
// campaign file instead.
const char k_groups_campaign[] =
    "<root><campaign type=\"graph_groups\"><chapter0 background=\"map.png\">"
    "<group0 level_button_id=\"g\"><level0><action0 type=\"dialog\" id=\"x\"/></level0>"
    "</group0></chapter0></campaign></root>";
// Must match the logged text of the menu's failed cast, so changing that expression means changing
// this string.
const char k_wrong_kind[] = "EXPECT: dynamic_cast<const CampaignGraphGroups*>(campaign)";

TEST_F(GameAppTest, ThePressOfDWritesTheDumpOnceFromTheTopMainMenuWhileCheating) {
    // The first row meets every condition and each later one drops a single condition, so a
    // failing row names the check that was lost.
    struct Case {
        const char* what;
        bool cheating, key_down, menu_on_top, groups;
        bool written;
    } const cases[] = {
        {"all there", true, true, true, true, true},
        {"no cheating", false, true, true, true, false},
        {"the key is up", true, false, true, true, false},
        {"a screen above the menu", true, true, false, true, false},
        {"a campaign without groups", true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_sandbox->write_file((program() / "config/config.cfg.xml").string(),
                              std::string("<root><debug cheating=\"") +
                                  (c.cheating ? "true" : "false") + "\"/></root>");
        const fs::path campaign = program() / "data/logic/levels/campaign.xml";
        // Kept so that the end of the round can put it back. The last row needs the demo's
        // campaign after four rounds that overwrote it.
        const std::string demo_campaign = m_sandbox->read_file(campaign.string());
        if (c.groups)
            m_sandbox->write_file(campaign.string(), k_groups_campaign);
        fs::remove(program() / "items.html");
        // Done in each round before the app starts and once more after the loop, so that no
        // campaign of an earlier round or of this test is carried on.
        zorva::game::core::testing::reset_campaign_xml();

        zorva::game::GameApp& app = started();
        zorva::game::gui::ScreenSystem& screens = *app.game_screen_system();
        gui_test::run_to_main_menu(app); // the key still up
        if (!c.menu_on_top) {
            zorva::game::gui::push_screen(zorva::game::gui::make_screen_with_image(nullptr, {}));
            screens.calculate();
        }
        // With the key still up nothing may be written, even where the other conditions hold, so a
        // file found later comes from the press.
        EXPECT_FALSE(fs::exists(program() / "items.html"));
        win::testing::ScriptedInput input(app.m_hwnd);
        if (c.key_down)
            input.key_down(win::input::key::d);
        // Begun right before the step, so the count below covers the messages of this one step.
        zorva::testing::LogCapture log;
        screens.calculate();
        EXPECT_EQ(fs::exists(program() / "items.html"), c.written);
        if (c.written) {
            EXPECT_EQ(m_sandbox->read_file((program() / "items.html").string()),
                      "<BODY>\r\n</BODY>\r\n");
            // Held down over the next step, the key writes nothing more.
            fs::remove(program() / "items.html");
            screens.calculate();
            EXPECT_FALSE(fs::exists(program() / "items.html")) << "once for each press";
        }
        // True for the last row alone, which expects one message. The other four expect none.
        const bool wrong_kind = c.cheating && c.key_down && c.menu_on_top && !c.groups;
        EXPECT_EQ(zorva::testing::count_logged(log, k_wrong_kind), wrong_kind ? 1u : 0u);
        // Without the release the key of "no cheating" could still be down in the next row, "the
        // key is up".
        if (c.key_down)
            input.key_up(win::input::key::d);

        // The app goes before its paths are reset and the campaign file is put back, so the next
        // round starts anew.
        m_app.reset();
        zorva::lumo::testing::reset_paths();
        m_sandbox->write_file(campaign.string(), demo_campaign);
    }
    zorva::game::core::testing::reset_campaign_xml();
}

} // namespace
