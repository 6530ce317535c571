// The coins, the purse and the fairy over the tests' field level: a display band along the
// bottom of the screen (0, 668)-(1024, 768) whose coin area is the slanted quad (900, 20),
// (1000, 20), (900, 60), (800, 60); the coin, star, purse, fairy and halo pictures in solid
// colours; the pop-up score's one-glyph font; and the common skin's values of the three, which
// a test may change before the start.
#pragma once

#include "gui/level/desktop_fixture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "gui/app/game_functions.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/TextRenderer.h"
#include "gui/renderers/particles/OpenObjRenderer.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "platform/crt/stdlib.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gui_test {

inline constexpr std::uint32_t k_coin_colour = 0xFFF0C020u;
inline constexpr std::uint32_t k_coin_star_colour = 0xFF4060FFu;
inline constexpr std::uint32_t k_purse_colour = 0xFF804020u;
inline constexpr std::uint32_t k_fairy_colour = 0xFF20E060u;
inline constexpr std::uint32_t k_halo_colour = 0xFF202080u;

// Each value once in the text, so that a test can take one out or change it.
inline constexpr char k_coins_skin[] =
    "<CoinRenderer coin_num_rows=\"8\" speed=\"400\" acceleration=\"800\" "
    "animation_time=\"0.5\">"
    "<stars stars_per_sec=\"20\" speed_abs=\"30\" accel=\"-10\" play_time=\"0.4\" "
    "fname=\"data/gui/images/coin_star\" num_rows=\"1\"/>"
    "<explosion num_rows=\"1\" play_time=\"0.6\" stars_num=\"8\" scaling_speed=\"1\" "
    "scaling_accel=\"0\" fname=\"data/gui/images/coin_star\"/></CoinRenderer>"
    "<PurseRenderer enable=\"true\" coins_all=\"5\" unfilling_speed=\"1.5\" "
    "image_from_cursor_shift=\"-20;-40\" purse_num_rows=\"6\"/>"
    "<fairy speed_average=\"200\" num_points=\"3\" animation_num_rows=\"4\" "
    "animation_time=\"0.4\" speed_after_click=\"600\"/>"
    "<interface><rectangle_for_coins p0=\"900; 20\" p1=\"1000; 20\" p2=\"900; 60\"/></interface>";

class CoinsTest : public DesktopTest {
protected:
    using Replacements = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override {
        DesktopTest::SetUp();
        m_level = nullptr;
        const std::filesystem::path images = program() / "data/gui/images";
        ASSERT_TRUE(write_solid_picture(images / "coin.png", 24, 192, k_coin_colour));
        ASSERT_TRUE(write_solid_picture(images / "coin_star.png", 8, 8, k_coin_star_colour));
        ASSERT_TRUE(write_solid_picture(images / "purse.png", 40, 240, k_purse_colour));
        ASSERT_TRUE(write_solid_picture(images / "fairy_hint.png", 48, 192, k_fairy_colour));
        ASSERT_TRUE(write_solid_picture(images / "fairy_hint_light.png", 96, 96, k_halo_colour));
        ASSERT_TRUE(write_solid_picture(program() / "data/gui/tests/coins_band.png", 1024, 100,
                                        0xFF304050u));
        put_plus_font("pop_up_score");
        add_to_skin("<game><interface position=\"0; 668\" "
                    "background=\"data/gui/tests/coins_band\"/></game>");
        put_coins_skin();
        for (const char* sound :
             {"Purse/coin_start", "Purse/coin_finish", "fairy_kill", "fairy_miss"})
            put_sound(sound);
    }

    // The skin's text with each first text replaced by the second, before the start.
    void put_coins_skin(const Replacements& replacements = {}) const {
        std::string text = k_coins_skin;
        for (const auto& [from, to] : replacements) {
            const std::size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        }
        set_common_skin(text);
    }

    // The field pushed and on top, the mouse at (300, 400).
    zorva::game::gui::GameDesktop& level(const std::string& play_mode = "") {
        if (!play_mode.empty())
            put_field_in_mode("field_" + play_mode, play_mode);
        start();
        zorva::game::gui::GameDesktop& desktop =
            pushed_level("0;0", play_mode.empty() ? "field" : "field_" + play_mode);
        move_mouse(300, 400);
        m_level = &desktop;
        return desktop;
    }

    static int score() { return zorva::game::current_campaign_player()->progress()->score(1); }
    // The task list's elements hold the level's end while they show: they go first, so that
    // the question hears the renderers alone.
    bool level_may_complete() const {
        if (m_level && m_level->interface())
            m_level->interface()->clear_panels();
        return level_may_end();
    }
    void send_level_left() const {
        zorva::game::logic::GameAction left(zorva::game::logic::k_level_left);
        session().packet_sender().send_packet(left);
    }

    zorva::game::gui::GameDesktop* m_level = nullptr; // the last one level() pushed
    // What the burst factory makes for an arriving coin; none while there is no burst.
    static bool bursts_made(zorva::game::gui::GameDesktop& desktop) {
        return zorva::game::gui::create_explosion_renderer(
                   desktop, {0, 0}, "menu/game/CoinRenderer/explosion") != nullptr;
    }
    // Lines of the log that hold the text.
    static int lines_with(const zorva::testing::LogCapture& log, const std::string& text) {
        int count = 0;
        const std::string all = log.messages();
        for (std::size_t at = all.find(text); at != std::string::npos;
             at = all.find(text, at + text.size()))
            ++count;
        return count;
    }
};

} // namespace gui_test
