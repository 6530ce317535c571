// The level's lighting: the darkening laid over a dark level, with light let through where
// lights fall: around lit light-source objects, around the tutorial's light points and around
// the torch that follows the mouse once the player owns it. The desktop builds it with itself,
// gives it the level's darkening when the level is set up, tells it of light-source changes and
// draws it among the renderers; presentation drawers add darkenings of their own through the game
// interface. The darkening is composed only when something changed: on the 3-D path as a colour
// image that multiplies the scene (by default through the darkening mesh), on the software path
// as an image with alpha in which lights clear holes.
#pragma once

#include "logic/objdata/level/LevelLighting.h"
#include "zorva/math/Point2.h"

#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace Lumo {
class Graphics;
class Image;
class MemoryImage;
} // namespace Lumo

namespace zorva::game::logic {
class MaterialObj;
}

namespace zorva::game::gui {

class GameDesktop;
namespace lighting {
class Darkening;
class DarkeningMesh;
} // namespace lighting

class Lighting {
public:
    // A light-source object with the light last laid for it.
    struct LightSourceEntry {
        std::weak_ptr<logic::MaterialObj> obj;
        math::Point2<int> position; // the light image's corner
        float intensity = 0.0f;     // 0 while its light was off
    };

    explicit Lighting(GameDesktop& desktop);
    ~Lighting();
    Lighting(const Lighting&) = delete;
    Lighting& operator=(const Lighting&) = delete;

    // The level's darkening picture and its mirroring; the lighting is composed again.
    void set_level_lighting(const logic::LevelLighting& level_lighting);
    // Nothing while "debug/@darkening_disable" is on, the switch is off or nothing darkens.
    void draw(Lumo::Graphics& g);

    const logic::LevelLighting& level_lighting() const { return m_level_lighting; }

    // Kept while it lives; the lighting is composed again.
    void add_darkening(std::weak_ptr<lighting::Darkening> darkening);
    const std::vector<std::weak_ptr<lighting::Darkening>>& darkenings() const {
        return m_darkenings;
    }
    // Game actions 1 and 83: the object's light source is known once; the lighting is composed
    // again either way. (The light source added.)
    void update_light_source(const std::shared_ptr<logic::MaterialObj>& obj);
    // Game action 2: every object of the level whose current presentation is a light source, in
    // the game's order, in place of those known so far. (The light sources rebuilt.)
    void update_light_sources();
    // The objects lit so far that still live.
    std::vector<std::shared_ptr<logic::MaterialObj>> light_sources() const;
    const std::vector<LightSourceEntry>& light_source_entries() const { return m_light_sources; }

    // The tutorial's lights, centred on the points, in the order added; removing takes the first
    // equal one. Either way the lighting is composed again.
    void add_light_point(const math::Point2<int>& centre);
    void remove_light_point(const math::Point2<int>& centre);
    const std::list<math::Point2<int>>& light_points() const { return m_light_points; }

    // The level has its darkening picture, or a living darkening darkens.
    bool has_lighting() const;
    // Something changed since the lighting was last composed.
    bool dirty() const { return m_dirty; }

    // The torch light: data + "gui/images/LightSource" from the lighting's own cache; empty when
    // it cannot be loaded.
    std::shared_ptr<Lumo::Image> torch_image() const;
    // The torch light's corner when it is centred on the mouse; (0, 0) without the picture.
    math::Point2<float> torch_image_position() const;

    // The developer key D toggles the process-wide lighting switch while "debug/@cheating" is
    // on; true when it did.
    static bool on_key_press(int key_code);
    static bool switched_on();
    static void set_switched_on(bool on);

    // --- For the tests, the tools and the benchmark.
    // Times the darkening was composed, and the torch's copy rebuilt.
    unsigned compositions() const;
    unsigned torch_rebuilds() const;
    // The light intensity and the light animation index of an object, in place of its
    // renderer's.
    using LightReading = std::function<float(const logic::MaterialObj&)>;
    using LightIndexReading = std::function<int(const logic::MaterialObj&)>;
    void set_light_readings(LightReading intensity, LightIndexReading index);
    // The composed darkening and the torch's copy with the torch light; null before the first
    // drawn frame.
    Lumo::MemoryImage* base_image() const;
    Lumo::MemoryImage* torch_composed_image() const;
    lighting::DarkeningMesh& mesh() const;
    bool draws_by_mesh() const;
    void set_draw_by_mesh(bool on);

private:
    struct Impl_;

    GameDesktop* m_desktop;                // the owner; not owned
    logic::LevelLighting m_level_lighting; // the level's, as the set-up gave it
    std::vector<std::weak_ptr<lighting::Darkening>> m_darkenings; // from the drawers, in order
    std::vector<LightSourceEntry> m_light_sources;                // each object once
    std::list<math::Point2<int>> m_light_points;                  // in insertion order
    bool m_dirty = false; // the darkening must be composed again
    std::unique_ptr<Impl_> m;
};

} // namespace zorva::game::gui
