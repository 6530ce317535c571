// A full-screen picture that reacts to any input: a key or a click runs its callback. The game
// shows the picture offered before the program ends with it.
#pragma once

#include "gui/screens/BasicScreen.h"

#include <functional>
#include <memory>

namespace Lumo {
class DDImage;
}

namespace zorva::game::gui {

class ScreenWithImage : public BasicScreen {
public:
    // The control covers the logical screen from (0, 0).
    explicit ScreenWithImage(ScreenSystem& system);
    ~ScreenWithImage() override;

    void on_any_input() override;
    void on_screen_control_draw(Lumo::Graphics& g) override;

    void set_image(std::shared_ptr<Lumo::DDImage> image) { m_image = std::move(image); }
    void set_on_any_input(std::function<void()> callback) { m_on_any_input = std::move(callback); }
    const std::shared_ptr<Lumo::DDImage>& image() const { return m_image; }

private:
    std::shared_ptr<Lumo::DDImage> m_image; // drawn at (0, 0); may be empty
    std::function<void()> m_on_any_input;
};

// On the application's game screen system; null without one.
std::shared_ptr<ScreenWithImage> make_screen_with_image(std::shared_ptr<Lumo::DDImage> image,
                                                        std::function<void()> on_any_input);

} // namespace zorva::game::gui
