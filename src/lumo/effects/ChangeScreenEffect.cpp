/*
 * Runs a small state machine beside the screen system, with the animation drawn by a control that
 * hangs itself on whichever screen is on top. Each update first advances the state and then
 * re-hosts the control, so the overlay follows the stack when the commands swap screens. The
 * change passes from covering to covered, where the machine waits until on_commands_run reports
 * that the queue has run, and then through uncovering back to idle. The stack is suspended at the
 * start and resumed at the end of that path. The public class only forwards to the inner one.
 */
#include "lumo/effects/ChangeScreenEffect.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/graphics/drawing/Color.h"
#include "lumo/a3d/loader.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/controls/Control.h"
#include "lumo/gui/BasicScreen.h"
#include "zorva/properties/property_manager_ids.h"
#include "zorva/screens/ScreenSystem.h"

#include <algorithm>

namespace zorva::lumo {

class ChangeScreenEffect::Impl : public Control {
public:
    Impl(screens::ScreenSystem& stack, std::shared_ptr<a3d::Animation> animation)
        : Control(nullptr, std::string(), properties::lang_property_manager_id), m_stack(stack) {
        m_render.set_animation(std::move(animation));
        set_position(math::Point2<int>(0, 0));
        // Without an application the window size is unknown and the dimensions stay as the base
        // class left them.
        if (Lumo::g_app)
            set_dimensions(math::Dimensions2<int>(Lumo::g_app->m_width, Lumo::g_app->m_height));
    }
    // place_ hands the host screen a raw pointer to this control, so it is detached before the
    // object goes.
    ~Impl() override { remove_from_parent(); }

    void on_draw(Lumo::Graphics& g) override {
        Control::on_draw(g);
        if (m_enabled && m_state != k_idle)
            m_render.draw(g);
    }

    bool change_pending() const { return m_stack.will_change_base_screen(); }

    // While a change runs, the queue is held back in every state but covered. When idle, only a
    // change that has a present screen to hide is held back, which gives the next update time to
    // start the animation.
    bool may_run_commands() const {
        if (!m_enabled)
            return true;
        if (m_state != k_idle)
            return m_state == k_covered;
        return m_stack.empty() || !change_pending() || stack_empty_after_();
    }

    void update(float dt) {
        if (m_enabled)
            step_(dt);
        place_();
    }

    void on_commands_run() {
        if (!m_enabled || m_state != k_covered)
            return;
        // Suspended again now that the commands have run, so the new screen stays inactive until
        // step_ resumes the stack after uncovering.
        m_stack.suspend();
        m_commands_done = true;
    }

    // Lets go of a host that is leaving the stack; the next update hangs the overlay on the new
    // top screen.
    void on_screen_removed(BasicScreen& screen) {
        if (parent() == &screen.control())
            remove_from_parent();
    }

    float progress() const {
        const float length = m_render.length();
        const float part = length > 0.0f ? m_render.time() / length : 1.0f;
        switch (m_state) {
        case k_covering:
            return length > 0.0f ? part : 1.0f;
        case k_covered:
            return 1.0f;
        case k_uncovering:
            // The time runs down from the length to 0 here, so the share is turned round: with a
            // length of 2, a time of 0.5 gives 0.25 while covering but 0.75 while uncovering. A
            // zero length needs its own answer, as 1 - part would give 0.
            return length > 0.0f ? 1.0f - part : 1.0f;
        default:
            return 0.0f;
        }
    }

    screens::ScreenSystem& m_stack;
    int m_state = k_idle;
    bool m_commands_done = false;
    a3d::AnimationRender m_render;
    bool m_enabled = true;
    bool m_play_animation = true;
    bool m_saved_play_animation = true;
    bool m_restore_play_animation = false;
    Lumo::Color m_saved_color;
    bool m_restore_color = false;
    std::function<void()> m_on_covered;
    std::function<void()> m_on_finished; // once

private:
    bool stack_empty_after_() const {
        for (screens::Screen* screen : m_stack.screens_snapshot())
            if (screen)
                return false;
        return true;
    }

    void covered_() {
        m_render.set_time(m_render.time());
        // Set before the callback runs, so a callback that asks for the state already sees
        // covered.
        m_state = k_covered;
        if (m_on_covered)
            m_on_covered();
    }

    void step_(float dt) {
        switch (m_state) {
        case k_idle:
            // An empty stack has nothing to cover, so its first screen appears without the effect.
            if (!change_pending() || m_stack.empty())
                return;
            m_stack.suspend();
            m_commands_done = false;
            if (m_play_animation) {
                m_render.set_time(0.0f);
                m_state = k_covering;
            } else {
                // With the covering half skipped, the commands may run as soon as this update
                // returns.
                covered_();
            }
            break;
        case k_covering:
            m_render.update(dt);
            if (m_render.finished())
                covered_();
            break;
        case k_covered:
            // Set by on_commands_run between two updates; until then the animation holds still
            // over the old screen.
            if (m_commands_done) {
                m_state = k_uncovering;
                // Put at the very end by hand, because a skipped covering half never moved the
                // time there.
                m_render.set_time(m_render.length());
            }
            break;
        case k_uncovering:
            // Backward play is done by subtracting, held at 0: a time of 0.3 with a dt of 0.5 ends
            // the uncovering in this update.
            m_render.set_time(std::max(m_render.time() - dt, 0.0f));
            if (m_render.time() > 0.0f)
                break;
            // The stack is resumed, the state idle and the one-time settings put back before the
            // callback runs, so it finds the effect ready for another change.
            m_stack.resume();
            m_state = k_idle;
            if (m_restore_play_animation) {
                m_play_animation = m_saved_play_animation;
                m_restore_play_animation = false;
            }
            if (m_restore_color) {
                set_render_color_(m_saved_color);
                m_restore_color = false;
            }
            if (m_on_finished) {
                // Cleared first: the callback may queue the next change and set a new one.
                const std::function<void()> finished = std::move(m_on_finished);
                m_on_finished = nullptr;
                finished();
            }
            break;
        default:
            break;
        }
    }

public:
    void set_render_color_(const Lumo::Color& c) {
        m_render.set_color(c.m_red, c.m_green, c.m_blue, c.m_alpha);
    }

private:
    // Over the top screen's other controls, from the window's top-left corner.
    void place_() {
        // The cast gives null for an empty stack and for a top screen of another kind, and in both
        // cases the overlay is taken down.
        auto* top = dynamic_cast<BasicScreen*>(m_stack.top_screen());
        if (!m_enabled || m_state == k_idle || !top) {
            remove_from_parent();
            return;
        }
        Control& host = top->control();
        if (parent() == &host)
            return;
        host.add_control(this);
        const math::Point2<int> at = host.position();
        // Child positions count from the host, so a host at (40, 30) needs the overlay at (-40,
        // -30) to start at the window's corner.
        set_position(math::Point2<int>(-at.x, -at.y));
    }
};

ChangeScreenEffect::ChangeScreenEffect(screens::ScreenSystem& stack,
                                       const std::string& animation_path)
    : ChangeScreenEffect(stack, a3d::load_animation(animation_path, 1)) {}

ChangeScreenEffect::ChangeScreenEffect(screens::ScreenSystem& stack,
                                       std::shared_ptr<a3d::Animation> animation)
    : m_impl(std::make_unique<Impl>(stack, std::move(animation))) {}

ChangeScreenEffect::~ChangeScreenEffect() = default;

void ChangeScreenEffect::update(float dt) {
    m_impl->update(dt);
}

bool ChangeScreenEffect::may_run_commands() {
    return m_impl->may_run_commands();
}

void ChangeScreenEffect::on_commands_run() {
    m_impl->on_commands_run();
}

void ChangeScreenEffect::on_screen_removed(BasicScreen& screen) {
    m_impl->on_screen_removed(screen);
}

bool ChangeScreenEffect::is_enabled() const {
    return m_impl->m_enabled;
}

// may_run_commands answers by the new value at once, while the overlay comes down at the next
// update.
void ChangeScreenEffect::set_enabled(bool enabled) {
    if (m_impl->m_enabled != enabled)
        m_impl->m_enabled = enabled;
}

void ChangeScreenEffect::set_play_animation(bool play, bool only_next) {
    Impl& impl = *m_impl;
    // Asking for the value already in force changes nothing, not even a restore that is still due.
    if (play == impl.m_play_animation)
        return;
    impl.m_saved_play_animation = impl.m_play_animation;
    // With play on, a call with false and only_next true skips one covering half, and the end of
    // that change turns play on again.
    impl.m_restore_play_animation = only_next;
    impl.m_play_animation = play;
}

void ChangeScreenEffect::set_color(const Lumo::Color& color, bool only_next) {
    Impl& impl = *m_impl;
    impl.m_saved_color = impl.m_render.color();
    impl.m_restore_color = only_next;
    impl.set_render_color_(color);
}

void ChangeScreenEffect::set_on_covered(std::function<void()> callback) {
    m_impl->m_on_covered = std::move(callback);
}

void ChangeScreenEffect::set_finished_callback(std::function<void()> callback) {
    m_impl->m_on_finished = std::move(callback);
}

bool ChangeScreenEffect::is_running() const {
    return m_impl->m_state != k_idle;
}

bool ChangeScreenEffect::is_pending() const {
    // The same conditions under which step_ leaves idle, so true means that the next update starts
    // the change.
    return m_impl->m_enabled && m_impl->m_state == k_idle && !m_impl->m_stack.empty() &&
           m_impl->change_pending();
}

int ChangeScreenEffect::state() const {
    return m_impl->m_state;
}

float ChangeScreenEffect::progress() const {
    return m_impl->progress();
}

} // namespace zorva::lumo
