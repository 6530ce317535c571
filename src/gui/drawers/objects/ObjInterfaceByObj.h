// The view of a run-time object: the object renderer keeps one over its object, with itself as
// the way to the object's current presentation drawer. Every answer locks the object first; an
// object that has gone answers as nothing.
#pragma once

#include "gui/drawers/objects/ObjInterface.h"

namespace zorva::game::logic {
class MaterialObj;
}

namespace zorva::game::gui {

class ObjRenderer;

class ObjInterfaceByObj : public ObjInterface {
public:
    // The renderer may be null: then no animation is known.
    ObjInterfaceByObj(std::weak_ptr<logic::MaterialObj> obj, const ObjRenderer* renderer)
        : m_obj(std::move(obj)), m_renderer(renderer) {}

    bool expired() const override;
    const logic::Position& position() const override;
    const std::shared_ptr<logic::Shape>& shape() const override;
    // The object's lit flag.
    bool light_on() const override;
    float play_time() const override;
    float time() const override;
    std::shared_ptr<logic::ObjData> obj_data() const override;
    // The current presentation's.
    std::shared_ptr<logic::PresentationData> presentation_data() const override;
    // Keyed by the current presentation's name, from the object's game; empty without a game.
    std::shared_ptr<logic::ShadowData> shadow_data() const override;
    // Of the light source the current presentation names.
    std::shared_ptr<logic::LightSourcePresentationData> light_source_data() const override;

private:
    std::weak_ptr<logic::MaterialObj> m_obj;
    const ObjRenderer* m_renderer; // the owner; not owned, may be null
};

} // namespace zorva::game::gui
