/*
 * Plays a task list through a TaskElementsChooser wave by wave, and in each wave shares out the
 * places among the elements that are open together. For each wave it gathers the place variants of
 * every open element, lets the elements claim their first free variant in turn, and then selects
 * the whole wave so that the next one opens. Problems go out through the expectation macros and
 * the loop carries on, so one run can report several. After the last wave, the number of listed
 * elements that were selected shows whether some never became available.
 */
#include "logic/marking/filling/check_task_elements_availability_conditions.h"

#include "logic/marking/filling/PlacesManager.h"
#include "logic/marking/filling/TaskElementsChooser.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "platform/core/codepage.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>

namespace zorva::game::logic {

namespace {

// The report of an element every variant of which needs a place another element of the wave
// already claims.
std::string conflict_report_(const PlacesManager& places_manager,
                             const TaskElementsChooser::Elements& elements_avail,
                             const std::vector<int>& places_using, const TaskElementBase& element,
                             const std::vector<PlacesSelection>& variants) {
    // The texts are converted to code page 1251 once, on the first report, and reused by later
    // ones.
    static const std::string k_head = win::utf8_to_cp1251("Проверка элементов задания\n");
    static const std::string k_element = win::utf8_to_cp1251("Элемент задания (");
    static const std::string k_conflicts =
        win::utf8_to_cp1251(") конфликтует с другими элементами задания по поводу объектов\n");
    static const std::string k_variant =
        win::utf8_to_cp1251("Для одного из вариантов выбора объектов:");
    static const std::string k_place = win::utf8_to_cp1251("\n\tточка (place_id = ");
    static const std::string k_taken = win::utf8_to_cp1251(") уже выбрана для элемента задания (");
    std::string report = k_head + k_element + element.dump() + k_conflicts;
    for (const PlacesSelection& variant : variants) {
        report += k_variant;
        for (std::size_t index : variant.exclusive_places) {
            if (index >= places_using.size()) {
                ZORVA_EXPECT_MSG(false, "place_index < places_using.size()");
                continue;
            }
            const int claimant = places_using[index];
            // A negative entry means nobody claimed the place, so it is no part of the conflict;
            // only the claimed places of a variant are listed.
            if (claimant < 0)
                continue;
            // The claimant is an index into the wave's element list, so places_using and
            // elements_avail must come from the same wave.
            if (!(index < places_manager.size() &&
                  static_cast<std::size_t>(claimant) < elements_avail.size())) {
                ZORVA_EXPECT_MSG(false, "place_index < places_manager.size() && "
                                        "(UInt)places_using[place_index] < elements_avail.size()");
                continue;
            }
            const Place& place = places_manager.place(index);
            report += k_place + place_id_text(place.m_id) +
                      " place_obj_data_id = " + place.m_obj_creation_data.obj_name.str() + k_taken +
                      elements_avail[static_cast<std::size_t>(claimant)]->dump() + ")";
        }
        report += "\n";
    }
    return report;
}

} // namespace

void check_task_elements_availability_conditions(
    const ObjsDataManager& manager, const std::vector<Place>& places,
    const std::vector<std::shared_ptr<TaskElementBase>>& task_elements) {
    ProfileScope scope("check_task_elements_availability_conditions()");
    static const std::string k_no_objects = win::utf8_to_cp1251(
        "Проверка элементов задания\nНе найдены свободные объекты для task_element: ");
    static const std::string k_no_objects_tail = win::utf8_to_cp1251(
        "\nпосле того как были выбраны объекты для всех возможных предшествующих элементов "
        "задания");
    static const std::string k_dependencies = win::utf8_to_cp1251(
        "Ошибка в зависимостях появления элементов задания\nВозможно есть невыполнимое условие "
        "(отсутствует элемент с некоторым id, на который ссылается другой элемент) или "
        "циклическая зависимость");
    // With the limit set to the size of the list, the limit itself never holds back a listed
    // element; only its conditions can.
    TaskElementsChooser chooser(task_elements, static_cast<std::int32_t>(task_elements.size()));
    const PlacesManager places_manager(places);
    for (;;) {
        // Taken as a copy, because the chooser's own list is valid only until its next call, while
        // the indices stored in places_using refer to this wave to its end.
        const TaskElementsChooser::Elements elements_avail = chooser.available_elements();
        if (elements_avail.empty())
            break;
        std::vector<std::vector<PlacesSelection>> places_selections;
        places_selections.reserve(elements_avail.size());
        for (const std::shared_ptr<TaskElementBase>& element : elements_avail) {
            if (!element) {
                ZORVA_EXPECT_MSG(false, "*task_element_it");
                continue;
            }
            places_selections.push_back(
                task_element_selections(manager, places_manager, *element, nullptr));
        }
        // Element i and selection i belong together only if no null element was skipped above. A
        // single skip shifts the later ones, so the sharing out is left out for that wave.
        if (places_selections.size() == elements_avail.size()) {
            // Holds, per place, the index of the claiming element in this wave, or -1. It starts
            // afresh with every wave: elements of different waves may use the same place.
            std::vector<int> places_using(places_manager.size(), -1);
            for (std::size_t i = 0; i < elements_avail.size(); ++i) {
                const std::vector<PlacesSelection>& variants = places_selections[i];
                if (variants.empty()) {
                    ZORVA_EXPECT_MSG(false,
                                     k_no_objects + elements_avail[i]->dump() + k_no_objects_tail);
                    continue;
                }
                // A variant is free when none of its exclusive places is claimed; one without
                // exclusive places is free at once. If element 0 has claimed place 3 and element 1
                // offers {3} and {5}, element 1 gets {5}.
                const auto free_variant =
                    std::find_if(variants.begin(), variants.end(), [&](const PlacesSelection& v) {
                        return std::none_of(v.exclusive_places.begin(), v.exclusive_places.end(),
                                            [&](std::size_t index) {
                                                return index < places_using.size() &&
                                                       places_using[index] >= 0;
                                            });
                    });
                if (free_variant == variants.end()) {
                    ZORVA_EXPECT_MSG(false,
                                     conflict_report_(places_manager, elements_avail, places_using,
                                                      *elements_avail[i], variants));
                    continue;
                }
                // Claims are made in list order and stay for the wave, so later elements choose
                // around them.
                for (std::size_t index : free_variant->exclusive_places)
                    if (index < places_using.size())
                        places_using[index] = static_cast<int>(i);
            }
        } else {
            ZORVA_EXPECT_MSG(false, "elements_avail.size() == places_selections.size()");
        }
        // The wave is selected even after a report. This opens the elements that depend on it, and
        // without it the same list would come back and the loop would not end.
        chooser.select_all_available();
    }
    const TaskElementsChooser::Selection selection = chooser.selection();
    // Only listed elements are counted, since members of groups enter the selection with the flag
    // false. With five listed elements of which two wait for each other, the loop ends at a count
    // of 3 and the dependency message is reported.
    ZORVA_EXPECT_MSG(selection.from_task_list.count(true) == task_elements.size(), k_dependencies);
}

} // namespace zorva::game::logic
