/*
 * Stores, loads and checks a list of task elements and hands score groups to the places that show
 * their titles. Elements arrive from a binary record or from a level description, and both ways
 * end in the same shared list, which the data check then walks against the object data. The
 * description also yields dialog and message reactions, which neither writer here puts out. Both
 * the record and the XML forms run the base class first, so its values precede the elements.
 */
#include "logic/marking/NecessaryObjectsTitles.h"

#include "logic/game/obj_refs.h"
#include "logic/game/task_elements/title_elements_from_keys.h"
#include "logic/marking/attribute_numbers.h"
#include "logic/marking/listed_values.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/placement/Place.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "lumo/xml/XmlNodeReader.h"
#include "platform/core/codepage.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>

namespace zorva::game::logic {

namespace {

// Must stay different from 0, which read takes as the sign of the old layout of plain title keys.
constexpr std::uint8_t k_titles_version = 1;

using marking_detail::decimal_attribute;
using marking_detail::listed_values;

// The element's type, or k_task_element_types_num when a damaged record gave a by-title or
// compound-complete type to an element of another kind.
task_element_type checked_type_(const TaskElementBase& element) {
    // The static_casts in is_data_correct rest on this test, since the type field alone does not
    // prove the element's class. A type other than these two passes through unchanged.
    if (element.type == k_obj_by_title && !dynamic_cast<const TaskElementObjByTitle*>(&element))
        return k_task_element_types_num;
    if (element.type == k_compound_complete &&
        !dynamic_cast<const TaskElementCompoundComplete*>(&element))
        return k_task_element_types_num;
    return element.type;
}

} // namespace

void NecessaryObjectsTitles::write(io::OStream& stream) const {
    NecessaryObjects::write(stream);
    stream << k_titles_version;
    write_shared_list(stream, task_elements);
}

void NecessaryObjectsTitles::read(io::IStream& stream) {
    NecessaryObjects::read(stream);
    std::uint8_t version = 0;
    stream >> version;
    // Only 0 selects the old layout; every other version value is read as a list of elements.
    if (version == 0) {
        std::vector<std::string> keys;
        io::read_string_vector(stream, keys);
        // Each key becomes an element and is appended in the order of the returned list, whose
        // pointers are moved out because nothing else uses it.
        for (std::shared_ptr<TaskElementBase>& element : title_elements_from_keys(keys))
            task_elements.push_back(std::move(element));
        return;
    }
    // A damaged record naming no element fails the stream.
    read_shared_list(stream, task_elements);
}

bool NecessaryObjectsTitles::is_data_correct(const ObjsDataManager& objs_data_manager) const {
    ProfileScope scope("NecessaryObjectsTitles::is_data_correct");
    // The "c" of "c item" is a Latin letter in the designers' text.
    static const std::string k_no_obj =
        win::utf8_to_cp1251("Не найден объект c item = false и title_key = ");
    // The walk ends at the first element that fails, so later ones go unchecked in that call. An
    // empty list is correct.
    for (const std::shared_ptr<TaskElementBase>& element : task_elements) {
        switch (checked_type_(*element)) {
        case k_obj_by_title: {
            const std::string& key = static_cast<const TaskElementObjByTitle&>(*element).title_key;
            if (objs_data_manager.objs_data_with_title_key(BasicStrDup(key), false, true).empty()) {
                ZORVA_EXPECT_MSG(false, k_no_obj + key);
                return false;
            }
            break;
        }
        case k_compound_complete: {
            const BasicStrDup& id =
                static_cast<const TaskElementCompoundComplete&>(*element).presentation_data_id;
            // Existence is asked first because the lookup below is dereferenced without a null
            // test.
            if (!objs_data_manager.presentation_exists(id)) {
                ZORVA_EXPECT_MSG(false,
                                 "objs_data_manager.presentation_exists(presentation_data_id)");
                return false;
            }
            if (objs_data_manager.presentation_data(id)->compound_out_data.parts.empty()) {
                ZORVA_EXPECT_MSG(false, "presentation_data->compound_out_data.parts.empty()");
                return false;
            }
            break;
        }
        // These types are known but have no check here, so they pass whatever the object data
        // holds.
        case k_obj_by_image:
        case k_objs_by_keys:
        case k_place_objects:
        case k_group_elements:
        case k_change_obj_state:
            break;
        // Also reached by the k_task_element_types_num that checked_type_ gives for a mismatched
        // element. It is reported, yet the walk goes on and the data can still be found correct.
        default:
            ZORVA_EXPECT_MSG(false, "Wrong task_element.type");
            break;
        }
    }
    return true;
}

void NecessaryObjectsTitles::write_xml(lumo::xml::XmlNodeReader& document,
                                       const std::string& path) const {
    NecessaryObjects::write_xml(document, path);
    lumo::xml::NodePtr parent = document.find_or_add_node(path);
    ZORVA_EXPECT(parent);
    if (!parent)
        return;
    // By-title elements are written as "task_element" children too, not as title keys: two listed
    // keys and one "task_element" in the description come out as three children, in list order.
    for (const std::shared_ptr<TaskElementBase>& element : task_elements)
        element->write_xml(*lumo::xml::add_child(*parent, "task_element"));
}

void NecessaryObjectsTitles::read_xml(const lumo::xml::XmlNodeReader& document,
                                      const std::string& path) {
    NecessaryObjects::read_xml(document, path);
    // Cleared before the node is looked up, so a description without the node leaves all three
    // lists empty instead of keeping those of an earlier read.
    task_elements.clear();
    m_dialogs.clear();
    m_messages.clear();
    if (lumo::xml::NodePtr node = document.find_node(path)) {
        // This assignment replaces the whole list, so it has to come before the loop that appends
        // the "task_element" children.
        task_elements = title_elements_from_keys(listed_values(*node, "title_key"));
        for (const lumo::xml::NodePtr& child : node->children) {
            if (child->name != "task_element")
                continue;
            std::shared_ptr<TaskElementBase> element = create_task_element_from_xml(*child);
            ZORVA_EXPECT_MSG(element, "task_element");
            if (element)
                task_elements.push_back(std::move(element));
        }
        // Dialogs and messages are gathered in separate passes into separate lists: each list
        // keeps document order, but the order between a dialog and a message is not kept.
        for (const lumo::xml::NodePtr& child : node->children) {
            if (child->name != "dialog")
                continue;
            // The entry is added first and read in place, which is why a failed read still leaves
            // it in the list.
            if (!m_dialogs.emplace_back().read_xml(*child))
                ZORVA_EXPECT_MSG(false,
                                 win::utf8_to_cp1251("Неправильно задан GameReactionDialogData"));
        }
        for (const lumo::xml::NodePtr& child : node->children) {
            if (child->name != "message")
                continue;
            if (!m_messages.emplace_back().read_xml(*child))
                ZORVA_EXPECT_MSG(false, "loaded");
        }
    }
    // Has to follow the loops above, since it counts what they kept. With num -1, two title keys
    // and three "task_element" children of which one gives no element, num becomes 2 + 2 = 4.
    // Other values stay as the base read them.
    if (num == -1)
        num = static_cast<std::int32_t>(task_elements.size());
}

void NecessaryObjectsTitles::apply_score_groups(const ObjsDataManager& objs_data_manager,
                                                const lumo::xml::XmlNodeReader& document,
                                                const std::string& path,
                                                std::list<Place>& places) const {
    // Static, so the conversion from UTF-8 to cp1251 is done once, on the first call, and not for
    // each title that is missing.
    static const std::string k_head = win::utf8_to_cp1251(
        "При выставлении score_group из level.xml не найдена точка разметки с объектом с "
        "title_key = ");
    static const std::string k_tail = win::utf8_to_cp1251(
        ". Надо по-другому выставлять чтоб он выставился объекту после автогенерации");
    lumo::xml::NodePtr node = document.find_node(path);
    if (!node)
        return;
    marking_detail::for_each_score_group(
        *node, "title_key", [&](const std::string& title_key, std::int32_t score_group) {
            const BasicStrDup title(title_key);
            // The search starts at the front for each title and does not skip places already given
            // a group. If two places show the title, only the first is set, and two "obj" children
            // with one title both reach that same place.
            auto place = std::find_if(places.begin(), places.end(), [&](const Place& candidate) {
                return has_presentation_with_title_of(
                    objs_data_manager, candidate.m_obj_creation_data.obj_name, title);
            });
            if (place == places.end())
                ZORVA_EXPECT_MSG(false, k_head + title_key + k_tail);
            else
                place->set_score_group(score_group);
        });
}

} // namespace zorva::game::logic
