/*
 * Turns window messages into input events for the tree of controls, and keeps the one tooltip and
 * the cursor. translate() updates the shared Input and passes events to dispatch_(), which first
 * collects the controls that accept an event, topmost first, and only then calls them, so that
 * handlers may change the tree. Hovering searches the same tree for a control with a tooltip and
 * shows it as the widget manager's popup, and later mouse moves take it down. While screen
 * commands are pending no events are delivered. The display and cursor calls go straight to the
 * application object and do nothing, or return a neutral value, without one.
 */
#include "lumo/gui/ScreenSystem.h"

#include "lumo/controls/Control.h"
#include "lumo/controls/Tooltip.h"
#include "lumo/input/events.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/cursor_numbers.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/win32/window.h"
#include "zorva/refs/VitalityInformer.h"

#include <list>

namespace zorva::lumo {

namespace {

// The Windows message for the mouse moving over the window's frame or caption. It reaches no
// control here but can still take a tooltip down.
constexpr std::uint32_t k_ncmousemove = 0x00A0;

// The application's logical screen width; the framework's 640 before there is one.
int screen_width_() {
    return Lumo::g_app ? Lumo::g_app->m_width : 640;
}

} // namespace

struct ScreenSystem::Impl {
    // A control that accepted the event being delivered, with a token that tells whether an
    // earlier handler destroyed it.
    struct Candidate {
        // A plain pointer that may dangle by the time its turn comes, so the token has to be asked
        // before it is used.
        Control* control;
        VitalityInformer::Token token;
    };

    Lumo::WidgetManager* widget_manager;    // not owned
    ResourceManager* resource_manager;      // not owned; kept for the game's system
    Input input;                            // cursor and keys as the translation left them
    std::list<Candidate> candidates;        // during one delivery only
    events::Event* current_event = nullptr; // the event being delivered
    int saved_cursor = 0;                   // what hide_cursor(false) remembered
    std::shared_ptr<Control> tooltip;       // the one shown now, or empty
    // The control the hover found the shown tooltip on; none for a tooltip shown by a call.
    Control* tooltip_owner = nullptr;
    // Has to be alive before tooltip_owner may be used. An empty token stands for a tooltip
    // without an owner.
    VitalityInformer::Token tooltip_owner_token;
    std::shared_ptr<ChangeScreenEffect> change_effect; // or empty
};

// The widget manager may be null: the code that reaches into it tests it first, so events then
// find no control and mouse points stay unmapped.
ScreenSystem::ScreenSystem(Lumo::WidgetManager* widget_manager, ResourceManager* resource_manager)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->widget_manager = widget_manager;
    m_impl->resource_manager = resource_manager;
}

// The popup is closed only if it is this tooltip's widget; one opened by other code stays up.
ScreenSystem::~ScreenSystem() {
    m_impl->change_effect.reset();
    // The popup must not outlive the tooltip that owns its widget.
    if (m_impl->tooltip && m_impl->widget_manager &&
        m_impl->widget_manager->m_popup == m_impl->tooltip->widget())
        m_impl->widget_manager->close_popup();
    m_impl->tooltip.reset();
    m_impl->candidates.clear();
}

std::shared_ptr<ChangeScreenEffect> ScreenSystem::change_screen_effect() const {
    return m_impl->change_effect;
}

void ScreenSystem::set_change_screen_effect(std::shared_ptr<ChangeScreenEffect> effect) {
    m_impl->change_effect = std::move(effect);
}

Lumo::WidgetManager* ScreenSystem::widget_manager() const {
    return m_impl->widget_manager;
}

ResourceManager* ScreenSystem::resource_manager() const {
    return m_impl->resource_manager;
}

const Input& ScreenSystem::input() const {
    return m_impl->input;
}

void ScreenSystem::translate(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam) {
    Input& input = m_impl->input;
    const bool key_up = message == win::WM_KEYUP || message == win::WM_SYSKEYUP;
    if (!commands_empty()) {
        // A key that goes up unseen would stay down through the whole change of screens.
        if (key_up)
            input.set_key_state(static_cast<int>(wparam), 0);
        return;
    }
    auto point = [&](int& x, int& y) { logical_point_(lparam, x, y); };
    const bool repeat = (static_cast<std::uint32_t>(lparam) >> 30) & 1;
    // The named parameter turns a temporary event into something dispatch_ can take by reference
    // and mark as handled. The event lives until that call returns.
    auto deliver = [&](auto&& event) { dispatch_(event); };
    switch (message) {
    case win::WM_MOUSEMOVE: {
        int x = 0;
        int y = 0;
        point(x, y);
        hide_tooltip_outside_(x, y);
        // The old position is kept for the event's movement, and the new one is stored before
        // delivery so that handlers read the current point: from (100, 60) to (110, 50) the
        // movement is (10, -10).
        const math::Point2<int> before = input.cursor_position();
        input.set_cursor_position(math::Point2<int>(x, y));
        deliver(PositionEvent(input, math::Point2<int>(x, y) - before));
        break;
    }
    case k_ncmousemove: {
        int x = 0;
        int y = 0;
        point(x, y);
        hide_tooltip_outside_(x, y);
        break;
    }
    case win::WM_LBUTTONDOWN:
        deliver(SelectPressEvent(input));
        break;
    case win::WM_LBUTTONUP:
        deliver(SelectReleaseEvent(input));
        break;
    case win::WM_LBUTTONDBLCLK:
        // Windows sends the second press of a double click as this message in place of a
        // button-down, so the press is delivered here too. If handling it leaves a command
        // pending, dispatch_ drops the open event.
        deliver(SelectPressEvent(input));
        deliver(OpenEvent_(input));
        break;
    case win::WM_RBUTTONDOWN:
        deliver(ContextPressEvent(input));
        break;
    case win::WM_RBUTTONUP:
        deliver(ContextReleaseEvent(input));
        break;
    case win::WM_RBUTTONDBLCLK:
        deliver(ContextPressEvent(input));
        deliver(ContextOpenEvent(input));
        break;
    case win::WM_MBUTTONDOWN:
        deliver(MiddlePressEvent(input));
        break;
    case win::WM_MBUTTONUP:
        deliver(MiddleReleaseEvent(input));
        break;
    case win::WM_MOUSEWHEEL:
        // The wheel movement is the signed upper half of wparam: 0xFF880000 gives -120.
        deliver(WheelEvent(input, static_cast<std::int16_t>(wparam >> 16)));
        break;
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN:
        // The key state changes only after delivery, so a handler still reads the key as it was
        // before this message: up on a first press, down on a repeat.
        deliver(KeyPressEvent(input, static_cast<std::int32_t>(wparam), repeat));
        input.set_key_state(static_cast<int>(wparam), 1);
        break;
    case win::WM_KEYUP:
    case win::WM_SYSKEYUP:
        deliver(KeyReleaseEvent(input, static_cast<std::int32_t>(wparam)));
        input.set_key_state(static_cast<int>(wparam), 0);
        break;
    case win::WM_CHAR:
    case win::WM_SYSCHAR:
        deliver(CharEvent(input, static_cast<std::uint8_t>(wparam & 0xFF), repeat));
        break;
    case win::WM_MOUSEHOVER:
        on_hover_(lparam);
        break;
    default:
        break;
    }
}

// All accepting controls are gathered before the first handler runs, as a handler may add, remove
// or destroy controls while the widget lists would still be walked.
void ScreenSystem::dispatch_(events::Event& event) {
    if (!commands_empty())
        return;
    // Clears the delivery state on every way out, an exception included, since the event it points
    // to dies with the caller's statement.
    struct Done {
        Impl& impl;
        ~Done() {
            impl.candidates.clear();
            impl.current_event = nullptr;
        }
    } done{*m_impl};
    m_impl->current_event = &event;
    if (Lumo::WidgetManager* widgets = m_impl->widget_manager)
        for (auto it = widgets->m_widgets.rbegin(); it != widgets->m_widgets.rend(); ++it)
            if (auto* widget = dynamic_cast<Control_Impl_*>(*it))
                collect_(*widget->owner(), event);
    event.set_handled(nullptr);
    while (!m_impl->candidates.empty()) {
        Impl::Candidate candidate = std::move(m_impl->candidates.front());
        m_impl->candidates.pop_front();
        if (!candidate.token.alive())
            continue;
        // The first control that returns true becomes the handler. The remaining candidates are
        // still called and can see from the event that it has been handled.
        if (candidate.control->handle(event) && !event.handled())
            event.set_handled(candidate.control);
    }
}

// Children come before their parent and the last child first: a root with children A and B, in
// that order, gives B, A, root. A disabled or hidden control takes its whole subtree out. The
// mouse position plays no part here; accepts() decides.
void ScreenSystem::collect_(Control& control, const events::Event& event) {
    if (!control.enabled() || !control.visible())
        return;
    const std::list<Lumo::Widget*>& children = control.widget()->m_widgets;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* child = dynamic_cast<Control_Impl_*>(*it))
            collect_(*child->owner(), event);
    if (control.accepts(event))
        m_impl->candidates.push_back(Impl::Candidate{&control, control.vitality_token()});
}

void ScreenSystem::set_tooltip(std::shared_ptr<Control> tooltip) {
    std::shared_ptr<Control> previous = m_impl->tooltip; // alive until its popup is closed
    m_impl->tooltip = tooltip;
    m_impl->tooltip_owner = nullptr;
    m_impl->tooltip_owner_token = {};
    if (Lumo::WidgetManager* widgets = m_impl->widget_manager) {
        widgets->close_popup();
        if (tooltip)
            widgets->show_popup(tooltip->widget());
    }
}

void ScreenSystem::show_tooltip(std::shared_ptr<Control> tooltip, int x, int y) {
    // This also clears the owner, so a caller that has one must record it after showing the
    // tooltip. A null tooltip just closes the popup.
    set_tooltip(tooltip);
    if (!tooltip)
        return;
    const math::Dimensions2<int> size = tooltip->dimensions();
    // Centred on x and then pushed back inside the screen: with x 630, width 100 and a screen 640
    // wide, left is 580, the right edge would be 680, and left becomes 540.
    int left = x - size.width / 2;
    if (left < 0)
        left = 0;
    if (left + size.width > screen_width_())
        left = screen_width_() - size.width;
    // The bottom edge lies 2 pixels below the point, so that, without an offset, the mouse is on
    // the tooltip: y 100 and height 30 give a top of 72 and a bottom of 102.
    int top = y - size.height + 2;
    if (top < 0)
        top = 0;
    math::Point2<int> offset;
    if (auto* shown = dynamic_cast<Tooltip*>(tooltip.get()))
        offset = shown->offset();
    tooltip->set_position(math::Point2<int>(left - offset.x, top - offset.y));
}

void ScreenSystem::hide_tooltip() {
    // The popup is left alone when no tooltip was held, since it then belongs to something else.
    if (forget_tooltip_() && m_impl->widget_manager)
        m_impl->widget_manager->close_popup();
}

bool ScreenSystem::forget_tooltip_() {
    // Held until it has been told, so that its widget outlives the call.
    std::shared_ptr<Control> shown = std::move(m_impl->tooltip);
    m_impl->tooltip.reset();
    m_impl->tooltip_owner = nullptr;
    m_impl->tooltip_owner_token = {};
    // Told last, when the members are already cleared, so a call back into this system finds no
    // tooltip.
    if (auto* tooltip = dynamic_cast<Tooltip*>(shown.get()))
        tooltip->on_tooltip_hidden();
    return shown != nullptr;
}

// Each half of lparam is a signed 16-bit number, as points left of or above the window are
// negative: 0x0032FFF6 is x -10, y 50. The widget manager then maps the point to logical
// coordinates.
void ScreenSystem::logical_point_(std::int32_t lparam, int& x, int& y) const {
    const auto bits = static_cast<std::uint32_t>(lparam);
    x = static_cast<std::int16_t>(bits & 0xFFFF);
    y = static_cast<std::int16_t>(bits >> 16);
    if (m_impl->widget_manager)
        m_impl->widget_manager->remap_mouse(x, y);
}

std::shared_ptr<Control> ScreenSystem::tooltip() const {
    return m_impl->tooltip;
}

void ScreenSystem::hide_tooltip_outside_(int x, int y) {
    if (!m_impl->tooltip)
        return;
    const math::Point2<int> at(x, y);
    // A tooltip drawn over its own button must not keep itself up once the mouse has left the
    // button; a tooltip without an owner stays while the mouse is on it.
    const bool owned = m_impl->tooltip_owner_token.alive();
    // An owner that has been destroyed counts as none: its pointer is not touched and the
    // tooltip's own area decides.
    if (owned ? !m_impl->tooltip_owner->contains(at) : !m_impl->tooltip->contains(at))
        hide_tooltip();
}

void ScreenSystem::on_hover_(std::int32_t lparam) {
    Lumo::WidgetManager* widgets = m_impl->widget_manager;
    if (!widgets)
        return;
    // A click elsewhere closed the popup: the tooltip is gone already.
    if (m_impl->tooltip && !widgets->m_popup)
        m_impl->tooltip.reset();
    int x = 0;
    int y = 0;
    logical_point_(lparam, x, y);
    // Resting on the tooltip itself keeps it, rather than searching the controls beneath it.
    if (m_impl->tooltip && m_impl->tooltip->contains(math::Point2<int>(x, y)))
        return;
    Control* owner = nullptr;
    for (auto it = widgets->m_widgets.rbegin(); it != widgets->m_widgets.rend() && !owner; ++it) {
        auto* widget = dynamic_cast<Control_Impl_*>(*it);
        if (!widget)
            continue;
        owner = find_tooltip_owner_(*widget->owner(), x, y);
        // Nothing below the topmost screen's root control is searched.
        if (screen_of(*widget->owner()))
            break;
    }
    if (owner) {
        show_tooltip(owner->tooltip(), x, y);
        // Set after show_tooltip, which resets both fields.
        m_impl->tooltip_owner = owner;
        m_impl->tooltip_owner_token = owner->vitality_token();
        return;
    }
    forget_tooltip_();
    widgets->close_popup();
}

// Finds the innermost control under the point that has a tooltip; a parent's serves where no child
// there offers one. A child is reached only through parents that are enabled, visible and contain
// the point, so a part sticking out of its parent is not found.
Control* ScreenSystem::find_tooltip_owner_(Control& control, int x, int y) const {
    if (!control.enabled() || !control.visible() || !control.contains(math::Point2<int>(x, y)))
        return nullptr;
    const std::list<Lumo::Widget*>& children = control.widget()->m_widgets;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* child = dynamic_cast<Control_Impl_*>(*it))
            if (Control* found = find_tooltip_owner_(*child->owner(), x, y))
                return found;
    return control.tooltip() ? &control : nullptr;
}

int ScreenSystem::cursor() const {
    return Lumo::g_app ? Lumo::g_app->get_cursor() : 0;
}

void ScreenSystem::set_cursor(int number) {
    if (Lumo::g_app && Lumo::g_app->get_cursor() != number)
        Lumo::g_app->set_cursor(number);
}

void ScreenSystem::hide_cursor(bool restore) {
    if (restore) {
        set_cursor(m_impl->saved_cursor);
        return;
    }
    // There is one slot for the saved cursor, so each hide is to be followed by its restore before
    // the next: a second hide in a row would save the hidden cursor.
    m_impl->saved_cursor = cursor();
    set_cursor(Lumo::cursor_number::none);
}

void ScreenSystem::set_display_mode(bool windowed, bool is_3d) {
    // The mode is switched only if at least one of the two settings differs from the current
    // state, so repeating a request costs nothing.
    if (Lumo::g_app &&
        (windowed != Lumo::g_app->m_windowed || is_3d != Lumo::g_app->is_3d_accelerated()))
        Lumo::g_app->switch_screen_mode(windowed, is_3d, false);
}

bool ScreenSystem::is_windowed() const {
    return Lumo::g_app && Lumo::g_app->m_windowed;
}

void ScreenSystem::set_custom_cursors(bool on) {
    if (Lumo::g_app)
        Lumo::g_app->set_custom_cursors(on);
}

bool ScreenSystem::custom_cursors() const {
    return Lumo::g_app && Lumo::g_app->m_custom_cursors;
}

bool ScreenSystem::is_3d_accelerated() const {
    return Lumo::g_app && Lumo::g_app->is_3d_accelerated();
}

bool ScreenSystem::is_3d_available() const {
    return Lumo::g_app && Lumo::g_app->is_3d_supported();
}

} // namespace zorva::lumo
