/*
 * Pairs each control with one framework widget and translates between the two. Framework calls
 * enter Control_Impl_ and go on to the owner's virtual hooks; calls on the Control change the
 * widget, which holds the state, and then run a hook, so an override that is told of a change
 * reads the new value. The tree is linked twice, by the framework's m_parent and by
 * m_parent_control, and add_control and remove_from_parent keep the two in step.
 */
#include "lumo/controls/Control.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/widgets/WidgetManager.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/properties/ControlPropertyHolder.h"
#include "lumo/properties/LumoPropertyHolder.h"
#include "lumo/properties/property_values.h"
#include "zorva/math/Box2.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/properties/property_manager_ids.h"
#include "zorva/screens/Screen.h"
#include "zorva/screens/ScreenSystem.h"

#include <algorithm>

namespace zorva::lumo {

namespace ids = properties;

// --- Control_Impl_

Control_Impl_::Control_Impl_(Control* owner, const std::string& skin_path,
                             const std::string& manager_id)
    : m_owner(owner), m_skin_path(skin_path), m_property_manager_id(manager_id) {}

// Defined here because the header only declares ControlPropertyHolder, and unique_ptr needs its
// full type to delete it.
Control_Impl_::~Control_Impl_() = default;

void Control_Impl_::update() {
    ProfileScope scope("Control_Impl_::Update()");
    Lumo::Widget::update();
    // The framework's own update runs for a disabled widget too; only the control's is skipped.
    if (m_disabled)
        return;
    // The frame time is in milliseconds, 10 when there is no application. Dividing by 1000.0 keeps
    // the fraction: 10 gives 0.01 s, where an integer division would give 0.
    const int frame_ms = Lumo::g_app ? Lumo::g_app->m_frame_time : 10;
    m_owner->update(static_cast<float>(frame_ms / 1000.0));
}

void Control_Impl_::draw(Lumo::Graphics* g) {
    ProfileScope scope("Control_Impl_::Draw()");
    m_owner->on_draw(*g);
}

void Control_Impl_::mouse_enter() {
    m_owner->on_mouse_enter();
}

void Control_Impl_::mouse_leave() {
    m_owner->on_mouse_leave();
}

void Control_Impl_::mouse_move(int x, int y) {
    m_owner->on_mouse_move(x, y);
}

// Sorts by button and click count: button 0 with count 2 opens, button 1 with count 1 is a context
// press. Other pairs, such as a count of 3, reach no hook.
void Control_Impl_::mouse_down(int x, int y, int button, int count) {
    if (button == 0 && count == 1)
        m_owner->on_select_press(x, y);
    else if (button == 0 && count == 2)
        m_owner->on_open(x, y);
    else if (button == 1 && count == 1)
        m_owner->on_context_press(x, y);
    else if (button == 1 && count == 2)
        m_owner->on_context_open(x, y);
}

void Control_Impl_::mouse_up(int x, int y, int button, int count) {
    // The release of a double click is dropped, so on_open gets no on_select_release to match it.
    if (count != 1)
        return;
    if (button == 0)
        m_owner->on_select_release(x, y);
    else if (button == 1)
        m_owner->on_context_release(x, y);
}

// --- Control

Control::Control()
    : m_widget(
          std::make_unique<Control_Impl_>(this, std::string(), ids::lang_property_manager_id)) {}

Control::Control(const std::string& skin_path, const std::string& manager_id)
    : m_widget(std::make_unique<Control_Impl_>(this, skin_path, manager_id)) {
    set_up_from_skin_();
}

// The rectangle is already set when the parent's on_child_added runs. The subclass is not built
// yet, so its overrides of on_added_to_parent and of the position and size hooks are not called
// from here.
Control::Control(Control* parent, const std::string& skin_path, const std::string& manager_id)
    : Control(skin_path, manager_id) {
    if (parent)
        parent->add_control(this);
}

Control::~Control() {
    remove_from_parent();
    // A widget put into the tree by hand (a screen's root in the widget manager) must not stay
    // there once it is freed.
    if (m_widget->m_parent)
        m_widget->m_parent->remove_widget(m_widget.get());
    // Children are detached, not destroyed. The iterator steps on before the removal, which takes
    // the child out of this very list.
    for (auto it = m_widget->m_widgets.begin(); it != m_widget->m_widgets.end();) {
        Lumo::Widget* child = *it++;
        // A child joined through add_control leaves by its own remove_from_parent, which also
        // clears m_parent_control; removing just the widget would leave that pointer aimed at a
        // freed control.
        if (auto* control = dynamic_cast<Control_Impl_*>(child);
            control && control->m_parent_control == this)
            control->m_owner->remove_from_parent();
        else
            m_widget->remove_widget(child);
    }
    m_widget.reset();
}

void Control::set_up_from_skin_() {
    const std::string& path = m_widget->m_skin_path;
    if (path.empty())
        return;
    const std::string& id = m_widget->m_property_manager_id;
    const bool lang = id == ids::lang_property_manager_id;
    {
        // A language control looks for the flag in the common manager, others in their own.
        // Without the flag the control counts as the only instance and gets the lasting holder
        // below.
        LumoPropertyHolder flag(path, lang ? std::string(ids::common_property_manager_id) : id);
        m_widget->m_multi_instances = flag.get_bool("multi_instances", false);
    }
    if (!m_widget->m_multi_instances) {
        m_widget->m_property_holder = std::make_unique<ControlPropertyHolder>(this, path, id);
    } else if (lang) {
        set_position(skin().position(path));
        set_dimensions(skin().dimensions(path));
    } else {
        LumoPropertyHolder holder(path, id);
        set_position(point_value(holder, "position", math::Point2<int>(0, 0)));
        set_dimensions(dimensions_value(holder, "dimensions", math::Dimensions2<int>(0, 0)));
    }
}

bool Control::contains(const math::Point2<int>& point) {
    if (!math::Box2<int>(screen_position(), dimensions()).contains(point))
        return false;
    // The call is virtual, so a parent button with a mask also cuts its children's hit area to the
    // mask's pixels.
    return !parent() || parent()->contains(point);
}

std::shared_ptr<Control> Control::tooltip() {
    return m_widget->m_tooltip;
}

bool Control::is_visually_editable() {
    return m_widget->m_visually_editable;
}

// A plain control refuses application events; a subclass that wants them overrides accepts and
// handle together, as BasicButton does.
bool Control::accepts(const events::Event&) {
    return false;
}

bool Control::handle(const events::Event&) {
    return false;
}

// These defaults are empty, so an override need not call them, and the two correct_ hooks leave
// the request unchanged.
void Control::update(float) {}
void Control::on_draw(Lumo::Graphics&) {}
void Control::on_child_added() {}
void Control::on_added_to_parent() {}
void Control::correct_position(math::Point2<int>&) {}
void Control::on_position_changed() {}
void Control::correct_dimensions(math::Dimensions2<int>&) {}
void Control::on_dimensions_changed() {}
void Control::on_visible_changed() {}
void Control::on_enabled_changed() {}
void Control::on_mouse_move(int, int) {}
void Control::on_mouse_enter() {}
void Control::on_mouse_leave() {}
void Control::on_select_press(int, int) {}
void Control::on_select_release(int, int) {}
void Control::on_open(int, int) {}
void Control::on_context_press(int, int) {}
void Control::on_context_release(int, int) {}
void Control::on_context_open(int, int) {}

// The child must not be null, and it is only linked: its owner still frees it. m_parent_control is
// set before the hooks run so that both can rely on parent().
void Control::add_control(Control* child) {
    child->remove_from_parent();
    m_widget->add_widget(child->m_widget.get());
    child->m_widget->m_parent_control = this;
    on_child_added();
    child->on_added_to_parent();
}

Control* Control::parent() const {
    return m_widget->m_parent_control;
}

void Control::remove_from_parent() {
    Control* parent = m_widget->m_parent_control;
    if (!parent)
        return;
    parent->m_widget->remove_widget(m_widget.get());
    m_widget->m_parent_control = nullptr;
}

void Control::set_visible(bool visible) {
    if (visible == m_widget->m_visible)
        return;
    m_widget->set_visible(visible);
    on_visible_changed();
}

bool Control::visible() const {
    return m_widget->m_visible;
}

void Control::set_enabled(bool enabled) {
    if (enabled == this->enabled())
        return;
    m_widget->set_disabled(!enabled);
    on_enabled_changed();
}

bool Control::enabled() const {
    return !m_widget->m_disabled;
}

// The second comparison catches a request corrected back to the current point: at (0, 0), a
// request for (-5, 0) that an override clamps to (0, 0) neither moves the widget nor runs
// on_position_changed.
void Control::set_position(const math::Point2<int>& position) {
    const math::Point2<int> current = this->position();
    if (position == current)
        return;
    math::Point2<int> corrected = position;
    correct_position(corrected);
    if (corrected == current)
        return;
    m_widget->move(corrected.x, corrected.y);
    on_position_changed();
}

math::Point2<int> Control::position() const {
    return {m_widget->m_x, m_widget->m_y};
}

math::Point2<int> Control::screen_position() const {
    const Lumo::Point at = m_widget->get_absolute_pos();
    return {at.m_x, at.m_y};
}

void Control::set_dimensions(const math::Dimensions2<int>& size) {
    const math::Dimensions2<int> current = dimensions();
    // Negatives are raised to 0 before the hook sees them: (-3, 20) becomes (0, 20). The hook's
    // result is not clamped again, so an override must keep it at 0 or above.
    math::Dimensions2<int> corrected(std::max(size.width, 0), std::max(size.height, 0));
    if (corrected == current)
        return;
    correct_dimensions(corrected);
    if (corrected == current)
        return;
    m_widget->resize(m_widget->m_x, m_widget->m_y, corrected.width, corrected.height);
    on_dimensions_changed();
}

math::Dimensions2<int> Control::dimensions() const {
    return {m_widget->m_width, m_widget->m_height};
}

void Control::set_hand_cursor(bool on) {
    // The widget manager shows the hand while the mouse is over the widget; showing it here
    // would only change the cursor wherever the mouse happens to be.
    m_widget->m_hand_cursor = on;
}

void Control::mark_dirty() {
    m_widget->mark_dirty();
}

const std::string& Control::skin_path() const {
    return m_widget->m_skin_path;
}

bool Control::multi_instances() const {
    return m_widget->m_multi_instances;
}

void Control::set_tooltip(std::shared_ptr<Control> tooltip) {
    m_widget->m_tooltip = std::move(tooltip);
}

void Control::draw_into(Lumo::Graphics& g, int x, int y) {
    if (!visible())
        return;
    // Whatever is changed from here on is saved first and put back after the walk; any further
    // setting touched in between needs the same.
    const Lumo::FlagModifier flags = m_widget->m_flags_mod;
    const float trans_x = g.m_trans_x;
    const float trans_y = g.m_trans_y;
    const bool fast_stretch = g.get_fast_stretch();
    // The walk narrows the clip to the widget; a second control drawn into the same context
    // must not be cut to the first one's rectangle.
    const Lumo::Rect clip = g.m_clip_rect;
    m_widget->m_flags_mod.m_add |= Lumo::FLAG_DRAW;
    m_widget->m_flags_mod.m_remove &= ~Lumo::FLAG_DRAW;
    // Assigned, not added: with g shifted by (50, 50), a call with (10, 20) still puts the corner
    // at (10, 20).
    g.m_trans_x = static_cast<float>(x);
    g.m_trans_y = static_cast<float>(y);
    Lumo::WalkFlags walk;
    if (Lumo::WidgetManager* manager = Lumo::g_app ? Lumo::g_app->m_widget_manager : nullptr)
        manager->init_modal_flags(walk);
    m_widget->draw_all(walk, &g);
    g.m_clip_rect = clip;
    g.set_fast_stretch(fast_stretch);
    g.m_trans_x = trans_x;
    g.m_trans_y = trans_y;
    m_widget->m_flags_mod = flags;
}

bool is_control_on_active_screen(const Control& control) {
    // Climbs the widgets' m_parent links instead of parent(), so it also passes through widgets
    // that are not controls.
    for (Lumo::WidgetContainer* node = control.widget(); node; node = node->m_parent) {
        auto* widget = dynamic_cast<Control_Impl_*>(node);
        if (!widget)
            continue;
        if (const screens::Screen* screen = screen_of(*widget->owner())) {
            const screens::ScreenSystem* system = screen->screen_system();
            // The search ends at this screen even when the answer is false; a screen without a
            // system counts as not active.
            return system && system->top_screen() == screen;
        }
    }
    return false;
}

} // namespace zorva::lumo
