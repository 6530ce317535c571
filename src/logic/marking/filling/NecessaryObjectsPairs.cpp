/*
 * Builds levels whose task is to find pairs of objects sharing a title, and checks a layout by
 * generating it repeatedly. Generation first tries the drawn titles, then tops up with pairs from
 * an object map until the wanted number is reached or no pair can be added. Places move from the
 * free vector to the used one along the way, and designer objects and fillers follow once the
 * pairs are done. The pair count is read from the task list, so pairs have to be recorded there as
 * they are added.
 */
#include "logic/marking/NecessaryObjectsPairs.h"

#include "logic/game/game/level_complete_ability.h"
#include "logic/game/random_subset.h"
#include "logic/marking/filling/NecessaryObjectsTitles_filling.h"
#include "logic/marking/filling/filling_helpers.h"
#include "logic/marking/filling/pair_candidates.h"
#include "logic/marking/listed_values.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objects/placement/Place.h"
#include "logic/tasks/lists/TasksListPairs.h"
#include "lumo/xml/XmlNodeReader.h"
#include "platform/core/codepage.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>

namespace zorva::game::logic {

namespace {

// The filling is random, so one success says little about a layout; check_marking asks for this
// many in a row.
constexpr int k_pairs_check_fillings = 10;

// Every object showing the title, randomable or not, item or not, leaves the map.
void erase_objs_with_title_(const ObjsDataManager& manager, PairObjsMap& objs,
                            const std::string& title_key) {
    for (const std::shared_ptr<ObjData>& obj :
         manager.objs_data_with_title_key(BasicStrDup(title_key), false, false))
        objs.erase(obj->name.str());
}

// A missing task list or one of another type counts as no pairs.
std::size_t pairs_made_(const GeneratedLevelObjs& result) {
    auto list = std::dynamic_pointer_cast<TasksListPairs>(result.task_list);
    return list ? list->pair_titles().size() : 0;
}

} // namespace

void NecessaryObjectsPairs::write_own_(io::OStream& stream) const {
    // The mode is written as a 32-bit integer ahead of the titles; read_own_ expects that width
    // and order.
    stream << static_cast<std::int32_t>(task_mode);
    write_list_(stream, title_keys,
                [](io::OStream& out, const std::string& key) { out.write_string(key); });
}

void NecessaryObjectsPairs::read_own_(io::IStream& stream) {
    std::int32_t mode = 0;
    stream >> mode;
    task_mode = static_cast<SearchPairsTaskMode>(mode);
    read_list_(stream, title_keys,
               [](io::IStream& in, std::string& key) { return in.read_string(key); });
}

bool NecessaryObjectsPairs::is_data_correct(const ObjsDataManager& objs_data_manager) const {
    // The "c" of "c item" is a Latin letter in the designers' text.
    static const std::string k_no_obj =
        win::utf8_to_cp1251("Не найден объект c item = false и title = ");
    for (const std::string& key : title_keys) {
        // Non-item objects count whether randomable or not. The first title without one ends the
        // check, and an empty list of titles passes.
        if (objs_data_manager.objs_data_with_title_key(BasicStrDup(key), false, true).empty()) {
            ZORVA_EXPECT_MSG(false, k_no_obj + key);
            return false;
        }
    }
    return true;
}

void NecessaryObjectsPairs::read_own_xml_(const lumo::xml::Node* node) {
    // Cleared first, so a null node leaves an empty list and not the titles of an earlier read.
    title_keys.clear();
    if (node)
        title_keys = marking_detail::listed_values(*node, "title_key");
}

void NecessaryObjectsPairs::apply_score_groups(const ObjsDataManager& objs_data_manager,
                                               const lumo::xml::XmlNodeReader& document,
                                               const std::string& path,
                                               std::list<Place>& places) const {
    static const std::string k_too_few =
        win::utf8_to_cp1251("На уровне меньше 2 предметов с title_key = ");
    // A document without this path leaves the places unchanged.
    lumo::xml::NodePtr node = document.find_node(path);
    if (!node)
        return;
    marking_detail::for_each_score_group(
        *node, "title_key", [&](const std::string& title_key, std::int32_t score_group) {
            const BasicStrDup title(title_key);
            int given = 0;
            // The whole list is walked for every title, so a place whose object shows several
            // listed titles gets its group set once for each.
            for (Place& place : places) {
                if (!has_presentation_with_title_of(objs_data_manager,
                                                    place.m_obj_creation_data.obj_name, title))
                    continue;
                place.set_score_group(score_group);
                ++given;
            }
            // A pair needs two objects, so a title found on fewer than two places is reported.
            // Groups already set stay set.
            ZORVA_EXPECT_MSG(given >= 2, k_too_few + title_key);
        });
}

bool NecessaryObjectsPairs::check_marking(const ObjsDataManager& manager,
                                          const std::vector<Place>& places) const {
    ProfileScope scope("NecessaryObjectsPairs::check_marking");
    for (int run = 0; run < k_pairs_check_fillings; ++run) {
        GeneratedLevelObjs result;
        // No random filling is asked for, as only pairs matter here. Thinning works on the used
        // places and not on the task list, so the percentage does not change the number compared
        // below.
        generate_objs(result, manager, places, 0.0f, 1.0f);
        // The first filling with a different number of pairs fails the layout; a negative num is
        // compared as 0.
        if (pairs_made_(result) != static_cast<std::size_t>(std::max(num, 0)))
            return false;
    }
    return true;
}

void NecessaryObjectsPairs::generate_objs(GeneratedLevelObjs& result,
                                          const ObjsDataManager& manager,
                                          const std::vector<Place>& places,
                                          float random_filling_percentage,
                                          float not_everpresent_objects_percentage) const {
    ProfileScope scope("NecessaryObjectsPairs::generate_objs");
    static const std::string k_not_added = "Could not add pair with title_key = ";
    static const std::string k_count_differs =
        win::utf8_to_cp1251("В задание не попало задаваемое число предметов");
    // A working copy: places leave it as they are used, while the caller's vector stays as it was.
    std::vector<Place> free = places;
    const std::size_t places_total = free.size();
    // Every listed title is drawn (in mode num, half the places make pairs), whatever num says,
    // so a tester can play a level through.
    const bool complete_ability = check_level_complete_ability();
    const auto count = static_cast<std::size_t>(std::max(num, 0));
    // Stays 0 in a mode other than the two below, and then no pair is made. With 5 titles and num
    // 3, mode titles wants 3, or 5 with the complete ability. With 9 places and that ability, mode
    // num wants 4.
    std::size_t wanted = 0;
    if (task_mode == search_pairs_task_mode_titles)
        wanted = complete_ability ? std::max(count, title_keys.size()) : count;
    else if (task_mode == search_pairs_task_mode_num)
        wanted = complete_ability ? places_total / 2 : count;
    const std::vector<std::string> chosen = random_subset(title_keys, wanted);

    result.objs.clear();
    auto task_list = std::make_shared<TasksListPairs>(task_mode);
    task_list->set_output_group_size(static_cast<std::uint32_t>(std::max(output_group, 0)));
    result.task_list = task_list;
    std::vector<Place> used;
    used.reserve(places_total);
    PairObjsMap objs = create_objs_data(manager);
    const bool by_titles = task_mode == search_pairs_task_mode_titles;

    if (by_titles) {
        // A title that cannot be placed is reported and skipped; the loop after this one tries to
        // make up the number from other objects.
        for (const std::string& title : chosen) {
            if (free.empty())
                break;
            const AddPairResult added = add_pair(manager, title, free, used, *task_list);
            // Takes the title's objects out of the map, so neither the top-up nor the fillers add
            // another object showing it.
            if (added.added)
                erase_objs_with_title_(manager, objs, added.title_key);
            else
                ZORVA_EXPECT_MSG(false, k_not_added + title);
        }
    }
    // In mode titles this replaces drawn titles that failed and covers a num larger than the list.
    // In mode num it makes all the pairs. A pair needs two places, and the first failed attempt
    // ends the loop.
    while (free.size() >= 2 && task_list->pair_titles().size() < wanted) {
        const AddPairResult added = add_pair(manager, objs, free, used, *task_list);
        if (!added.added)
            break;
        // In mode num the title's objects are not removed here, since the goal there is a number
        // of pairs and not distinct titles.
        if (by_titles)
            erase_objs_with_title_(manager, objs, added.title_key);
    }
    // Comes after the pairs, so designer places still free at this point are handled before the
    // random filling.
    take_designer_places(free, used, objs);
    if (!objs.empty()) {
        // Only what any filling may lay down: an item as a filler could be taken and recorded
        // by the campaign.
        std::vector<std::shared_ptr<ObjData>> fillers = create_vector_objs_data(objs);
        std::erase_if(fillers, [](const std::shared_ptr<ObjData>& obj) {
            return !obj || !obj->randomable || obj->item;
        });
        fill_at_random(manager, std::move(fillers), free, used, places_total,
                       random_filling_percentage);
    }
    // With the complete ability `wanted` is an upper aim that the places may not allow, so a
    // smaller number is not reported.
    ZORVA_EXPECT_MSG(complete_ability || task_list->pair_titles().size() == wanted,
                     k_count_differs);
    thin_not_everpresent(used, not_everpresent_objects_percentage);
    append_creation_data(used, result);
}

} // namespace zorva::game::logic
