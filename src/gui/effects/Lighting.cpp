#include "gui/effects/Lighting.h"

#include "Core/images/ShadowImagesCache.h"
#include "framework/graphics/images/Image.h"
#include "gui/level/GameDesktop.h"
#include "lumo/config/ConfigValue.h"

#include <string>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<std::string> g_lighting_data_path("data/@path", "Data/");

} // namespace

Lighting::Lighting(GameDesktop& desktop) : m_desktop(&desktop) {}

void Lighting::set_level_lighting(const logic::LevelLighting& level_lighting) {
    m_level_lighting = level_lighting;
    m_dirty = true;
}

void Lighting::draw(Lumo::Graphics&) {}

void Lighting::add_darkening(std::weak_ptr<lighting::Darkening> darkening) {
    m_darkenings.push_back(std::move(darkening));
    m_dirty = true;
}

std::shared_ptr<Lumo::Image> Lighting::torch_image() const {
    return m_desktop->images_cache().load_image(g_lighting_data_path.value() +
                                                "gui/images/LightSource");
}

math::Point2<float> Lighting::torch_image_position() const {
    const std::shared_ptr<Lumo::Image> image = torch_image();
    if (!image)
        return {};
    const math::Point2<float> mouse = mouse_position_f(*m_desktop);
    return {mouse.x - static_cast<float>(image->get_width()) / 2,
            mouse.y - static_cast<float>(image->get_height()) / 2};
}

} // namespace zorva::game::gui
