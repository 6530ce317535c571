/*
 * Saves and restores a group element together with its members, as a binary record and as XML.
 * Binary members are shared references, so reading one group can run the reads of others and can
 * meet a group whose own read is unfinished. A per-thread stack of running reads exposes such
 * members so that they can be dropped. In XML the members are child nodes, each created anew from
 * its node. Both reads leave no null in the member list.
 */
#include "logic/tasks/elements/TaskElementGroupElements.h"

#include "lib/converters/vector_strings.h"
#include "lib/gui_services/node_flags.h"
#include "lib/gui_services/value_texts.h"
#include "logic/game/obj_refs.h"
#include "logic/tasks/element_attributes.h"
#include "lumo/xml/XmlNodeReader.h"
#include "platform/core/codepage.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zorva::game::logic {

namespace {

// Tested in read for the drawer shift; a further field needs a higher number and a test of its own
// there.
constexpr std::uint8_t k_group_elements_version = 1;

// The groups whose records are being read on this thread, outermost first: a member that is one
// of them is a back-reference.
thread_local std::vector<const TaskElementBase*> t_groups_in_read;

// Holds one group on the stack for the length of its read. The destructor pops the entry on every
// way out, an exception included, and copying is deleted because a second destructor would pop an
// outer group's entry.
class GroupInRead {
public:
    explicit GroupInRead(const TaskElementBase* group) { t_groups_in_read.push_back(group); }
    ~GroupInRead() { t_groups_in_read.pop_back(); }
    GroupInRead(const GroupInRead&) = delete;
    GroupInRead& operator=(const GroupInRead&) = delete;
};

// Compares addresses against every enclosing group, not just the innermost: while A reads B, the
// stack is A, B, and a member of B that points to A is found.
bool in_read_(const TaskElementBase* element) {
    return std::find(t_groups_in_read.begin(), t_groups_in_read.end(), element) !=
           t_groups_in_read.end();
}

// The fallback is text, not a vector, so an absent attribute passes through the same parser as a
// given one.
lib::Vector2F vector_attribute_(const lumo::xml::Node& node, const char* name,
                                const std::string& absent_text) {
    return lib::vector2f_from_string(lumo::xml::attribute_string_or(node, name, absent_text), true);
}

void set_2f_(lumo::xml::Node& node, const char* name, float value) {
    lumo::xml::set_attribute_narrow(node, name, gui::float_to_string_2f(value));
}

} // namespace

void TaskElementGroupElements::write(io::OStream& stream) const {
    TaskElementBase::write(stream);
    stream << k_group_elements_version;
    stream.write_string(title_skin_path);
    io::write_str_dup(stream, base_obj_data_id);
    write_shared_list(stream, elements);
    // Two floats in the order x, y; read takes them back as one block of 8 bytes, so nothing may
    // come between them.
    stream << items_drawer_shift.x << items_drawer_shift.y;
    stream << hide_base_obj_and_appear_with_task_element;
    const ItemsPlacementByAngle& angle = items_placement_by_angle;
    // Both placements are written whole even when not inited, which keeps the record's layout the
    // same whichever is given. Each has its own version byte.
    stream << std::uint8_t{0} << angle.inited << angle.item_0_angle << angle.items_dangle;
    const ItemsPlacementByY& column = items_placement_by_y;
    stream << std::uint8_t{0} << column.inited << column.item_0_y << column.items_dy
           << column.items_positions_scale.x << column.items_positions_scale.y;
}

void TaskElementGroupElements::read(io::IStream& stream) {
    // Must stand before the member list is read, since nested groups are read inside that call and
    // look for this group on the stack.
    GroupInRead in_read(this);
    TaskElementBase::read(stream);
    std::uint8_t version = 0;
    stream >> version;
    stream.read_string(title_skin_path);
    io::read_str_dup(stream, base_obj_data_id);
    read_shared_list(stream, elements);
    // Runs while this group is still on the stack, so a member that is the group itself is caught
    // as well as one that is an outer group. If A holds B and B names A, B drops A during its own
    // read and A keeps B. Left in, the two shared pointers would keep each other alive for good.
    std::erase_if(elements, [](const std::shared_ptr<TaskElementBase>& element) {
        if (!element) {
            ZORVA_EXPECT_MSG(false, "element");
            return true;
        }
        if (in_read_(element.get())) {
            ZORVA_EXPECT_MSG(false, "element != this");
            return true;
        }
        return false;
    });
    // A version 0 record goes straight on to the flag; reading 8 bytes here would swallow it and
    // part of the angle placement.
    if (version >= 1)
        stream.read_raw8(items_drawer_shift);
    stream >> hide_base_obj_and_appear_with_task_element;
    // Serves for both placements' version bytes in turn; they are stepped over and not tested.
    std::uint8_t placement_version = 0;
    ItemsPlacementByAngle& angle = items_placement_by_angle;
    stream >> placement_version >> angle.inited >> angle.item_0_angle >> angle.items_dangle;
    ItemsPlacementByY& column = items_placement_by_y;
    stream >> placement_version >> column.inited >> column.item_0_y >> column.items_dy;
    stream.read_raw8(column.items_positions_scale);
}

std::string TaskElementGroupElements::dump() const {
    return TaskElementBase::dump() +
           task_element_detail::dump_field("title_skin_path", title_skin_path) +
           task_element_detail::dump_field("base_obj_data_id", base_obj_data_id.str());
}

void TaskElementGroupElements::write_xml(lumo::xml::Node& node) const {
    TaskElementBase::write_xml(node);
    lumo::xml::set_attribute_narrow(node, "title_skin_path", title_skin_path);
    lumo::xml::set_attribute_narrow(node, "base_obj_data_id", base_obj_data_id.str());
    lumo::xml::set_attribute_narrow(node, "items_drawer_shift",
                                    gui::point2f_to_string(items_drawer_shift));
    lumo::xml::set_attribute_narrow(
        node, "hide_base_obj_and_appear_with_task_element",
        gui::bool_to_string(hide_base_obj_and_appear_with_task_element));
    // read_xml takes the presence of these attributes as the sign that the placement is given, so
    // writing them for an unset placement would switch it on at the next load.
    if (items_placement_by_angle.inited) {
        set_2f_(node, "item_0_angle", items_placement_by_angle.item_0_angle);
        set_2f_(node, "items_dangle", items_placement_by_angle.items_dangle);
    }
    if (items_placement_by_y.inited) {
        set_2f_(node, "item_0_y", items_placement_by_y.item_0_y);
        set_2f_(node, "items_dy", items_placement_by_y.items_dy);
        lumo::xml::set_attribute_narrow(
            node, "items_positions_scale",
            gui::point2f_to_string(items_placement_by_y.items_positions_scale));
    }
    // Each member gets a child node of its own, under the name read_xml looks for, and fills it
    // through its own override.
    for (const std::shared_ptr<TaskElementBase>& element : elements)
        if (element)
            element->write_xml(*lumo::xml::add_child(node, "task_element"));
}

void TaskElementGroupElements::read_xml(const lumo::xml::Node& node) {
    TaskElementBase::read_xml(node);
    title_skin_path = lumo::xml::attribute_string_or(node, "title_skin_path", "");
    base_obj_data_id = BasicStrDup(lumo::xml::attribute_string_or(node, "base_obj_data_id", ""));
    // An absent shift is set to the default vector, by way of its text, so no earlier shift
    // survives.
    items_drawer_shift = vector_attribute_(node, "items_drawer_shift",
                                           gui::point2f_to_string(math::Vector2<float>()));
    hide_base_obj_and_appear_with_task_element =
        gui::bool_attribute_or(node, "hide_base_obj_and_appear_with_task_element", false);

    ItemsPlacementByAngle& angle = items_placement_by_angle;
    // Both attributes are needed: a node with only the first angle leaves the placement off and
    // its two floats as they were.
    angle.inited =
        lumo::xml::attribute(node, "item_0_angle") && lumo::xml::attribute(node, "items_dangle");
    if (angle.inited) {
        angle.item_0_angle = float_attribute_or(node, "item_0_angle", 0.0f, true);
        angle.items_dangle = float_attribute_or(node, "items_dangle", 0.0f, true);
    }
    ItemsPlacementByY& column = items_placement_by_y;
    column.inited =
        lumo::xml::attribute(node, "item_0_y") && lumo::xml::attribute(node, "items_dy");
    if (column.inited) {
        column.item_0_y = float_attribute_or(node, "item_0_y", 0.0f, true);
        column.items_dy = float_attribute_or(node, "items_dy", 0.0f, true);
        column.items_positions_scale = vector_attribute_(node, "items_positions_scale", "");
    }
    // Fires when both placements are given and when neither is, as true ^ true and false ^ false
    // are both 0. Loading goes on with what was read.
    ZORVA_EXPECT(items_placement_by_angle.inited ^ items_placement_by_y.inited);

    // Static, so the conversion to code page 1251 runs once, on the first read.
    static const std::string k_nested_head = win::utf8_to_cp1251("У элемента задания (");
    static const std::string k_nested_tail =
        win::utf8_to_cp1251(") один из элементов task_element_group_elements");
    // A repeated read replaces the members instead of adding to them.
    elements.clear();
    for (const lumo::xml::NodePtr& child : node.children) {
        if (!child || child->name != "task_element")
            continue;
        // Builds the member from its child node; a null result is reported and skipped to keep
        // nulls out of the list.
        std::shared_ptr<TaskElementBase> element = create_task_element_from_xml(*child);
        if (!element) {
            ZORVA_EXPECT_MSG(false, "element");
            continue;
        }
        // The dump in the message is that of this outer group, whose title and base object are
        // already read by now, not that of the nested one.
        if (element->type == k_group_elements)
            ZORVA_EXPECT_MSG(false, k_nested_head + dump() + k_nested_tail);
        elements.push_back(std::move(element));
    }
    ZORVA_EXPECT(!elements.empty());
}

} // namespace zorva::game::logic
