// The view of a marking place in the level editor: it answers for the object the place is meant
// for, looked up by the place's object name in the level's object data. The place renderer
// builds it over its place, the level game and its object drawer.
#pragma once

#include "gui/drawers/objects/ObjInterface.h"

namespace zorva::game::logic {
class Game;
class Place;
} // namespace zorva::game::logic

namespace zorva::game::logic {
class Position;
}

namespace zorva::game::gui {

class ObjDrawer;

// The place's position in use, asked of every frame's drawing: a parent dynamic object missing
// from the game gives the first position, without the question the checked form puts to the
// designer.
const logic::Position& place_position_in_use(const logic::Place& place, const logic::Game& game);

class ObjInterfaceByPlace : public ObjInterface {
public:
    // The place and the drawer may be null.
    ObjInterfaceByPlace(logic::Place* place, const logic::Game& game, const ObjDrawer* drawer)
        : m_game(&game), m_place(place), m_drawer(drawer) {}

    void set_shape(std::shared_ptr<logic::Shape> shape) { m_shape = std::move(shape); }
    // Null once the place is gone.
    void set_place(logic::Place* place) { m_place = place; }

    // No place is set.
    bool expired() const override;
    // The place's position in use for the game, never asking the designer
    // (place_position_in_use).
    const logic::Position& position() const override;
    // The one set_shape gave.
    const std::shared_ptr<logic::Shape>& shape() const override;
    // The place's object has light-source data.
    bool light_on() const override;
    float play_time() const override;
    float time() const override;
    // Of the place's object name.
    std::shared_ptr<logic::ObjData> obj_data() const override;
    // Of the object's first presentation name.
    std::shared_ptr<logic::PresentationData> presentation_data() const override;
    // Keyed by that presentation name.
    std::shared_ptr<logic::ShadowData> shadow_data() const override;
    std::shared_ptr<logic::LightSourcePresentationData> light_source_data() const override;

private:
    const logic::Game* m_game;             // the level's; not owned
    logic::Place* m_place;                 // not owned; may be null
    std::shared_ptr<logic::Shape> m_shape; // empty until set_shape
    const ObjDrawer* m_drawer;             // the place renderer's; not owned, may be null
};

} // namespace zorva::game::gui
