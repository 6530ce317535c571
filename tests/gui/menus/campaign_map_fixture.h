// The campaign map's tests: the demo at its main menu with the player "Tester", over the
// fixture campaign of tests/fixtures/gui/campaign (two chapters of two and three levels, the
// third level of the second sharing its first's button), its level buttons' places, looks and
// texts beside the demo's map nodes (the back and diary buttons, the invitation, the tooltip's
// lines and the objects-left text), the buttons' pictures, a background and an a3d animation
// (the a3d fixtures' door) per chapter, and the map pushed over the main menu.
#pragma once

#include "gui/level/desktop_fixture.h"

#include "Core/campaign/campaign_xml.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "gui/menus/CampaignScreen.h"
#include "gui/menus/LevelButton.h"
#include "zorva/text/BasicStrDup.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace gui_test {

// The colours the fixture's pictures are drawn in.
inline constexpr std::uint32_t k_mill_colour = 0xFFC08040u;
inline constexpr std::uint32_t k_mill_active_colour = 0xFFF0C060u;
inline constexpr std::uint32_t k_meadow_colour = 0xFF40A040u;
inline constexpr std::uint32_t k_forest_colour = 0xFF104020u;

class CampaignMapTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        zorva::game::core::testing::reset_campaign_xml();
        zorva::game::gui::testing::forget_map_start_level_taken();
        const std::filesystem::path data = program() / "data";
        std::filesystem::copy_file(fixture("campaign.xml"), data / "logic/levels/campaign.xml",
                                   std::filesystem::copy_options::overwrite_existing);
        add_to_properties(read(fixture("properties.xml")));
        add_to_skin(read(fixture("skin.xml")));
        add_level_texts(read(fixture("texts.xml")));
        const std::filesystem::path levels = data / "Gui/Buttons/Levels";
        for (const char* name : {"mill", "hut", "tower", "bridge"})
            ASSERT_TRUE(write_solid_picture(levels / (std::string(name) + "-normal.png"), 40, 30,
                                            k_mill_colour));
        ASSERT_TRUE(
            write_solid_picture(levels / "mill-normal-active.png", 40, 30, k_mill_active_colour));
        ASSERT_TRUE(
            write_solid_picture(data / "Gui/backgrounds/meadow.png", 64, 48, k_meadow_colour));
        ASSERT_TRUE(
            write_solid_picture(data / "Gui/backgrounds/forest.png", 64, 48, k_forest_colour));
        for (const char* chapter : {"meadow", "forest"})
            put_door(data / "gui/map" / (std::string(chapter) + ".a3d"));
    }
    void TearDown() override {
        zorva::game::gui::testing::set_map_load_hook({});
        m_map.reset();
        join_loader();
        for (const char* key : {"debug/@fast_level_loading", "debug/@play_all_game_actions"})
            set_config(key, "false");
        set_config("debug/@start_level_id", "");
        DesktopTest::TearDown();
        zorva::game::core::testing::reset_campaign_xml();
    }

    // The levels' texts go into the demo's "menu/campaign/levels": a second element of a text's
    // path would not be read.
    void add_level_texts(const std::string& nodes) const {
        const std::filesystem::path file = program() / "data/en.xml";
        std::string text = read(file);
        const std::size_t campaign = text.find("<campaign>");
        ASSERT_NE(campaign, std::string::npos);
        const std::size_t levels = text.find("<levels>", campaign);
        ASSERT_NE(levels, std::string::npos);
        text.insert(levels + std::string("<levels>").size(), "\n" + nodes);
        m_sandbox->write_file(file.string(), text);
    }
    static std::filesystem::path fixture(const std::string& name) {
        return std::filesystem::path(LUMO_FIXTURES_DIR) / "gui/campaign" / name;
    }
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The a3d fixtures' door with its two textures.
    static void put_door(const std::filesystem::path& at) {
        std::filesystem::create_directories(at.parent_path());
        const std::filesystem::path a3d = std::filesystem::path(LUMO_FIXTURES_DIR) / "a3d";
        const auto overwrite = std::filesystem::copy_options::overwrite_existing;
        std::filesystem::copy_file(a3d / "anim_v4.a3d", at, overwrite);
        for (const char* texture : {"quad.png", "b.png"})
            std::filesystem::copy_file(a3d / "quad.png", at.parent_path() / texture, overwrite);
    }

    zorva::game::core::CampaignProgressBase& progress() const {
        return *zorva::game::current_campaign_player()->progress();
    }
    // The level's one action done, as the runner tells the progress, and the level left.
    void complete(const char* level_id) const {
        const zorva::BasicStrDup level(level_id);
        progress().set_level_id_curr(level);
        progress().level_action_done(level, progress().level_action_curr_index(level));
        progress().leave_level(level);
    }
    // The map pushed over the main menu, on top.
    zorva::game::gui::CampaignScreen& pushed_map(bool resume = false) {
        m_map = std::make_shared<zorva::game::gui::CampaignScreen>(screens(), resume);
        controller().push_screen(m_map);
        settle();
        return *m_map;
    }
    // Steps of the application for about the seconds of virtual time.
    void run_seconds(float seconds) const {
        const float step_seconds = static_cast<float>(screens().step_ms()) / 1000.0f;
        for (float t = 0; t < seconds; t += step_seconds)
            run_one_step();
    }
    zorva::game::gui::LevelButton& button(std::size_t index) const {
        return *m_map->level_buttons().at(index);
    }

    std::shared_ptr<zorva::game::gui::CampaignScreen> m_map;
};

} // namespace gui_test
