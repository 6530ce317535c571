/*
 * Saves and restores the list of object pairs to place, as a binary record and as XML. The record
 * holds a count followed by the pairs, each with its own version byte, while XML has one "item"
 * child per pair. Both reads clear the old list first and add a pair only once both its names are
 * there.
 */
#include "logic/tasks/elements/TaskElementPlaceObjects.h"

#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <cstdint>

namespace zorva::game::logic {

namespace {

// Room reserved before the items arrive; a damaged count claims no more.
constexpr std::int32_t k_items_reserve_limit = 64;

} // namespace

void TaskElementPlaceObjects::write(io::OStream& stream) const {
    TaskElementBase::write(stream);
    stream << std::uint8_t{0} << static_cast<std::int32_t>(items.size());
    for (const Item& item : items) {
        stream << std::uint8_t{0};
        io::write_str_dup(stream, item.obj_appear_data_id);
        io::write_str_dup(stream, item.obj_moving_data_id);
    }
}

void TaskElementPlaceObjects::read(io::IStream& stream) {
    TaskElementBase::read(stream);
    std::uint8_t version = 0;
    stream >> version;
    // Cleared before the count is read, so a failed count leaves an empty list and not the old
    // one.
    items.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    // A count of 5 reserves 5 places and a count of 1000 only 64; beyond that the vector grows as
    // items arrive.
    items.reserve(static_cast<std::size_t>(std::min(count, k_items_reserve_limit)));
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t item_version = 0;
        Item item;
        stream >> item_version;
        io::read_str_dup(stream, item.obj_appear_data_id);
        // Tested before the push, so an item that fails here stays out of the list. The return
        // also keeps a large damaged count from running the loop on after the data fails.
        if (!io::read_str_dup(stream, item.obj_moving_data_id))
            return;
        items.push_back(item);
    }
}

void TaskElementPlaceObjects::write_xml(lumo::xml::Node& node) const {
    TaskElementBase::write_xml(node);
    for (const Item& item : items) {
        lumo::xml::NodePtr child = lumo::xml::add_child(node, "item");
        lumo::xml::set_attribute_narrow(*child, "obj_appear", item.obj_appear_data_id.str());
        lumo::xml::set_attribute_narrow(*child, "obj_moving", item.obj_moving_data_id.str());
    }
}

void TaskElementPlaceObjects::read_xml(const lumo::xml::Node& node) {
    TaskElementBase::read_xml(node);
    items.clear();
    for (const lumo::xml::NodePtr& child : node.children) {
        if (!child || child->name != "item")
            continue;
        // Pointers tell a missing attribute from an empty one: an empty name passes the test
        // below.
        const std::wstring* obj_appear = lumo::xml::find_attribute(*child, "obj_appear");
        const std::wstring* obj_moving = lumo::xml::find_attribute(*child, "obj_moving");
        if (!(obj_appear && obj_moving)) {
            ZORVA_EXPECT_MSG(false, "obj_appear && obj_moving");
            continue;
        }
        items.push_back({BasicStrDup(to_narrow_string(*obj_appear)),
                         BasicStrDup(to_narrow_string(*obj_moving))});
    }
    // An empty list is reported, but the element stays loaded.
    ZORVA_EXPECT(!items.empty());
}

} // namespace zorva::game::logic
