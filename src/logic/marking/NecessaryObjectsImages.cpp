/*
 * Raises "NOT IMPLEMENTED" for the marking check, the filling and the XML writing that are called
 * with the game or a document; the data check alone returns, accepting the object data without
 * looking at it.
 */
#include "logic/marking/NecessaryObjectsImages.h"

#include "zorva/errors/raise.h"

namespace zorva::game::logic {

bool NecessaryObjectsImages::check_marking(Game&, const std::vector<Place>&) const {
    raise_exception("NOT IMPLEMENTED");
}

void NecessaryObjectsImages::generate_objs(GeneratedLevelObjs&, Game&, const std::vector<Place>&,
                                           const lib::IndexedFlags&, float, float) const {
    raise_exception("NOT IMPLEMENTED");
}

bool NecessaryObjectsImages::is_data_correct(const ObjsDataManager&) const {
    return true;
}

void NecessaryObjectsImages::write_xml(lumo::xml::XmlNodeReader&, const std::string&) const {
    raise_exception("NOT IMPLEMENTED");
}

} // namespace zorva::game::logic
