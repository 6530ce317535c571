// The base of every on-screen element that takes input: screen controls, buttons, statics,
// tooltips and the game's widgets. A control owns one framework widget (Control_Impl_), so the
// widget manager's tree mirrors the control tree; the widget forwards update, draw and mouse
// notifications to the control's virtual operations, and the screen system's dispatch asks the
// control about the application's input events. A control takes its rectangle from its skin path:
// read once for one of several instances ("multi_instances"), otherwise bound to the editable
// "position" and "dimensions" of that path.
#pragma once

#include "framework/widgets/Widget.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"
#include "zorva/refs/VitalityInformer.h"

#include <memory>
#include <string>

namespace Lumo {
class Graphics;
}

namespace zorva::screens {
class Screen;
}

namespace zorva::lumo {

namespace events {
class Event;
}

class Control_Impl_;
class ControlPropertyHolder;

class Control : public VitalityInformer {
public:
    // No skin path, the language property manager; nothing is read.
    Control();
    // Sets the rectangle up from the skin path.
    Control(const std::string& skin_path, const std::string& manager_id);
    // The same, then joins the parent.
    Control(Control* parent, const std::string& skin_path, const std::string& manager_id);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Keep the virtual operations in this order; subclasses append theirs after them.
    // Leaves the parent and lets the children go (their owners keep them).
    ~Control() override;
    // In window coordinates: inside the rectangle and inside every ancestor's.
    virtual bool contains(const math::Point2<int>& point);
    virtual std::shared_ptr<Control> tooltip();
    // Whether the visual holders editor may show the control's rectangle.
    virtual bool is_visually_editable();
    // The application's input events, from the screen system's dispatch.
    virtual bool accepts(const events::Event& event);
    // True when the control consumed the event.
    virtual bool handle(const events::Event& event);
    // Seconds; only while enabled.
    virtual void update(float dt);

protected:
    friend class Control_Impl_;

    virtual void on_draw(Lumo::Graphics& g);
    virtual void on_child_added();
    virtual void on_added_to_parent();
    // May change the requested point or size before it is applied.
    virtual void correct_position(math::Point2<int>& position);
    virtual void on_position_changed();
    virtual void correct_dimensions(math::Dimensions2<int>& size);
    virtual void on_dimensions_changed();
    virtual void on_visible_changed();
    virtual void on_enabled_changed();
    // The widget's mouse notifications; "select" is the left button, "context" the right one,
    // "open" a double click.
    virtual void on_mouse_move(int x, int y);
    virtual void on_mouse_enter();
    virtual void on_mouse_leave();
    virtual void on_select_press(int x, int y);
    virtual void on_select_release(int x, int y);
    virtual void on_open(int x, int y);
    virtual void on_context_press(int x, int y);
    virtual void on_context_release(int x, int y);
    virtual void on_context_open(int x, int y);

public:
    // --- The tree. The child leaves its current parent first.
    void add_control(Control* child);
    Control* parent() const;
    void remove_from_parent();
    Control_Impl_* widget() const { return m_widget.get(); }

    // --- State.
    void set_visible(bool visible);
    void hide() { set_visible(false); }
    bool visible() const;
    void set_enabled(bool enabled);
    void disable() { set_enabled(false); }
    bool enabled() const;
    // Relative to the parent's widget; a point equal to the current one changes nothing.
    void set_position(const math::Point2<int>& position);
    math::Point2<int> position() const;
    // In window coordinates.
    math::Point2<int> screen_position() const;
    // Negative components count as 0.
    void set_dimensions(const math::Dimensions2<int>& size);
    math::Dimensions2<int> dimensions() const;
    void set_hand_cursor(bool on);
    void mark_dirty();
    const std::string& skin_path() const;
    // One of several controls sharing the skin path ("multi_instances").
    bool multi_instances() const;
    void set_tooltip(std::shared_ptr<Control> tooltip);

    // Draws the control and its children into g with its top-left corner at (x, y), also when
    // the widget manager would not draw it; nothing while hidden. g is left as it was.
    void draw_into(Lumo::Graphics& g, int x, int y);

private:
    void set_up_from_skin_();

    std::unique_ptr<Control_Impl_> m_widget; // made by every constructor
};

// The control's widget in the framework's tree.
class Control_Impl_ : public Lumo::Widget {
public:
    Control_Impl_(Control* owner, const std::string& skin_path, const std::string& manager_id);
    ~Control_Impl_() override;

    void update() override;
    void draw(Lumo::Graphics* g) override;
    void mouse_enter() override;
    void mouse_leave() override;
    void mouse_move(int x, int y) override;
    using Lumo::Widget::mouse_down;
    using Lumo::Widget::mouse_up;
    void mouse_down(int x, int y, int button, int count) override;
    void mouse_up(int x, int y, int button, int count) override;

    Control* owner() const { return m_owner; }

private:
    friend class Control;

    Control* m_owner;                    // the control that owns this widget
    std::string m_skin_path;             // empty for a control built without one
    Control* m_parent_control = nullptr; // set by add_control
    bool m_visually_editable = false;    // the base answer of is_visually_editable
    std::shared_ptr<Control> m_tooltip;  // shown for this control; may be empty
    std::string m_property_manager_id;   // where the control's properties live
    std::unique_ptr<ControlPropertyHolder> m_property_holder; // single-instance controls only
    bool m_multi_instances = false; // one of several controls sharing the skin path
};

// Whether the control's screen is the top screen of its screen system: the nearest screen
// control among the control and its ancestors decides; under none, false.
bool is_control_on_active_screen(const Control& control);

// The screen a screen control stands for; null for every other control. Defined with the screen
// control.
const screens::Screen* screen_of(const Control& control);

} // namespace zorva::lumo
