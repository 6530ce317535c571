/*
 * Puts a fixed frame around what each kind stores: the base values come first, then a version byte
 * or the num rule, then the kind's own hook. Calls that carry the game are reduced to its object
 * data and passed to the overloads that the kinds define.
 */
#include "logic/marking/NecessaryObjectsKind.h"

#include "logic/marking/attribute_numbers.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/errors/raise.h"

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_kind_version = 0;

} // namespace

void NecessaryObjectsKind::write(io::OStream& stream) const {
    NecessaryObjects::write(stream);
    stream << k_kind_version;
    write_own_(stream);
}

void NecessaryObjectsKind::read(io::IStream& stream) {
    NecessaryObjects::read(stream);
    // The by-keys kind answers false here and keeps its num as read, even a negative one.
    if (num_is_count_())
        num = marking_detail::read_count(num, "num >= 0");
    // The byte must be taken off the stream although its value decides nothing, or read_own_ would
    // start one byte early.
    std::uint8_t version = 0;
    stream >> version;
    read_own_(stream);
}

bool NecessaryObjectsKind::check_marking(Game& game, const std::vector<Place>& places) const {
    const ObjsDataManager* manager = game_objs_data(game);
    // The && stops at a null manager, so the reference is formed only from a real one.
    return manager && check_marking(*manager, places);
}

void NecessaryObjectsKind::generate_objs(GeneratedLevelObjs& result, Game& game,
                                         const std::vector<Place>& places, const lib::IndexedFlags&,
                                         float random_filling_percentage,
                                         float not_everpresent_objects_percentage) const {
    if (const ObjsDataManager* manager = game_objs_data(game))
        generate_objs(result, *manager, places, random_filling_percentage,
                      not_everpresent_objects_percentage);
}

bool NecessaryObjectsKind::is_data_correct(const ObjsDataManager&) const {
    return true;
}

void NecessaryObjectsKind::write_xml(lumo::xml::XmlNodeReader&, const std::string&) const {
    raise_exception("NOT IMPLEMENTED");
}

void NecessaryObjectsKind::read_xml(const lumo::xml::XmlNodeReader& document,
                                    const std::string& path) {
    NecessaryObjects::read_xml(document, path);
    if (num_is_count_())
        num = marking_detail::read_count(num, "num >= 0");
    read_own_xml_(document.find_node(path).get());
}

} // namespace zorva::game::logic
