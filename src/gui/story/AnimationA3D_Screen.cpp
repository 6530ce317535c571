/*
 * Plays an a3d animation and a list of timed captions side by side. The constructor reads both
 * from the data and the skin, on_calculate advances them by the system's step, and on_any_input
 * can jump both to the start of the next caption. The two run on different clocks: captions count
 * story seconds, while the render's own time is scaled by length over play_time. The ways out here
 * go through close_, which may refuse and be tried again.
 */
#include "gui/story/AnimationA3D_Screen.h"

#include "gui/app/game_functions.h"
#include "gui/screen_data/AnimationScreenData.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/TextSpot.h"
#include "zorva/log/LogChannel.h"

#include <ostream>

namespace zorva::game::gui {

namespace {

const char* const k_animation_screen_skin_name = "menu/AnimationA3D_Screen";

lumo::ConfigValueReadOnly<bool> g_animation_debug_out("debug/@debug_out", false);
lumo::ConfigValueReadOnly<bool> g_skip_actions_animation_a3d("debug/@skip_actions_animation_a3d",
                                                             false);

// A press this soon after a caption's start leaves the screen.
constexpr float k_quick_press_seconds = 1.0f;
constexpr float k_animation_char_time = 0.1f;

std::string animation_skin_path(const std::string& name) {
    return "menu/level_actions/animation_a3d/" + name;
}

} // namespace

AnimationA3D_Screen::AnimationA3D_Screen(AnimationScreenData& data)
    : BasicScreen(*data.screen_system(), k_animation_screen_skin_name),
      m_close(std::make_unique<lumo::ImageTextPushButton>(
          &control(), std::string(k_animation_screen_skin_name) + "/close")),
      m_render(std::make_unique<lumo::a3d::AnimationRender>()),
      m_text(std::make_unique<lumo::StaticText>(
          &control(), std::string(k_animation_screen_skin_name) + "/text")) {
    m_close->set_on_activated([this] { on_close(); });
    m_render->set_animation(data.images_cache().load_a3d(animation_a3d_path(data.name())));

    lumo::Skin& skin = lumo::skin();
    const std::string root = animation_skin_path(data.name());
    if (m_render->has_animation()) {
        const float duration = m_render->length();
        // Without the attribute the animation runs at its own speed; a play_time of 6 for a length
        // of 12 runs it twice as fast.
        m_play_time = skin.float_value_or_default(root + "/animation", "play_time", duration);
        // The step and the press rule divide by it.
        if (!(m_play_time > 0.0f)) {
            ZORVA_EXPECT_MSG(false, "play_time not above 0 at " + root + "/animation");
            m_play_time = duration;
        }
    }
    const std::string text_path = root + "/text";
    // char_appear_time wins, then char_appear_speed, then 0.1. The chosen number goes to
    // set_appearance as it is, so neither attribute is converted.
    const float char_time =
        skin.attribute_exist(text_path, "char_appear_time")
            ? skin.float_value(text_path, "char_appear_time")
            : skin.float_value_or_default(text_path, "char_appear_speed", k_animation_char_time);
    m_text->set_appearance(1, char_time);
    m_text->spot().set_align(1);
    // The screen's step types the captions; the widget tree must not advance them again.
    m_text->set_enabled(false);

    for (unsigned i = 0;; ++i) {
        // Fragments must be numbered from 0 without gaps: the first number lacking life_time ends
        // the list. A fragment without text is kept as an empty caption that still takes up its
        // time.
        const std::string path = root + "/text_fragment_" + std::to_string(i);
        if (!skin.attribute_exist(path, "life_time"))
            break;
        TextFragment fragment;
        if (skin.text_exist(path))
            fragment.text = skin.text(path);
        fragment.box = math::Box2<std::int32_t>(skin.position(path), skin.dimensions(path));
        fragment.life_time = skin.float_value(path, "life_time");
        m_fragments.push_back(std::move(fragment));
    }
    if (!m_fragments.empty())
        show_fragment(0);
}

AnimationA3D_Screen::~AnimationA3D_Screen() {
    log_info.message("~AnimationA3D_Screen()") << std::endl;
}

std::string AnimationA3D_Screen::screen_skin_name() {
    return k_animation_screen_skin_name;
}

void AnimationA3D_Screen::show_fragment(unsigned index) {
    if (index >= m_fragments.size())
        return;
    m_current = index;
    const TextFragment& fragment = m_fragments[index];
    m_text->set_position(fragment.box.position());
    m_text->set_dimensions(fragment.box.dimensions());
    m_text->set_text(fragment.text);
    m_time_left = fragment.life_time;
}

float AnimationA3D_Screen::fragments_time(unsigned count) const {
    float time = 0.0f;
    for (unsigned i = 0; i < count && i < m_fragments.size(); ++i)
        time += m_fragments[i].life_time;
    return time;
}

void AnimationA3D_Screen::on_calculate() {
    BasicScreen::on_calculate();
    const ScreenSystem* system = screen_system();
    if (!system || m_current >= m_fragments.size())
        return;
    const float dt = static_cast<float>(system->step_ms()) / 1000.0f;
    // With a length of 10 and a play_time of 20, a step of 0.02 s moves the render by 0.01.
    if (m_render->has_animation())
        m_render->update(dt * m_render->length() / m_play_time);
    m_text->update(dt);
    m_time_left -= dt;
    if (m_time_left <= 0.0f) {
        if (m_current + 1 < m_fragments.size())
            show_fragment(m_current + 1);
        else
            m_text->hide();
    }
    // Both must be over: the text hides after the last caption's time, and the animation may
    // outlast it. While close_ refuses, this asks again at the next step.
    if (!m_text->visible() && m_render->finished())
        close_(false);
}

void AnimationA3D_Screen::on_any_input() {
    const float start = fragments_time(m_current);
    const float length = m_render->length();
    // Turns the render's time back into story seconds. With length 10, play_time 20 and captions
    // of 4 and 6 seconds, a press in the second caption at render time 2.3 gives 4.6 - 4 = 0.6 and
    // leaves. A zero length gives 0 and is not divided by.
    const float elapsed = length > 0.0f ? m_render->time() / length * m_play_time : 0.0f;
    if (elapsed - start < k_quick_press_seconds) {
        close_(!m_render->finished());
        return;
    }
    if (m_current + 1 < m_fragments.size()) {
        const float next_start = fragments_time(m_current + 1);
        show_fragment(m_current + 1);
        // The inverse scaling, so that animation and captions stay together: with length 10 and
        // play_time 20, a next start of 4 sets the render to 2.
        if (m_render->has_animation())
            m_render->set_time(next_start * length / m_play_time);
        return;
    }
    // Leaving from the last caption is reported as not interrupted, even with the animation still
    // running.
    close_(false);
}

void AnimationA3D_Screen::on_close() {
    close_(!m_render->finished());
}

void AnimationA3D_Screen::start_screen_effect() {
    BasicScreen::start_screen_effect();
    // on_calculate returns early without captions, so a screen with none is closed from here.
    if (m_fragments.empty() || g_skip_actions_animation_a3d.value())
        close_(false);
}

void AnimationA3D_Screen::on_screen_control_draw(Lumo::Graphics& g) {
    BasicScreen::on_screen_control_draw(g);
    m_render->set_position(0.0f, 0.0f);
    m_render->draw(g);
    if (g_animation_debug_out.value())
        draw_screen_data_debug(g);
}

void AnimationA3D_Screen::close_(bool interrupted) {
    // A refusal while the screen is not on top or a command waits leaves m_closed false, so a
    // later call can still close the screen.
    if (m_closed || !is_top_and_idle())
        return;
    m_closed = true;
    m_render->stop_sounds(true);
    pop_screen();
    // A copy: the receiver may let go of the screen's last owner.
    if (const std::function<void(bool)> notify = m_on_finished)
        notify(interrupted);
}

std::string animation_a3d_path(const std::string& animation_name) {
    return "data/Gui/LevelsActions/AnimationsA3D/" + animation_name + "/animation.a3d";
}

std::unique_ptr<AnimationA3D_Screen> create_animation_a3d_screen(ScreenDataBasic& data) {
    auto* animation = dynamic_cast<AnimationScreenData*>(&data);
    if (!animation || !animation->screen_system())
        return nullptr;
    return std::make_unique<AnimationA3D_Screen>(*animation);
}

} // namespace zorva::game::gui
