#include "gui/effects/Lighting.h"

#include "Core/images/ShadowImagesCache.h"
#include "framework/graphics/images/Image.h"
#include "gui/level/GameDesktop.h"
#include "logic/game/game/GameView.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "lumo/config/ConfigValue.h"

#include <algorithm>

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

void Lighting::update_light_source(const std::shared_ptr<logic::MaterialObj>& obj) {
    if (!obj)
        return;
    m_dirty = true;
    const bool known =
        std::any_of(m_light_sources.begin(), m_light_sources.end(),
                    [&](const std::weak_ptr<logic::MaterialObj>& o) { return o.lock() == obj; });
    if (!known)
        m_light_sources.push_back(obj);
}

void Lighting::update_light_sources() {
    m_light_sources.clear();
    m_dirty = true;
    for (const std::shared_ptr<logic::Obj>& obj : logic::view_of(m_desktop->game()).objs()) {
        auto material = std::dynamic_pointer_cast<logic::MaterialObj>(obj);
        if (!material)
            continue;
        const std::shared_ptr<logic::PresentationData> presentation =
            material->presentation_data_curr();
        if (presentation && presentation->light_source)
            m_light_sources.push_back(material);
    }
}

std::vector<std::shared_ptr<logic::MaterialObj>> Lighting::light_sources() const {
    std::vector<std::shared_ptr<logic::MaterialObj>> alive;
    for (const std::weak_ptr<logic::MaterialObj>& obj : m_light_sources)
        if (std::shared_ptr<logic::MaterialObj> o = obj.lock())
            alive.push_back(std::move(o));
    return alive;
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
