// The tooltip the logic asks for: where its text comes from, where it is placed, its fades with
// and without the skin's nodes, the click and the hide interface that end it early, the expiry
// callback, the desktop's tooltip block and the living count.
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/effects/ElementDisappearance.h"
#include "gui/renderers/TooltipRenderer.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/TooltipCallbacks.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

// Named, so that the unity build keeps these helpers apart from the folder's others.
namespace tooltip_renderer_test {
namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using zorva::math::Point2;

constexpr char k_fading[] = "menu/fading_tooltip";
constexpr char k_plain[] = "menu/plain_tooltip";

class TooltipRendererTest : public gui_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // Fades of one second in and half a second out.
        set_common_skin("", "<fading_tooltip>"
                            "<AppearanceByAlphaParams alpha_dst=\"255\" alpha_speed=\"255\"/>"
                            "<DisappearanceByAlphaParams alpha_dst=\"0\" alpha_speed=\"510\"/>"
                            "</fading_tooltip>");
        start();
        m_level = &started_loose_desktop("0;0");
        m_expired = std::make_shared<logic::TooltipExpiredCallback>([this] { ++m_expiries; });
    }
    std::shared_ptr<logic::GameActionCreateTooltip>
    payload(const std::string& skin_path, const std::wstring& text, Point2<int> at = {500, 400}) {
        auto made = std::make_shared<logic::GameActionCreateTooltip>(skin_path, at, m_expired);
        made->text = text;
        return made;
    }
    std::shared_ptr<gui::TooltipRenderer> tooltip(logic::GameActionCreateTooltip& request) {
        return std::make_shared<gui::TooltipRenderer>(*m_level, request);
    }
    // The most opaque pixel's alpha where the renderer draws into a clear picture of the screen.
    int drawn_alpha(gui::TooltipRenderer& renderer) const {
        Lumo::MemoryImage screen;
        screen.Create(1024, 768);
        screen.clear();
        Lumo::Graphics g(&screen);
        renderer.draw(g);
        std::uint32_t most = 0;
        for (int i = 0; i < 1024 * 768; ++i)
            most = std::max(most, screen.GetBits()[i] >> 24);
        return static_cast<int>(most);
    }
    void click_on_scene() const {
        logic::GameAction click(logic::k_scene_press);
        session().packet_sender().send_packet(click);
    }

    gui::GameDesktop* m_level = nullptr;
    std::shared_ptr<logic::TooltipExpiredCallback> m_expired;
    int m_expiries = 0;
};

TEST_F(TooltipRendererTest, TheTextComesFromThePayloadTheLanguageOrTheObjectsTitle) {
    zorva::lumo::skin().set_text("menu/hints/not_ready", L"Not yet");
    zorva::lumo::skin().set_text("menu/objs/ring", L"A ring");
    struct Case {
        const char* what;
        std::wstring text;
        std::string text_key;
        std::string title_key;
        std::wstring shown; // empty: finished at once
    } const cases[] = {
        {"its own text first", L"Hello", "menu/hints/not_ready", "ring", L"Hello"},
        {"then the language's text", L"", "menu/hints/not_ready", "ring", L"Not yet"},
        {"then the object's title", L"", "", "ring", L"A ring"},
        {"a title the language lacks", L"", "", "missing", L""},
        {"nothing at all", L"", "", "", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto request = payload(k_plain, c.text);
        request->lang_text_key = c.text_key;
        request->title_key = c.title_key;
        auto renderer = tooltip(*request);
        EXPECT_EQ(renderer->text(), c.shown);
        EXPECT_EQ(request->tooltip_interface.lock() != nullptr, true) << "handed back always";
        EXPECT_EQ(renderer->is_finished(), c.shown.empty());
        EXPECT_EQ(renderer->image() != nullptr, !c.shown.empty());
        renderer->update(0.1f);
        EXPECT_EQ(drawn_alpha(*renderer) > 0, !c.shown.empty());
    }
    EXPECT_EQ(m_expiries, 0) << "a tooltip that never showed does not expire";
}

TEST_F(TooltipRendererTest, ItStandsBesideThePointOrAtTheOffsetInsideTheDesktop) {
    auto beside = payload(k_plain, L"Beside");
    auto renderer = tooltip(*beside);
    ASSERT_TRUE(renderer->image());
    const int width = renderer->image()->get_width();
    const int height = renderer->image()->get_height();
    EXPECT_EQ(renderer->position().x + width, 500 + gui::TooltipRenderer::k_distance);
    EXPECT_EQ(renderer->position().y + height, 400) << "above the point";

    auto centred = payload(k_plain, L"Beside");
    centred->offset = {-0.5f, -1.0f};
    auto over = tooltip(*centred);
    EXPECT_EQ(over->position(), (Point2<int>{500 - width / 2, 400 - height}));

    auto corner = payload(k_plain, L"Beside", {1020, 760});
    corner->offset = {0.5f, 0.5f};
    auto kept = tooltip(*corner);
    // Mirrored to the other side of the point, where it needs no push to stay inside.
    EXPECT_EQ(kept->position().x, 1020 - width * 3 / 2);
    EXPECT_GE(kept->position().y, 0);
    EXPECT_LE(kept->position().y + kept->image()->get_height(), 760);
}

TEST_F(TooltipRendererTest, WithoutFadeNodesItAppearsAndVanishesAtOnce) {
    auto request = payload(k_plain, L"Quick");
    auto renderer = tooltip(*request);
    EXPECT_FALSE(renderer->is_finished());
    EXPECT_EQ(drawn_alpha(*renderer), 0) << "not yet updated: alpha 0";
    renderer->update(0.0f);
    EXPECT_FALSE(renderer->appearance()->finished()) << "no time, no fade";
    renderer->update(0.02f);
    EXPECT_TRUE(renderer->appearance()->finished());
    EXPECT_EQ(drawn_alpha(*renderer), 255);
    EXPECT_FLOAT_EQ(renderer->life(), 10.0f) << "the default life";
    renderer->update(10.0f);
    EXPECT_FALSE(renderer->is_finished());
    renderer->update(0.02f);
    EXPECT_TRUE(renderer->is_finished());
    EXPECT_EQ(m_expiries, 1);
}

// A click in a later frame while it fades in: the fade-in ends, then the fade-out starts at once;
// the expiry is told once, when the fade-out has ended. The three stages are written for a look.
TEST_F(TooltipRendererTest, AClickDuringTheFadeInEndsItAfterTheFadeIn) {
    auto request = payload(k_fading, L"Fading");
    auto renderer = tooltip(*request);
    click_on_scene();
    EXPECT_FLOAT_EQ(renderer->life(), 10.0f) << "a click in the frame of creation keeps it";
    renderer->update(0.5f);
    const int half_in = drawn_alpha(*renderer);
    EXPECT_NEAR(half_in, 127, 2);

    m_level->game().add_game_time(0.1f);
    click_on_scene();
    EXPECT_FLOAT_EQ(renderer->life(), 0.0f);
    renderer->update(0.5f);
    const int shown = drawn_alpha(*renderer);
    EXPECT_EQ(shown, 255) << "the fade-in completes";
    renderer->update(0.25f);
    const int half_out = drawn_alpha(*renderer);
    EXPECT_NEAR(half_out, 127, 2);
    EXPECT_FALSE(renderer->is_finished());
    EXPECT_EQ(m_expiries, 0);
    renderer->update(0.25f);
    EXPECT_TRUE(renderer->is_finished());
    EXPECT_TRUE(renderer->is_finished());
    EXPECT_EQ(m_expiries, 1) << "once";

    // The painted tooltip at the three alphas, side by side.
    const auto& image = renderer->image();
    const int w = image->get_width();
    const int h = image->get_height();
    Lumo::MemoryImage sheet;
    sheet.Create(3 * w, h);
    for (int i = 0; i < 3 * w * h; ++i)
        sheet.GetBits()[i] = 0xFF305070u;
    Lumo::Graphics g(&sheet);
    const int alphas[] = {half_in, shown, half_out};
    for (int i = 0; i < 3; ++i) {
        gui::AppearanceByAlpha stage(image, static_cast<float>(alphas[i]), {255.0f, 0.0f});
        stage.draw(g, Point2<int>{i * w, 0});
    }
    ASSERT_TRUE(gui_test::write_look_picture("tooltip_fades.png", sheet.GetBits(), 3 * w, h));
}

TEST_F(TooltipRendererTest, TheHideInterfaceEndsTheShownPhase) {
    auto request = payload(k_plain, L"Hide me");
    auto renderer = tooltip(*request);
    renderer->update(0.1f);
    const auto hide = request->tooltip_interface.lock();
    ASSERT_TRUE(hide);
    (*hide)();
    EXPECT_FLOAT_EQ(renderer->life(), 0.0f);
    renderer->update(0.1f);
    EXPECT_TRUE(renderer->is_finished());
    renderer.reset();
    (*hide)(); // a holder kept past the renderer reaches nothing
    EXPECT_EQ(gui::TooltipRenderer::living_count(), 0);
}

TEST_F(TooltipRendererTest, WhileTooltipsAreBlockedTheTimersRunAndNothingIsDrawn) {
    auto request = payload(k_plain, L"Blocked");
    auto renderer = tooltip(*request);
    auto block = [this](bool allow) {
        m_level->on_game_action(std::make_shared<logic::GameAction>(
            logic::k_hold_tooltips, std::make_shared<logic::GameActionData_Bool>(allow)));
    };
    block(false);
    ASSERT_FALSE(m_level->tooltips_allowed());
    renderer->update(0.1f);
    renderer->update(4.0f);
    EXPECT_FLOAT_EQ(renderer->life(), 6.0f);
    EXPECT_EQ(drawn_alpha(*renderer), 0);
    block(true);
    EXPECT_EQ(drawn_alpha(*renderer), 255);
}

TEST_F(TooltipRendererTest, KindSixtyNineAddsARendererThatCountsWhileItLives) {
    const int before = gui::TooltipRenderer::living_count();
    auto request = payload(k_plain, L"Through the desktop");
    m_level->on_game_action(std::make_shared<logic::GameAction>(logic::k_create_tooltip, request));
    ASSERT_EQ(m_level->renderers().size(), 1u);
    const auto renderer =
        std::dynamic_pointer_cast<gui::TooltipRenderer>(m_level->renderers().front());
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->layer, -1);
    EXPECT_EQ(renderer->order, 880000000);
    EXPECT_FALSE(renderer->visible_when_locked());
    EXPECT_TRUE(request->tooltip_interface.lock());
    EXPECT_EQ(gui::TooltipRenderer::living_count(), before + 1);

    m_level->on_game_action(
        std::make_shared<logic::GameAction>(logic::k_create_tooltip, payload(k_plain, L"")));
    EXPECT_EQ(m_level->renderers().size(), 1u) << "one without text is dropped at once";
    EXPECT_EQ(gui::TooltipRenderer::living_count(), before + 1);

    auto answer = std::make_shared<logic::GameActionData_Bool>(true);
    logic::GameAction question(logic::k_game_idle_request, answer);
    session().packet_sender().send_packet(question);
    EXPECT_TRUE(answer->value) << "a tooltip never holds the level's end back";
}

} // namespace
} // namespace tooltip_renderer_test
