/*
 * Fills a level for the play that shows pictures of the objects to find. Generation first places
 * the drawn presentation ids, then the objects the marking already put on places, then random
 * objects until the task has enough pictures, and last random objects outside the task. Each phase
 * uses up the free places and pool objects left by the one before. A flag per creation record
 * tells task objects from the rest, so the final thinning can spare them. The marking check
 * follows the same idea without creating anything.
 */
#include "logic/marking/NecessaryObjectsImages.h"

#include "logic/game/game/level_complete_ability.h"
#include "logic/game/random_subset.h"
#include "logic/marking/filling/NecessaryObjectsTitles_filling.h"
#include "logic/marking/filling/filling_helpers.h"
#include "logic/marking/listed_values.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objects/placement/Place.h"
#include "logic/tasks/lists/TasksListImages.h"
#include "lumo/xml/XmlNodeReader.h"
#include "platform/core/codepage.h"
#include "platform/crt/stdlib.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>

namespace zorva::game::logic {

namespace {

// The creation records of one by-image filling, each with whether it is in the task.
class ImagesFilling {
public:
    // The result must hold no records yet, since the flags start empty and are matched to the
    // records by position.
    explicit ImagesFilling(GeneratedLevelObjs& result) : m_result(result) {}

    // The object on the place's first position; false when the place has none.
    bool add(const Place& place, const BasicStrDup& obj_name, bool in_task) {
        std::optional<ObjCreationData> data = creation_data_for_position(place, obj_name, 0);
        if (!data)
            return false;
        m_result.objs.push_back(std::move(*data));
        m_in_task.push_back(in_task);
        return true;
    }
    // A record the random creation has just appended.
    void added(bool in_task) { m_in_task.push_back(in_task); }

    // Removes (100 - p) percent of the records that are not everpresent (their objects may be
    // taken), drawn among those outside the task; the task's never go.
    void thin(const ObjsDataManager& manager, float percentage) {
        // The removal works by index, so the records are copied out and written back at the end.
        // The flags are not thinned with them, which makes this the last step of a filling.
        std::vector<ObjCreationData> objs(m_result.objs.begin(), m_result.objs.end());
        std::vector<bool> everpresents;
        everpresents.reserve(objs.size());
        for (const ObjCreationData& data : objs)
            everpresents.push_back(!has_takeable_presentation_of(manager, data.obj_name));
        const bool consistent =
            objs.size() == everpresents.size() && objs.size() == m_in_task.size();
        ZORVA_EXPECT_MSG(consistent,
                         "objs_num == everpresents.size() && objs_num == in_task.size()");
        // Without one flag per record a task object could be taken for a spare one, so nothing is
        // removed.
        if (!consistent)
            return;
        std::size_t count = 0;
        std::vector<std::int32_t> candidates;
        for (std::size_t i = 0; i < objs.size(); ++i) {
            if (everpresents[i])
                continue;
            // The task's records count towards the total though they cannot be drawn.
            ++count;
            if (!m_in_task[i])
                candidates.push_back(static_cast<std::int32_t>(i));
        }
        // With 10 takeable records, 4 of them in the task, and 70 percent, (100 - 70) * 10 / 100 =
        // 3 records go, drawn from the other 6. At 100 percent none goes.
        const std::size_t remove = clamped_count(
            (100.0 - static_cast<double>(percentage)) * static_cast<double>(count) / 100.0, count);
        std::vector<std::int32_t> removed = random_subset(std::move(candidates), remove);
        std::sort(removed.begin(), removed.end());
        // Going from the highest index down keeps the pending indexes valid, since each erase
        // moves the last record into the gap. Erasing 1 before 5 in a list of six would move
        // record 5 to position 1 and leave index 5 past the end.
        for (auto it = removed.rbegin(); it != removed.rend(); ++it)
            erase_swap_last(objs, static_cast<std::size_t>(*it));
        m_result.objs.assign(objs.begin(), objs.end());
    }

private:
    GeneratedLevelObjs& m_result;
    std::vector<bool> m_in_task; // one per record of the result
};

// The task's picture of the id as the place's first position shows it.
ImageRepresentation picture_(const BasicStrDup& id, const Place& place) {
    // The place needs at least one position; the filling asks for a picture only after a record
    // was made for the object.
    const ShapeQuad& params = place.m_obj_creation_data.first_position().m_drawing_params;
    return ImageRepresentation{id, params.m_angle, params.m_reflected_ver, params.m_reflected_hor};
}

} // namespace

void NecessaryObjectsImages::write_own_(io::OStream& stream) const {
    // The type goes before the ids, and read_own_ relies on that order.
    stream << static_cast<std::int32_t>(image_type);
    write_list_(stream, presentation_ids,
                [](io::OStream& out, const BasicStrDup& id) { out.write_string(id.str()); });
}

void NecessaryObjectsImages::read_own_(io::IStream& stream) {
    std::int32_t type = 0;
    stream >> type;
    image_type = static_cast<ImageType>(type);
    read_list_(stream, presentation_ids, [](io::IStream& in, BasicStrDup& id) {
        std::string text;
        if (!in.read_string(text))
            return false;
        id = BasicStrDup(text);
        return true;
    });
}

bool NecessaryObjectsImages::is_data_correct(const ObjsDataManager& objs_data_manager) const {
    // The "c" of "c item" is a Latin letter in the designers' text.
    static const std::string k_no_obj =
        win::utf8_to_cp1251("Не найден объект c item = false и presentation_name = ");
    // The first id without a suitable object ends the check, so one call reports one id at most.
    // An empty list is correct.
    for (const BasicStrDup& id : presentation_ids) {
        if (objs_data_manager.objs_data_with_presentation(id, false, true).empty()) {
            ZORVA_EXPECT_MSG(false, k_no_obj + id.str());
            return false;
        }
    }
    return true;
}

void NecessaryObjectsImages::read_own_xml_(const lumo::xml::Node* node) {
    // Clearing first keeps a second reading from adding to the old ids; a null node leaves the
    // list empty.
    presentation_ids.clear();
    if (node)
        for (const std::string& id : marking_detail::listed_values(*node, "presentation_name"))
            presentation_ids.emplace_back(id);
}

void NecessaryObjectsImages::apply_score_groups(const ObjsDataManager& objs_data_manager,
                                                const lumo::xml::XmlNodeReader& document,
                                                const std::string& path,
                                                std::list<Place>& places) const {
    lumo::xml::NodePtr node = document.find_node(path);
    if (!node)
        return;
    marking_detail::for_each_score_group(
        *node, "presentation_name", [&](const std::string& id_text, std::int32_t score_group) {
            const BasicStrDup id(id_text);
            for (Place& place : places) {
                const BasicStrDup& name = place.m_obj_creation_data.obj_name;
                if (!objs_data_manager.exist(name)) {
                    ZORVA_EXPECT_MSG(false, "objs_data_manager.exist(" + name.str() + ")");
                    continue;
                }
                if (has_presentation_of(objs_data_manager, name, id)) {
                    place.set_score_group(score_group);
                    // This leaves the lambda only: the id is done with the first matching place,
                    // and the next id follows. The report below is reached when no place matched.
                    return;
                }
            }
            ZORVA_EXPECT_MSG(false, "Could not find place with presentation_name = " + id_text);
        });
}

bool NecessaryObjectsImages::check_marking(const ObjsDataManager& manager,
                                           const std::vector<Place>& places) const {
    std::vector<BasicStrDup> ids = presentation_ids;
    std::vector<Place> free;
    ObjsPool pool = all_objs_pool(manager, true);
    for (const Place& place : places) {
        const BasicStrDup& name = place.m_obj_creation_data.obj_name;
        if (name.empty()) {
            free.push_back(place);
            continue;
        }
        // A placed object settles one listed id, the first it has a presentation for. That id is
        // then gone, so a second object with the same presentation settles nothing unless the id
        // is listed twice.
        auto id = std::find_if(ids.begin(), ids.end(), [&](const BasicStrDup& candidate) {
            return has_presentation_of(manager, name, candidate);
        });
        if (id == ids.end()) {
            pool.erase(name.str());
            continue;
        }
        // The id is still needed here, so it leaves the list only afterwards. All pool objects
        // with this presentation go, not just the placed one.
        erase_pool_objs_with_presentation(manager, pool, *id);
        ids.erase(id);
    }
    std::vector<ObjsList> elements;
    elements.reserve(ids.size());
    for (const BasicStrDup& id : ids)
        elements.push_back(manager.objs_data_with_presentation(id, true, true));
    // Counted from the full id list, not from the ids still to place: with num 8, 5 ids and 2 of
    // them standing, 3 elements and 3 extra objects must fit. The signed 64-bit type lets the
    // difference go below zero, which then counts as none.
    const std::int64_t extra =
        std::int64_t{num} - static_cast<std::int64_t>(presentation_ids.size());
    return ElementsMatcher().can_place(manager, elements, pool_objs_data(pool),
                                       extra < 1 ? 0u : static_cast<std::uint32_t>(extra), free);
}

void NecessaryObjectsImages::generate_objs(GeneratedLevelObjs& result,
                                           const ObjsDataManager& manager,
                                           const std::vector<Place>& places,
                                           float random_filling_percentage,
                                           float not_everpresent_objects_percentage) const {
    std::vector<Place> free = places;
    const std::size_t places_total = free.size();
    // Every id is drawn, whatever num says, so a tester can play a level through.
    const std::size_t wanted = check_level_complete_ability()
                                   ? presentation_ids.size()
                                   : static_cast<std::size_t>(std::max(num, 0));
    const std::vector<BasicStrDup> chosen = random_subset(presentation_ids, wanted);
    result.objs.clear();
    auto task_list = std::make_shared<TasksListImages>();
    task_list->set_output_group_size(static_cast<std::uint32_t>(std::max(output_group, 0)));
    // The result shares the list from here on, so pictures added later show up in it.
    result.task_list = task_list;
    ObjsPool pool = all_objs_pool(manager, false);
    ImagesFilling filling(result);

    // Local to the call: fillings may run on several threads.
    std::vector<std::size_t> candidates;
    // An object already standing with the presentation is preferred, drawn at random if there are
    // several; only without one is a place and object chosen for the id. An id that finds neither
    // is skipped, and the top-up below may make up for it.
    for (const BasicStrDup& id : chosen) {
        if (free.empty())
            break;
        candidates.clear();
        for (std::size_t i = 0; i < free.size(); ++i) {
            const BasicStrDup& name = free[i].m_obj_creation_data.obj_name;
            if (!name.empty() && has_presentation_of(manager, name, id))
                candidates.push_back(i);
        }
        std::size_t place_index = 0;
        BasicStrDup obj_name;
        if (!candidates.empty()) {
            place_index = candidates[static_cast<std::size_t>(win::rand()) % candidates.size()];
            obj_name = free[place_index].m_obj_creation_data.obj_name;
        } else {
            const PlaceChoice choice = choose_place_and_obj_by_presentation(manager, free, id);
            if (!choice.found)
                continue;
            place_index = static_cast<std::size_t>(choice.place_index);
            obj_name = BasicStrDup(choice.obj_name);
        }
        // The picture is added only with a record, so the player is not asked for an object that
        // was not created. It reads the place, which therefore leaves the free list last.
        if (filling.add(free[place_index], obj_name, true))
            task_list->add_image(picture_(id, free[place_index]));
        erase_pool_objs_with_presentation(manager, pool, id);
        erase_place_swap_last(free, place_index);
    }
    // Objects of the marking that no drawn id used still appear, but outside the task. The index
    // stays put after an erase because another place has moved into the slot. Afterwards only
    // empty places are free.
    for (std::size_t i = 0; i < free.size();) {
        const BasicStrDup name = free[i].m_obj_creation_data.obj_name;
        if (name.empty()) {
            ++i;
            continue;
        }
        filling.add(free[i], name, false);
        pool.erase(name.str());
        erase_place_swap_last(free, i);
    }
    ObjsList objs = pool_objs_data(pool);
    // Makes up for ids that found no place and for a num above the number of ids: with 8 wanted
    // and 4 pictures so far, up to 4 are added.
    while (!objs.empty() && !free.empty() && task_list->images().size() < wanted) {
        const std::size_t records = result.objs.size();
        const PlacedObj placed = create_random_obj_in_place(manager, result, objs, free, 1);
        if (!placed.obj_data)
            break;
        const BasicStrDup id = first_presentation_name_of(manager, placed.obj_data->name);
        // The size shows whether a record was appended; flagging without one would shift the flags
        // of all later records.
        if (result.objs.size() != records) {
            filling.added(true);
            task_list->add_image(picture_(id, placed.place));
        }
        // Objects sharing the picture leave the choice, so neither a later task picture nor the
        // random filling repeats it.
        remove_objs_with_presentation(manager, objs, id);
    }
    // Places used so far are the total minus the free ones: 20 places with 12 free count as 8.
    // Objects added here stay outside the task and may be thinned out again.
    while (
        !objs.empty() && !free.empty() &&
        random_share_below(random_filling_percentage, places_total - free.size(), places_total)) {
        const std::size_t records = result.objs.size();
        if (!create_random_obj_in_place(manager, result, objs, free, 1).obj_data)
            break;
        if (result.objs.size() != records)
            filling.added(false);
    }
    filling.thin(manager, not_everpresent_objects_percentage);
}

} // namespace zorva::game::logic
