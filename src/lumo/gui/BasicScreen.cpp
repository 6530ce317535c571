/*
 * Holds a screen's control, its dimming background and its show effect together from construction
 * to teardown. The background and the effect's host are made up front but join the widget manager
 * later, through attach_background and start_screen_effect. A running effect stands in for the
 * hidden content and is polled by on_calculate; end_show_effect_ takes it down, either when it
 * reports its end, after which on_show_effect_finished is called, or from on_hidden, without that
 * call.
 */
#include "lumo/gui/BasicScreen.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/widgets/WidgetFlags.h"
#include "framework/widgets/WidgetManager.h"
#include "lumo/controls/ScreenControl.h"
#include "lumo/controls/ScreenEffectControl.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/effects/ScreenEffect.h"
#include "lumo/gui/ScreenSystem.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/errors/raise.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::lumo {

namespace {

constexpr int k_all_widget_flags = 0x3f;

} // namespace

class BasicScreen_Impl_ {
public:
    // Without a given control a screen control of the skin path is made.
    BasicScreen_Impl_(BasicScreen* screen, const std::string& skin_path,
                      std::unique_ptr<Control> control, bool given)
        : m_screen(screen), m_skin_path(skin_path) {
        // Loaded before the control, which may be made from the same path just below. The
        // destructor repeats the test, so each load has its unload.
        if (!m_skin_path.empty()) {
            ProfileScope scope("BasicScreen_Impl_() skin().load_resources(screen_skin_path)");
            skin().load_resources(m_skin_path);
        }
        // The flag decides, not the pointer: a null control that was given stays null, and
        // control() raises when it is asked for.
        m_control =
            given ? std::move(control) : std::make_unique<ScreenControl>(m_skin_path, m_screen);
        const math::Dimensions2<int>& size = screen_size();
        m_background = std::make_unique<StaticFillRect>(std::string());
        m_background->set_rect(Lumo::Rect(0, 0, size.width, size.height));
        // Each modal screen dims less than the one below it.
        ScreenSystem* system = m_screen->system();
        // Whole-number division: a modal count of 0 gives alpha 128, 1 gives 64 and 2 gives 42.
        set_background_alpha(128 / ((system ? system->modal_count() : 0) + 1));
        m_background->hide();
        m_effect_control = std::make_unique<ScreenEffectControl>(nullptr);
        m_effect_control->set_position({0, 0});
        m_effect_control->set_dimensions(size);
    }

    ~BasicScreen_Impl_() {
        ProfileScope scope("BasicScreen_Impl_::~BasicScreen_Impl_()");
        // Both widgets leave the manager before the controls they belong to are destroyed with the
        // members.
        if (Lumo::WidgetManager* widgets = widget_manager_()) {
            widgets->remove_widget(m_effect_control->widget());
            if (widgets->has_widget(m_background->widget()))
                widgets->remove_widget(m_background->widget());
        }
        // The control goes while the skin resources it may have been built from are still loaded.
        m_control.reset();
        if (!m_skin_path.empty())
            skin().unload_resources(m_skin_path);
    }

    void set_background_alpha(int alpha) {
        m_background->set_color(Lumo::Color(0, 0, 0, alpha));
        m_background_opacity = static_cast<float>(alpha) / 255.0f;
    }

    // Null when the screen has no system; the callers then skip adding or removing widgets.
    Lumo::WidgetManager* widget_manager_() const {
        ScreenSystem* system = m_screen->system();
        return system ? system->widget_manager() : nullptr;
    }

    BasicScreen* m_screen;
    std::string m_skin_path;
    std::unique_ptr<StaticFillRect> m_background;
    std::unique_ptr<Control> m_control;
    float m_background_opacity = 0;
    ScreenEffect* m_show_effect = nullptr; // the running show effect; not owned
    std::unique_ptr<ScreenEffectControl> m_effect_control;
    ScreenEffect* m_hide_effect = nullptr;
};

BasicScreen::BasicScreen(ScreenSystem& system, const std::string& skin_path)
    : screens::Screen(system) {
    // m_impl is still null while this constructor runs, so code called from it can use the
    // screen's system() but not its control(), which raises.
    m_impl = std::make_unique<BasicScreen_Impl_>(this, skin_path, nullptr, false);
}

BasicScreen::BasicScreen(ScreenSystem& system, const std::string& skin_path,
                         std::unique_ptr<Control> control)
    : screens::Screen(system) {
    m_impl = std::make_unique<BasicScreen_Impl_>(this, skin_path, std::move(control), true);
}

BasicScreen::~BasicScreen() = default;

void BasicScreen::on_shown() {
    // While a show effect runs the dimming stays off; end_show_effect_ turns it on together with
    // the content.
    if (is_modal() && !m_impl->m_show_effect)
        m_impl->m_background->set_visible(true);
    // The reverse of what on_hidden sets, with the two arguments swapped.
    control().widget()->m_flags_mod = Lumo::FlagModifier(k_all_widget_flags, 0);
}

void BasicScreen::on_hidden() {
    // Has to come before the background is hidden, because ending the effect makes the content,
    // and with it a modal screen's background, visible.
    if (m_impl->m_show_effect)
        end_show_effect_();
    if (is_modal())
        m_impl->m_background->set_visible(false);
    // The framework leaves a covered screen's control tree alone until it is shown again.
    control().widget()->m_flags_mod = Lumo::FlagModifier(0, k_all_widget_flags);
}

void BasicScreen::on_activated() {
    if (ScreenSystem* screens = system())
        screens->set_cursor(0);
    // A control of another kind, handed to the second constructor, is left where it is.
    if (auto* root = dynamic_cast<ScreenControl*>(m_impl->m_control.get()))
        root->set_centred(is_modal());
}

void BasicScreen::on_calculate() {
    if (m_impl->m_show_effect && !m_impl->m_show_effect->calculate()) {
        // Taken down first, so on_show_effect_finished finds no running effect and the content
        // visible again.
        end_show_effect_();
        on_show_effect_finished();
    }
}

// Needs a running effect, since the pointer is used unchecked; both callers test for it.
void BasicScreen::end_show_effect_() {
    if (Lumo::WidgetManager* widgets = m_impl->widget_manager_())
        widgets->remove_widget(m_impl->m_effect_control->widget());
    ScreenEffect* effect = m_impl->m_show_effect;
    effect->set_running(false);
    effect->stop();
    m_impl->m_show_effect = nullptr;
    set_content_visible(true);
}

void BasicScreen::attach_background() {
    // Joining the manager does not show the background: it was hidden when made and waits for
    // on_shown.
    if (Lumo::WidgetManager* widgets = m_impl->widget_manager_())
        widgets->add_widget(m_impl->m_background->widget());
}

// The effect stays the property of whoever show_effect gets it from and has to live until
// end_show_effect_ has stopped it.
void BasicScreen::start_screen_effect() {
    ScreenEffect* effect = show_effect();
    m_impl->m_show_effect = effect;
    if (!effect)
        return;
    if (Lumo::WidgetManager* widgets = m_impl->widget_manager_())
        widgets->add_widget(m_impl->m_effect_control->widget());
    m_impl->m_effect_control->set_effect(effect);
    effect->set_control(m_impl->m_effect_control.get());
    // The content is hidden before start, so it does not show beside the effect. is_running turns
    // true only after start has returned.
    hide_content();
    effect->start();
    effect->set_running(true);
}

void BasicScreen::detach_background() {
    if (Lumo::WidgetManager* widgets = m_impl->widget_manager_())
        widgets->remove_widget(m_impl->m_background->widget());
}

void BasicScreen::on_popped() {}
void BasicScreen::on_back() {}
void BasicScreen::on_forward() {}
void BasicScreen::on_any_input() {}
void BasicScreen::on_screen_control_draw(Lumo::Graphics&) {}
void BasicScreen::on_mouse_move(int, int) {}

// Null means no effect: start_screen_effect then returns before it hides the content.
ScreenEffect* BasicScreen::show_effect() {
    return nullptr;
}

void BasicScreen::on_show_effect_finished() {}

ScreenEffect* BasicScreen::hide_effect() {
    return m_impl->m_hide_effect;
}

void BasicScreen::on_hide_effect_finished() {}

Control& BasicScreen::control() const {
    if (!m_impl || !m_impl->m_control)
        raise_logic_error(ZORVA_HERE, "There is no control installed.");
    return *m_impl->m_control;
}

// The cast holds because both constructors take a ScreenSystem; a null system stays null.
ScreenSystem* BasicScreen::system() const {
    return static_cast<ScreenSystem*>(screen_system());
}

const std::string& BasicScreen::skin_path() const {
    return m_impl->m_skin_path;
}

math::Dimensions2<int> BasicScreen::control_dimensions() const {
    return control().dimensions();
}

void BasicScreen::set_background_alpha(int alpha) {
    m_impl->set_background_alpha(alpha);
}

void BasicScreen::set_background_opacity(float opacity) {
    // Rounds to the nearest step, so 0.5 becomes alpha 128 and background_opacity then answers
    // 128/255, about 0.502. The opacity is expected within 0 to 1.
    set_background_alpha(static_cast<int>(opacity * 255.0f + 0.5f));
}

float BasicScreen::background_opacity() const {
    return m_impl->m_background_opacity;
}

// The background follows only on a modal screen; on others it keeps the hidden state it was made
// with.
void BasicScreen::set_content_visible(bool visible) {
    if (is_modal())
        m_impl->m_background->set_visible(visible);
    control().set_visible(visible);
}

} // namespace zorva::lumo
