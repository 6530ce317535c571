/*
 * Shows a still picture and answers where it lies and how opaque it is. The first update with a
 * presentation loads the picture, and the other methods share it; with no picture they draw
 * nothing, or give an empty box and zero alpha. Drawing, box and hit test agree because they place
 * the picture's top left corner at the position less the junction point.
 */
#include "gui/drawers/PresentationDrawerImage.h"

#include "framework/display/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/drawers/presentation_functions.h"
#include "lib/images/ImagesCache.h"
#include "logic/objdata/PresentationData.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <cmath>
#include <cstdint>

namespace zorva::game::gui {

void PresentationDrawerImage::draw(Lumo::Graphics& graphics, const math::Point2<float>& position) {
    if (!presentation || !m_image)
        return;
    // In whole pixels, truncated toward zero, as the software display draws.
    const math::Point2<float> top_left = position - presentation->junction_point;
    graphics.draw_image(m_image.get(), static_cast<std::int32_t>(top_left.x),
                        static_cast<std::int32_t>(top_left.y));
}

math::Box2<float> PresentationDrawerImage::box(const math::Point2<float>& position) const {
    if (!presentation || !m_image)
        return {};
    const math::Point2<float> top_left = position - presentation->junction_point;
    return {top_left.x, top_left.y, top_left.x + static_cast<float>(m_image->get_width()),
            top_left.y + static_cast<float>(m_image->get_height())};
}

unsigned PresentationDrawerImage::pixel_alpha(const math::Point2<float>& point) const {
    // The pixels can be read only from a memory image; for another image class the alpha is 0 even
    // though draw still shows it.
    auto* picture = dynamic_cast<Lumo::MemoryImage*>(m_image.get());
    if (!presentation || !picture || !picture->GetBits())
        return 0;
    // From an offset to a pixel of the picture, the reverse of presentation_point: with the
    // junction at (10, 20), the offset (-3, 5) falls on pixel (7, 25).
    const math::Point2<float> at = point + presentation->junction_point;
    // Floored, so that a point just left of or above the picture lies outside it.
    const auto x = static_cast<std::int32_t>(std::floor(at.x));
    const auto y = static_cast<std::int32_t>(std::floor(at.y));
    if (x < 0 || y < 0 || x >= picture->get_width() || y >= picture->get_height())
        return 0;
    // Pixels lie row by row: in a picture 100 wide, pixel (3, 2) is number 203.
    const std::uint32_t pixel =
        picture->GetBits()[static_cast<std::size_t>(y) *
                               static_cast<std::size_t>(picture->get_width()) +
                           static_cast<std::size_t>(x)];
    // An additive picture shows by its brightness, so the alpha byte is ignored: a pixel
    // 0x00FF8000 gives (255 + 128 + 0) / 3 = 127.
    if (presentation->additive)
        return (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3;
    return pixel >> 24;
}

math::Point2<float>
PresentationDrawerImage::presentation_point(const math::Point2<float>& point) const {
    return presentation ? point - presentation->junction_point : point;
}

void PresentationDrawerImage::update(const GameInterface&, float, lib::ImagesCache* images_cache) {
    if (m_loaded || !presentation)
        return;
    // Set before the load, so that a picture that cannot be loaded is not tried again on each
    // update.
    m_loaded = true;
    const std::string path = presentation_image_path(*presentation);
    if (images_cache)
        m_image = images_cache->load_image(path);
    else
        m_image = lumo::skin().shared_image(path);
}

} // namespace zorva::game::gui
