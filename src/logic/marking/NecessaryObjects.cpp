/*
 * Moves the two values shared by the filling kinds to and from a binary stream and the attributes
 * of an XML node, and gives the kinds access to the game's object data. Each form's writer and
 * reader must change together: the stream relies on field order, the XML on attribute names.
 */
#include "logic/marking/NecessaryObjects.h"

#include "logic/marking/attribute_numbers.h"

#include "logic/game/game/Game.h"
#include "logic/objects/records/ObjCreationData.h"
#include "logic/tasks/lists/TaskList.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

namespace {

using marking_detail::decimal_attribute;

constexpr std::uint8_t k_necessary_objects_version = 0;

} // namespace

void NecessaryObjects::write(io::OStream& stream) const {
    // A kind's own fields follow directly, so a field added here shifts everything read after it.
    stream << k_necessary_objects_version << num << output_group;
}

void NecessaryObjects::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version >> num >> output_group;
}

void NecessaryObjects::write_xml(lumo::xml::XmlNodeReader& document,
                                 const std::string& path) const {
    lumo::xml::NodePtr node = document.find_or_add_node(path);
    lumo::xml::set_attribute_narrow(*node, "num", std::to_string(num));
    lumo::xml::set_attribute_narrow(*node, "output_group", std::to_string(output_group));
}

void NecessaryObjects::read_xml(const lumo::xml::XmlNodeReader& document, const std::string& path) {
    lumo::xml::NodePtr node = document.find_node(path);
    ZORVA_EXPECT(node);
    if (!node)
        return;
    const std::wstring* num_text = lumo::xml::find_attribute(*node, "num");
    const std::wstring* output_group_text = lumo::xml::find_attribute(*node, "output_group");
    ZORVA_EXPECT_MSG(num_text && output_group_text, "num && output_group");
    // Both texts are checked before either is converted, so a node holding only num="5" cannot
    // pair a new num with an old output_group.
    if (!num_text || !output_group_text)
        return;
    num = decimal_attribute(*num_text);
    output_group = decimal_attribute(*output_group_text);
}

const ObjsDataManager* NecessaryObjects::game_objs_data(const Game& game) {
    const std::shared_ptr<ObjsDataManager>& manager = game.objs_data_manager();
    ZORVA_EXPECT(manager);
    // The raw pointer shares no ownership, so it must not outlive the game's manager.
    return manager.get();
}

// Not pure, so a kind without score groups need not override it.
void NecessaryObjects::apply_score_groups(const ObjsDataManager&, const lumo::xml::XmlNodeReader&,
                                          const std::string&, std::list<Place>&) const {}

} // namespace zorva::game::logic
