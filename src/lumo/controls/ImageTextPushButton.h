// The standard push button of the menus, dialogs and game screens. Its look comes from a skin
// template shared by every button of its kind ("menu/buttons/" + the node's "type", or the node
// itself): per state an image, a font, a caption colour and an optional a3d animation. The
// caption is the skin text "menu/buttons/" + the node's own "text_path". A template without a
// size makes the button as large as its current state's content, centred on one point.
#pragma once

#include "lumo/controls/Buttons.h"

#include <memory>
#include <string>

namespace Lumo {
class Image;
}

namespace zorva::lumo {

class ImageTextPushButton : public BasicButton {
public:
    // The parent is not null.
    ImageTextPushButton(Control* parent, const std::string& skin_path);
    ~ImageTextPushButton() override;

    // With an animation in the current state, the animation's own pixels decide.
    bool contains(const math::Point2<int>& point) override;
    bool is_visually_editable() override;
    // Runs the current state's animation only.
    void update(float dt) override;

    // The size follows at the next draw.
    void set_text(const std::wstring& text);
    const std::wstring& text() const;
    // States 0 to 3; null above.
    Lumo::Image* state_image(int index) const;
    // An index above 3 changes nothing.
    void set_state_image(Lumo::Image* image, int index);

protected:
    void on_draw(Lumo::Graphics& g) override;
    // Keeps the centre on the point while the button fits its content.
    void correct_position(math::Point2<int>& position) override;
    void on_state_selected() override;
    void on_state_deselected() override;
    void on_state_activated() override;
    void on_state_deactivated() override;

private:
    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
};

// The caption key of a button node: "menu/buttons/" + its "text_path"; empty without one.
std::string text_path(const std::string& skin_path);

} // namespace zorva::lumo
