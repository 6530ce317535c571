// The level's lighting: the darkening laid over a dark level, with light let through where
// lights fall. The desktop builds it with itself, gives it the level's darkening when the level
// is set up and draws it among the renderers; presentation drawers add darkenings of their own
// through the game interface. So far no darkening is composed: it draws nothing.
#pragma once

#include "logic/objdata/level/LevelLighting.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <vector>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace zorva::game::logic {
class MaterialObj;
}

namespace zorva::game::gui {

class GameDesktop;
namespace lighting {
class Darkening;
}

class Lighting {
public:
    explicit Lighting(GameDesktop& desktop);
    Lighting(const Lighting&) = delete;
    Lighting& operator=(const Lighting&) = delete;

    // The level's darkening picture and its mirroring; the lighting is composed again.
    void set_level_lighting(const logic::LevelLighting& level_lighting);
    void draw(Lumo::Graphics& g);

    const logic::LevelLighting& level_lighting() const { return m_level_lighting; }

    // Kept while it lives; the lighting is composed again.
    void add_darkening(std::weak_ptr<lighting::Darkening> darkening);
    const std::vector<std::weak_ptr<lighting::Darkening>>& darkenings() const {
        return m_darkenings;
    }
    // The object's light source is lit again; the lighting is composed again.
    void update_light_source(const std::shared_ptr<logic::MaterialObj>& obj);
    // Every object of the level whose current presentation is a light source, in the game's
    // order, in place of those known so far.
    void update_light_sources();
    // The objects lit so far that still live.
    std::vector<std::shared_ptr<logic::MaterialObj>> light_sources() const;
    // Something changed since the lighting was last composed.
    bool dirty() const { return m_dirty; }

    // The torch light: data + "gui/images/LightSource" through the level's images cache; empty
    // when it cannot be loaded.
    std::shared_ptr<Lumo::Image> torch_image() const;
    // The torch light's corner when it is centred on the mouse; (0, 0) without the picture.
    math::Point2<float> torch_image_position() const;

private:
    GameDesktop* m_desktop;                // the owner; not owned
    logic::LevelLighting m_level_lighting; // the level's, as the set-up gave it
    std::vector<std::weak_ptr<lighting::Darkening>> m_darkenings;   // from the drawers, in order
    std::vector<std::weak_ptr<logic::MaterialObj>> m_light_sources; // each once
    bool m_dirty = false; // the darkening must be composed again
};

} // namespace zorva::game::gui
