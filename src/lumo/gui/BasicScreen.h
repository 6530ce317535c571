// The base of every screen of the game: an entry of the screen stack that owns its root control
// (normally a ScreenControl built from the screen's skin path), a translucent black background
// that a modal screen shows behind itself to dim the screens below, the host control of a show
// effect, and the resources of its skin group for as long as it exists. The screen system puts
// the background, the control and the effect into the widget manager when the screen is pushed
// and takes them out when it is popped.
#pragma once

#include "zorva/math/Dimensions2.h"
#include "zorva/screens/Screen.h"

#include <memory>
#include <string>

namespace Lumo {
class Graphics;
}

namespace zorva::lumo {

class BasicScreen_Impl_;
class Control;
class ScreenEffect;
class ScreenSystem;

class BasicScreen : public screens::Screen {
public:
    // Loads the skin group named by the path (none for an empty path; a failure reaches the
    // caller and no screen is built), then installs a ScreenControl of that path.
    BasicScreen(ScreenSystem& system, const std::string& skin_path);
    // The same with the given root control, which the screen owns from now on (none for null).
    BasicScreen(ScreenSystem& system, const std::string& skin_path,
                std::unique_ptr<Control> control);

    // Keep the virtual operations in this order; the screen stack's come first.
    ~BasicScreen() override;

protected:
    void on_shown() override;
    void on_hidden() override;
    void on_activated() override;
    void on_calculate() override;

public:
    // --- For the screen system, as the screen is pushed and popped.
    // Before the control's widget goes in.
    virtual void attach_background();
    // Right after the control's widget went in.
    virtual void start_screen_effect();
    virtual void detach_background();
    // After the screen's widgets were removed.
    virtual void on_popped();
    // --- From the screen control: Escape, Enter, an unhandled select press, its draw and the
    // mouse moving over it.
    virtual void on_back();
    virtual void on_forward();
    virtual void on_any_input();
    virtual void on_screen_control_draw(Lumo::Graphics& g);
    virtual void on_mouse_move(int x, int y);
    // --- The transitions: none here.
    virtual ScreenEffect* show_effect();
    virtual void on_show_effect_finished();
    virtual ScreenEffect* hide_effect();
    virtual void on_hide_effect_finished();

    // Raises a logic error without an installed control.
    Control& control() const;
    // Null once the system is gone.
    ScreenSystem* system() const;
    const std::string& skin_path() const;
    math::Dimensions2<int> control_dimensions() const;

    // Black with that alpha (0 to 255).
    void set_background_alpha(int alpha);
    void set_background_opacity(float opacity);
    float background_opacity() const;
    // The control, and for a modal screen the background too.
    void set_content_visible(bool visible);
    void hide_content() { set_content_visible(false); }

private:
    friend class BasicScreen_Impl_;

    void end_show_effect_();

    std::unique_ptr<BasicScreen_Impl_> m_impl;
};

} // namespace zorva::lumo
