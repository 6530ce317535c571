// The clickable buttons. BasicButton keeps the hover and press states from the screen system's
// cursor events, hit-tests through an optional alpha mask, drives the cursor, plays its state
// sound and calls its click callback; it draws nothing. ImagePushButton draws one image per
// state, ImageCheckButton is a two-position switch with eight images. The game derives its own
// buttons from these.
#pragma once

#include "lumo/controls/Control.h"

#include <functional>
#include <memory>
#include <string>

namespace Lumo {
class Image;
}

namespace zorva::lumo {

class BasicButton : public Control {
public:
    // The states, also the index of the subclasses' per-state tables.
    static constexpr int k_normal = 0;
    static constexpr int k_active = 1;   // the cursor is over the button
    static constexpr int k_selected = 2; // pressed over the button and not yet released
    static constexpr int k_disabled = 3;

    // The mask P + "/input_mask" and the sound P + "/sound" come from the language skin.
    BasicButton(Control* parent, const std::string& skin_path);
    // Gives the arrow back when the button showed the hand itself.
    ~BasicButton() override;

    bool contains(const math::Point2<int>& point) override;
    // Only while the cursor is over the button.
    std::shared_ptr<Control> tooltip() override;
    bool accepts(const events::Event& event) override;
    bool handle(const events::Event& event) override;

protected:
    void on_visible_changed() override;
    void on_enabled_changed() override;
    // One per state event; each plays the state sound.
    virtual void on_state_selected();
    virtual void on_state_deselected();
    virtual void on_state_activated();
    virtual void on_state_deactivated();

    // The cursor is over the button; the select button went down over it and is not yet up.
    bool is_active() const;
    bool is_selected() const;

public:
    // Disabled, selected, active, normal: the first that holds.
    int state() const;
    // Called on a press and release over the button.
    void set_on_activated(std::function<void()> callback);
    // Every "%state%" in it stands for the event's name.
    void set_sound_path(const std::string& path);
    const std::string& sound_path() const;
    // A mask makes the button pixel-exact and shows the hand itself, only over mask pixels; an
    // empty one gives the hand back to the widget.
    void set_input_mask(std::shared_ptr<Lumo::Image> mask);

private:
    void play_state_sound_(const char* event_name) const;
    // Gives the arrow back if the button set the hand.
    void release_cursor_();

    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
};

class ImagePushButton : public BasicButton {
public:
    // The images P + "/normal", "/active", "/selected", "/disabled".
    ImagePushButton(Control* parent, const std::string& skin_path);
    ~ImagePushButton() override;

    bool is_visually_editable() override;

    Lumo::Image* current_image() const;

protected:
    // Stretched to the control.
    void on_draw(Lumo::Graphics& g) override;
    void on_state_selected() override;
    void on_state_deselected() override;
    void on_state_activated() override;
    void on_state_deactivated() override;

private:
    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
};

class ImageCheckButton : public BasicButton {
public:
    // The images P + "/normal" … "/disabled" and "/checked-normal" … "/checked-disabled".
    ImageCheckButton(Control* parent, const std::string& skin_path);
    ~ImageCheckButton() override;

    bool is_visually_editable() override;

    // Told every change of the check.
    void set_listener(std::function<void(bool)> listener);
    void set_checked(bool checked);
    bool checked() const;
    Lumo::Image* current_image() const;

protected:
    // Unscaled at the control's corner.
    void on_draw(Lumo::Graphics& g) override;
    void on_state_selected() override;
    // A release over the button flips the check.
    void on_state_deselected() override;
    void on_state_activated() override;
    void on_state_deactivated() override;

private:
    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
};

} // namespace zorva::lumo
