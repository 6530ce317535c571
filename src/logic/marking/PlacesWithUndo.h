// The level editor's places with undo: the marking places of the level being edited, kept in a
// node-based list because the editor holds iterators and addresses into it (its selection, its
// renderer map). A load replaces every node, so an undo or redo leaves none of them valid.
#pragma once

#include "logic/objects/placement/Place.h"
#include "zorva/undo/DocWithUndo.h"

#include <list>

namespace zorva::game {

class PlacesWithUndo : public DocWithUndo {
public:
    using Places = std::list<logic::Place>;

    // A snapshot: the version byte 0, then the places list.
    void save(io::OStream& stream) const override;
    // Any version byte, then the places list; a short or damaged snapshot answers false and the
    // places stay as they were.
    bool load(io::IStream& stream) override;

    // Copies of the other list's places, in order, in new nodes; nothing when given its own.
    void assign_places(const Places& places);
    Places& places() { return m_places; }
    const Places& places() const { return m_places; }

private:
    Places m_places;
};

} // namespace zorva::game
