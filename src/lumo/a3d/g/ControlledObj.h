// The scene objects of an animation (material, texture map, morphing mesh, camera) own lists of
// controllers that drive them: ControlledObjMixin holds the list, ControlledObj updates it at an
// animation time and writes, reads and deep-copies it.
#pragma once

#include "lumo/a3d/g/Controller.h"
#include "zorva/io/streams/Object.h"
#include "zorva/refs/RefHandle.h"

#include <list>

namespace zorva::g {

class ControlledObjMixin {
public:
    // Holders may be empty.
    using ControllerList = std::list<RefHandle<Controller>>;

    ControlledObjMixin() = default;
    ControlledObjMixin(const ControlledObjMixin&) = delete;
    ControlledObjMixin& operator=(const ControlledObjMixin&) = delete;

    // Erases the first entry holding the controller; nothing when none does.
    virtual void remove_controller(const Controller* controller);
    virtual ~ControlledObjMixin() = default;

    const ControllerList& controllers() const { return m_controllers; }

protected:
    ControllerList m_controllers; // applied front to back
};

class ControlledObj : public io::Object, public ControlledObjMixin {
public:
    ControlledObj() = default;
    // Clones every controller through the current deep copy (or a map of its own) and adds each
    // at the front, so the copy holds them in the reverse order.
    ControlledObj(const ControlledObj& other);
    ControlledObj& operator=(const ControlledObj&) = delete;

    // The count and each controller as an object record.
    void write(io::OStream& stream) const override;
    // Appends the controllers read; their targets are set by the first update.
    void read(io::IStream& stream) override;
    // Makes this object the target of a controller it holds and inserts the holder (also an
    // empty one) at the front.
    virtual ControllerList::iterator add_controller(RefHandle<Controller> holder);
    // Applies every controller front to back; empty holders are passed over, controllers marked
    // for removal are dropped unapplied.
    virtual void update(float time);
};

} // namespace zorva::g
