// The root control of a screen: its widget sits directly in the widget manager and the screen's
// buttons, texts and game widgets are its children. It draws the screen's background (an image
// or an a3d animation named in the skin), forwards its drawing and mouse movement to the screen,
// turns Enter, Escape and an unhandled click into the screen's forward, back and any-input
// commands, and swallows every input event while its screen is on top or modal, so that nothing
// reaches the screens below. It also hosts the screen's inactive drawer, which shows a screen
// covered by dialogs in black and white.
#pragma once

#include "lumo/controls/Control.h"

#include <memory>
#include <string>

namespace Lumo {
class Image;
}

namespace zorva::lumo {

class BasicScreen;

namespace a3d {
class AnimationRender;
}

class ScreenControl : public Control {
public:
    // Reads the background from the skin path (nothing for an empty path).
    ScreenControl(const std::string& skin_path, BasicScreen* screen);
    ~ScreenControl() override;

    bool accepts(const events::Event& event) override;
    bool handle(const events::Event& event) override;
    void update(float dt) override;

protected:
    void on_draw(Lumo::Graphics& g) override;
    void on_mouse_move(int x, int y) override;

public:
    BasicScreen* screen() const;
    // Not owned.
    void set_background_image(Lumo::Image* image);
    Lumo::Image* background_image() const;
    // Never null; holds an animation only when the skin names one.
    const std::shared_ptr<a3d::AnimationRender>& background_animation() const;
    // True places the control in the middle of the logical screen.
    void set_centred(bool centred);
    // For screens that must never show the drawer: it is disabled and hidden, and none is made.
    void hide_inactive_drawer();

private:
    struct Impl_;

    void read_background_();
    void draw_background_(Lumo::Graphics& g);

    std::unique_ptr<Impl_> m_impl;
};

} // namespace zorva::lumo
