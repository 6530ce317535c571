/*
 * The marking check, the filling and the XML writing raise "NOT IMPLEMENTED" and so return nothing
 * to their caller, while the data check answers true at once, without reading the groups or the
 * object data.
 */
#include "logic/marking/NecessaryObjectsKeys.h"

#include "zorva/errors/raise.h"

namespace zorva::game::logic {

bool NecessaryObjectsKeys::check_marking(Game&, const std::vector<Place>&) const {
    raise_exception("NOT IMPLEMENTED");
}

void NecessaryObjectsKeys::generate_objs(GeneratedLevelObjs&, Game&, const std::vector<Place>&,
                                         const lib::IndexedFlags&, float, float) const {
    raise_exception("NOT IMPLEMENTED");
}

bool NecessaryObjectsKeys::is_data_correct(const ObjsDataManager&) const {
    return true;
}

void NecessaryObjectsKeys::write_xml(lumo::xml::XmlNodeReader&, const std::string&) const {
    raise_exception("NOT IMPLEMENTED");
}

} // namespace zorva::game::logic
