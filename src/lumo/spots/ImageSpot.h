// An image in a spot: optionally colourised, scaled about the image's own centre, mirrored left
// to right and centred in the spot's rectangle; the spot's size clips the image at its top-left
// corner. The image is held only when it was given as a shared pointer.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "lumo/spots/BasicSpot.h"

#include <memory>

namespace Lumo {
class Image;
}

namespace zorva::lumo {

class ImageSpot : public BasicSpot {
public:
    ImageSpot();
    ~ImageSpot() override;

    // Holds no reference: the caller keeps the image alive.
    void set_image(Lumo::Image* image);
    // Holds a reference until the next set_image.
    void set_image(std::shared_ptr<Lumo::Image> image);
    Lumo::Image* image() const;

    // Opaque white draws the image uncoloured.
    void set_color(const Lumo::Color& color);
    const Lumo::Color& color() const;
    void set_scale(float scale);
    float scale() const;
    void set_mirror(bool mirror);
    bool mirror() const;
    void set_centered(bool centered);
    // (0, 0) without an image.
    math::Dimensions2<int> image_size() const;

protected:
    void on_draw(Lumo::Graphics& g) override;

private:
    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
};

} // namespace zorva::lumo
