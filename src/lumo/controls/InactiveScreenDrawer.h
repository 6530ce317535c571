// What a screen shows of itself while dialogs cover it: a control over the screen's own controls
// that, while the screen is covered by modal screens only, takes a picture of the screen, turns
// it grey and fades it in. A screen chooses the drawer in its skin; without the setting it has
// none. The screen control makes the drawer at its first update.
#pragma once

#include "lumo/controls/Control.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace Lumo {
class Graphics;
class Image;
class MemoryImage;
} // namespace Lumo

namespace zorva::lumo {

class BasicScreen;

class InactiveScreenDrawer : public Control {
public:
    // A child of the screen's control.
    explicit InactiveScreenDrawer(BasicScreen* screen);
    ~InactiveScreenDrawer() override;

    // Whether the drawer's picture hides the screen completely, so that the screen control need
    // not draw its background beneath it.
    virtual bool covers_screen() const;

protected:
    BasicScreen* m_screen; // not owned
};

class InactiveScreenDrawer_BlackAndWhite : public InactiveScreenDrawer {
public:
    // The fade time comes from the drawer path's "alpha_inc_time" in the common skin.
    InactiveScreenDrawer_BlackAndWhite(BasicScreen* screen, const std::string& drawer_path);
    ~InactiveScreenDrawer_BlackAndWhite() override;

    void update(float dt) override;
    bool covers_screen() const override;

    float alpha() const { return m_alpha; }
    // The grey picture; empty while the screen is not covered.
    const std::shared_ptr<Lumo::MemoryImage>& grey_image() const { return m_grey_image; }

protected:
    void on_draw(Lumo::Graphics& g) override;

private:
    // Covered by at least one modal screen and by no other.
    bool covered_by_dialogs_only_() const;

    std::shared_ptr<Lumo::MemoryImage> m_grey_image; // empty while the screen is not covered
    float m_alpha = 0;                               // 0 to 255
    float m_alpha_inc_time;                          // seconds from 0 to 255
};

// Empty unless the screen's skin enables a drawer at P + "/InactiveScreenDrawer/BlackAndWhite";
// the drawer takes the position and size of the screen's control.
std::shared_ptr<Control> create_inactive_screen_drawer(BasicScreen* screen);

// Every pixel's grey is the mean of its three channels; its alpha stays.
void convert_to_grey(Lumo::MemoryImage* image);
// The image modulated by white with that alpha; the context's colour and colourise flag are left
// as they were.
void draw_image_with_alpha(Lumo::Graphics& g, Lumo::Image* image, const math::Point2<int>& position,
                           int alpha);

} // namespace zorva::lumo
