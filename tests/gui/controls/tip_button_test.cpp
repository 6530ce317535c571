// The level's tip button where tips can be bought: a press while the tip charges opens the
// purchase and uses nothing, a press on the charged tip uses it, and the look and the hit mask
// follow the charge on every update.
#include "gui/level/desktop_fixture.h"

#include "gui/dialogs/TipBuyScreen.h"
#include "gui/level/interface/Interface.h"
#include "gui/menus/GameTipButton.h"
#include "logic/game/game/Game.h"
#include "logic/game/game/GameView.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

// Both looks of the demo plate's size; the buy look is clear over its left quarter.
constexpr int k_tip_look_width = 160;
constexpr int k_tip_look_height = 48;
constexpr int k_tip_clear_width = 40;
const char k_tip_path[] = "menu/game/interface/tip";
const char* const k_tip_looks[] = {"normal",     "active",     "selected",
                                   "buy-normal", "buy-active", "buy-selected"};

class TipButtonTest : public gui_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // "tip_buy" is an attribute of "menu/game" itself: the fixture's node is opened again.
        set_common_skin("</game><game tip_buy=\"true\"><tips><buy cost0=\"5\"/></tips>");
        std::string resources;
        for (const char* look : k_tip_looks) {
            const std::string file = std::string("data/test_tip/") + look + ".png";
            const bool buy = std::string(look).rfind("buy", 0) == 0;
            put_look(file, buy);
            resources += "<Image path=\"" + file + "\" id=\"" + k_tip_path + "/" + look + "\"/>";
        }
        add_start_up_resource(resources);
        start();
        m_desktop = &pushed_level("0;0");
        Access::impl(*m_desktop).m_on_use_hint = [this](const auto&) { ++m_used; };
    }

    gui::GameTipButton& button() const {
        return dynamic_cast<gui::GameTipButton&>(*m_desktop->interface()->tip_button());
    }
    void charge_to(float charge) const {
        logic::Game& game = m_desktop->game();
        game.add_tip_progress(charge - logic::view_of(game).tip_progress());
    }
    Lumo::Image* look(const char* name) const {
        return zorva::lumo::skin().find_image(std::string(k_tip_path) + "/" + name);
    }

    gui::GameDesktop* m_desktop = nullptr;
    int m_used = 0;

private:
    // Opaque in one colour; the buy look clear over its left quarter.
    void put_look(const std::string& file, bool buy) const {
        const std::filesystem::path path = program() / file;
        std::filesystem::create_directories(path.parent_path());
        auto image = ImageLib::Image::create(k_tip_look_width, k_tip_look_height);
        for (int y = 0; y < k_tip_look_height; ++y)
            for (int x = 0; x < k_tip_look_width; ++x)
                image->m_bits[static_cast<std::size_t>(y * k_tip_look_width + x)] =
                    buy ? (x < k_tip_clear_width ? 0u : 0xFFC08020u) : 0xFF2080C0u;
        ASSERT_TRUE(ImageLib::write_png(path.string(), *image));
    }
};

TEST_F(TipButtonTest, TheChargeChoosesThePurchaseOrTheUseAndTheLookAndTheMaskFollowIt) {
    struct Row {
        const char* what;
        float charge;
        int x; // from the button's left edge
        bool purchase;
        bool used;
        const char* normal_look;
    };
    const Row rows[] = {
        {"charging, on the plate", 0.99f, 120, true, false, "buy-normal"},
        {"charged, on the plate", 1.0f, 120, false, true, "normal"},
        {"charging, where the buy look is clear", 0.99f, 20, false, false, "buy-normal"},
        {"charged, where only the buy look is clear", 1.0f, 20, false, true, "normal"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_used = 0;
        charge_to(row.charge);
        run_one_step(); // the button's look follows at its update
        gui::GameTipButton& tip = button();
        EXPECT_EQ(tip.state_image(0), look(row.normal_look));
        const bool charged = row.charge >= 1.0f;
        EXPECT_EQ(tip.state_image(1), look(charged ? "active" : "buy-active"));
        EXPECT_EQ(tip.state_image(2), look(charged ? "selected" : "buy-selected"));
        EXPECT_FALSE(tip.tip_unavailable()) << "tips can be bought";
        const auto at = tip.screen_position();
        click_at(at.x + row.x, at.y + k_tip_look_height / 2);
        step();
        EXPECT_EQ(dynamic_cast<gui::TipBuyScreen*>(screens().top_screen()) != nullptr,
                  row.purchase);
        EXPECT_EQ(m_used, row.used ? 1 : 0);
        if (row.purchase) {
            EXPECT_LT(logic::view_of(m_desktop->game()).tip_progress(), 1.0f) << "no tip used";
            controller().pop_screen();
            step();
        }
    }
}

} // namespace
