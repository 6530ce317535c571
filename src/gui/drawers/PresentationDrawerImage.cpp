#include "gui/drawers/PresentationDrawerImage.h"

#include "framework/display/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "gui/drawers/presentation_functions.h"
#include "lib/images/ImagesCache.h"
#include "logic/objdata/PresentationData.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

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

void PresentationDrawerImage::update(const GameInterface&, float, lib::ImagesCache* images_cache) {
    if (m_loaded || !presentation)
        return;
    m_loaded = true;
    const std::string path = presentation_image_path(*presentation);
    if (images_cache)
        m_image = images_cache->load_image(path);
    else
        m_image = lumo::skin().shared_image(path);
}

} // namespace zorva::game::gui
