// The credits, laid out by "menu/credits": a background picture with a slide show of the makers
// over it, until "/ok" or Escape closes the screen. The options dialog pushes it as an ordinary
// screen over itself.
#pragma once

#include "Core/images/ShadowImagesCache.h"
#include "gui/menus/SlideShow.h"
#include "gui/screens/BasicScreen.h"

#include <memory>

namespace Lumo {
class Image;
}

namespace zorva::lumo {
class ImageTextPushButton;
}

namespace zorva::game::gui {

class CreditsScreen : public BasicScreen {
public:
    explicit CreditsScreen(ScreenSystem& system);
    ~CreditsScreen() override;

    // Closes the screen.
    void on_back() override;
    // The screen, the background picture when there is one, then the slides.
    void on_screen_control_draw(Lumo::Graphics& g) override;

    lumo::ImageTextPushButton& ok_button() const { return *m_ok; }
    const SlideShow& slide_show() const { return m_slides; }
    // Empty when the picture is missing.
    const std::shared_ptr<Lumo::Image>& background_picture() const { return m_background; }

protected:
    // The slides go on by the step's time.
    void on_calculate() override;

private:
    std::unique_ptr<lumo::ImageTextPushButton> m_ok;
    core::ShadowImagesCache m_images;          // the background
    SlideShow m_slides;                        // from "/slides"
    std::shared_ptr<Lumo::Image> m_background; // the cache's; loaded once
};

} // namespace zorva::game::gui
