/*
 * Raises "NOT IMPLEMENTED" from the marking check, the filling and the XML writing, whatever
 * arguments they get; the data check is a constant true that consults neither the title keys nor
 * the object data it is handed.
 */
#include "logic/marking/NecessaryObjectsPairs.h"

#include "zorva/errors/raise.h"

namespace zorva::game::logic {

bool NecessaryObjectsPairs::check_marking(Game&, const std::vector<Place>&) const {
    raise_exception("NOT IMPLEMENTED");
}

void NecessaryObjectsPairs::generate_objs(GeneratedLevelObjs&, Game&, const std::vector<Place>&,
                                          const lib::IndexedFlags&, float, float) const {
    raise_exception("NOT IMPLEMENTED");
}

bool NecessaryObjectsPairs::is_data_correct(const ObjsDataManager&) const {
    return true;
}

void NecessaryObjectsPairs::write_xml(lumo::xml::XmlNodeReader&, const std::string&) const {
    raise_exception("NOT IMPLEMENTED");
}

} // namespace zorva::game::logic
