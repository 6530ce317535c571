/*
 * Plays the logos and then passes control on through a callback. show_logo_screen puts the screen
 * into a single static record, its owner, and pushes it by plain pointer. The base class runs the
 * logos and reports their end, which only sets m_finished; on_calculate does the leaving, once the
 * screen is on top and no command is queued, by asking for the pop and then running the hand-over.
 */
#include "gui/menus/LogoScreen.h"

#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"

#include "framework/display/directdraw/DDImage.h"
#include "lumo/a3d/Animation.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/LogoFaderScreen.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <memory>
#include <string>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<bool> g_skip_logo("debug/@skip_logo", false);

const char* const k_logo_screen_skin_path = "menu/LogoScreen";

class LogoScreen : public lumo::LogoFaderScreen {
public:
    LogoScreen(ScreenSystem& system, std::function<void()> hand_over)
        : LogoFaderScreen(system), m_system(system), m_hand_over(std::move(hand_over)) {
        set_time_step(step_seconds_());
        // Only a flag is set here; the pop and the hand-over wait for on_calculate, after its call
        // to the base has returned.
        set_finish_callback([this] { m_finished = true; });
        set_fade_time(
            lumo::skin_common().float_value_or_default(k_logo_screen_skin_path, "fade_time", 0.5f));
        lumo::Skin& skin = lumo::skin();
        // Each picture is loaded for this screen alone, not kept in the skin's cache.
        m_publisher = skin.get_image("data//logo//publisher", true);
        auto publisher_animation = skin.get_a3d_animation("data//logo//publisher.a3d", true);
        m_publisher_1 = skin.get_image("data//logo//publisher_1", true);
        auto publisher_1_animation = skin.get_a3d_animation("data//logo//publisher_1.a3d", true);
        m_developer = skin.get_image("data//logo//developer", true);
        auto developer_animation = skin.get_a3d_animation("data//logo//developer.a3d", true);
        add_logo_(m_publisher, publisher_animation);
        add_logo_(m_publisher_1, publisher_1_animation);
        add_logo_(m_developer, developer_animation);
        // Skipping still leaves through on_calculate, so the pop and the hand-over keep the same
        // order and conditions as after a full run.
        if (g_skip_logo.value())
            m_finished = true;
    }
    ~LogoScreen() override {
        m_hand_over = nullptr;
        m_developer.reset();
        m_publisher_1.reset();
        m_publisher.reset();
    }

protected:
    void on_calculate() override {
        // Read again at each step, so that a changed step length is followed; 20 ms gives 0.02
        // seconds.
        set_time_step(step_seconds_());
        LogoFaderScreen::on_calculate();
        if (!m_finished || m_system.top_screen() != this || !m_system.commands_empty())
            return;
        // The hand-over may delete this screen: it runs from a copy, and nothing of the screen
        // is touched after it.
        const std::function<void()> hand_over = m_hand_over;
        // The pop comes before the hand-over because m_system is a member and may be gone with the
        // screen afterwards.
        if (const std::shared_ptr<SessionControllerBase>& controller =
                m_system.session_controller())
            controller->pop_screen();
        if (hand_over)
            hand_over();
    }

private:
    float step_seconds_() const { return static_cast<float>(m_system.step_ms()) / 1000.0f; }
    // A missing picture or animation is skipped; with both present the picture is added first.
    void add_logo_(const std::shared_ptr<Lumo::DDImage>& image,
                   const std::shared_ptr<lumo::a3d::Animation>& animation) {
        if (image)
            add_image_logo(image);
        if (animation)
            add_a3d_logo(animation);
    }

    ScreenSystem& m_system;
    std::shared_ptr<Lumo::DDImage> m_publisher; // held for the screen's whole life
    std::shared_ptr<Lumo::DDImage> m_publisher_1;
    std::shared_ptr<Lumo::DDImage> m_developer;
    std::function<void()> m_hand_over;
    bool m_finished = false; // the last logo was shown, or the logos are skipped
};

std::unique_ptr<LogoScreen>& logo_record_() {
    static std::unique_ptr<LogoScreen> record;
    return record;
}

} // namespace

void show_logo_screen(ScreenSystem& system, std::function<void()> hand_over) {
    // An earlier screen is destroyed before the new one is built, so the record does not hold two
    // in turn while both exist.
    destroy_logo_screen();
    logo_record_() = std::make_unique<LogoScreen>(system, std::move(hand_over));
    system.push_screen(logo_record_().get());
}

// Null before the first show and again after destroy_logo_screen.
lumo::LogoFaderScreen* current_logo_screen() {
    return logo_record_().get();
}

void destroy_logo_screen() {
    // The record is cleared before the screen goes, so that nothing finds a dying screen.
    std::unique_ptr<LogoScreen> screen = std::move(logo_record_());
    screen.reset();
}

} // namespace zorva::game::gui
