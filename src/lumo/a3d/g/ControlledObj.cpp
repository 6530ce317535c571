/*
 * Keeps the list of controllers that drive an object: adding, removing, applying, copying and
 * streaming them. The list holds shared handles, and a controller gets this object as its target
 * when it is added and again before it is applied. Reading has to rebuild the sharing too, so it
 * registers the counts of a new controller's holder with the stream, where later entries for the
 * same controller look them up.
 */
#include "lumo/a3d/g/ControlledObj.h"

#include "zorva/errors/ErrorInfo.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/refs/CloneMap.h"

#include <cstdint>

namespace zorva::g {

// Compares raw pointers, so a null argument erases the first empty holder.
void ControlledObjMixin::remove_controller(const Controller* controller) {
    for (auto entry = m_controllers.begin(); entry != m_controllers.end(); ++entry) {
        if (entry->get() == controller) {
            m_controllers.erase(entry);
            return;
        }
    }
}

ControlledObj::ControlledObj(const ControlledObj& other) : io::Object(other) {
    for (const RefHandle<Controller>& entry : other.m_controllers)
        add_controller(copy_handle_member(entry));
}

ControlledObj::ControllerList::iterator
ControlledObj::add_controller(RefHandle<Controller> holder) {
    if (holder)
        holder->set_target(this);
    return m_controllers.insert(m_controllers.begin(), std::move(holder));
}

void ControlledObj::update(float time) {
    for (auto entry = m_controllers.begin(); entry != m_controllers.end();) {
        Controller* controller = entry->get();
        if (!controller) {
            ++entry;
            continue;
        }
        if (controller->to_remove()) {
            // erase answers the entry after the erased one, so the loop must not advance again.
            entry = m_controllers.erase(entry);
            continue;
        }
        // Needed because read appends controllers without setting their target.
        controller->set_target(this);
        controller->apply(time);
        ++entry;
    }
}

void ControlledObj::write(io::OStream& stream) const {
    stream << static_cast<std::int32_t>(m_controllers.size());
    for (const RefHandle<Controller>& entry : m_controllers) {
        if (!stream.hold_handle(entry.get(), entry.counts()))
            return;
        stream.write_object(entry.get());
    }
}

// An entry that refers back to a controller read before shares that controller's holder, so
// the object keeps one owner; one read as anything but a controller list entry or handle fails
// the stream.
void ControlledObj::read(io::IStream& stream) {
    std::int32_t count = 0;
    if (!io::read_map_count(stream, count))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        bool fresh = false;
        Controller* controller = stream.read_object<Controller>(fresh);
        if (controller && fresh) {
            RefHandle<Controller> holder(controller);
            // Registered before the next entry is read, so that a repeated controller finds these
            // counts. For a list A, A, the first entry creates the holder and the second joins it.
            if (!stream.remember_handle_counts(controller, holder.counts()))
                return;
            m_controllers.push_back(std::move(holder));
            if (stream.fail())
                return;
            continue;
        }
        // Tested before the null case, so a failed read is not taken for an empty entry.
        if (stream.fail())
            return;
        if (!controller) {
            m_controllers.emplace_back();
            continue;
        }
        PtrRefs* counts = stream.handle_counts(controller);
        if (!counts) {
            TextualErrorInfo detail("Controller list entry refers to an object held elsewhere.");
            stream.setstate(io::Stream::k_failure, &detail);
            return;
        }
        // Built from the existing counts; a holder made from the pointer alone would start a
        // second, independent ownership.
        m_controllers.emplace_back(controller, counts);
    }
}

} // namespace zorva::g
