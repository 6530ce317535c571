// The read-only view of a thing that carries a presentation: a run-time object, or in the
// level editor a marking place showing the object meant for it. The object drawer, the
// light-source and fire drawers are written once against it. ObjInterfaceByObj answers for an
// object, ObjInterfaceByPlace for a place. A view never fails: what is gone answers empty or the
// default. Main thread only.
#pragma once

#include <memory>

namespace zorva::game::logic {
class Position;
class Shape;
struct LightSourcePresentationData;
class ObjData;
class ObjsDataManager;
struct PresentationData;
struct ShadowData;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class ObjInterface {
public:
    virtual ~ObjInterface();

    virtual bool expired() const = 0;
    // Valid while the view and its object or place live; the default position for the whole
    // run.
    virtual const logic::Position& position() const = 0;
    virtual const std::shared_ptr<logic::Shape>& shape() const = 0;
    virtual bool light_on() const = 0;
    // The length and position, in seconds, of the current presentation drawer's animation.
    virtual float play_time() const = 0;
    virtual float time() const = 0;
    virtual std::shared_ptr<logic::ObjData> obj_data() const = 0;
    virtual std::shared_ptr<logic::PresentationData> presentation_data() const = 0;
    virtual std::shared_ptr<logic::ShadowData> shadow_data() const = 0;
    virtual std::shared_ptr<logic::LightSourcePresentationData> light_source_data() const = 0;
};

// The answers for what is gone, made once and kept for the run, so that callers may keep their
// addresses.
const logic::Position& default_obj_position();
const std::shared_ptr<logic::Shape>& empty_obj_shape();
// The light-source data the presentation names; empty without either or when it names none.
std::shared_ptr<logic::LightSourcePresentationData>
light_source_data_of(const logic::ObjsDataManager* manager,
                     const logic::PresentationData* presentation);

} // namespace zorva::game::gui
