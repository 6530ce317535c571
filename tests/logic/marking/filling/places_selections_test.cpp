// The task-element selections over the places manager, and the compound-complete search.
#include "logic/marking/filling/filling_fixture.h"

#include "logic/marking/filling/CompoundCompletePlaces.h"
#include "logic/marking/filling/PlacesManager.h"
#include "logic/tasks/elements/TaskElementChangeObjState.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"

#include <gtest/gtest.h>

namespace zorva::game::logic {

// Writes a place's free flag straight into the manager's own flag set, so a test can make a place
// count as taken without applying a selection first.
struct PlacesManagerTestAccess {
    static void set_free(PlacesManager& manager, std::size_t index, bool value) {
        manager.m_free.set(index, value);
    }
};

} // namespace zorva::game::logic

namespace {

using namespace filling_test;
using Indexes = std::vector<std::size_t>;

// The id is the vector's size before the push, so each place's id equals its index: in {"cup", "",
// "pen"} the pen has id 2. The checks below can then compare ids and indexes directly. An empty
// name gives a place that holds no object.
std::vector<Place> placed(std::initializer_list<const char*> names) {
    std::vector<Place> places;
    for (const char* name : names)
        places.push_back(place(static_cast<std::int32_t>(places.size()), name));
    return places;
}

// In each pair the appearing object comes first and the moving object second. Swapping them would
// still compile, since both are plain strings.
TaskElementPlaceObjects
place_objects(std::initializer_list<std::pair<const char*, const char*>> items) {
    TaskElementPlaceObjects element;
    for (const auto& [appear, moving] : items)
        element.items.push_back({BasicStrDup(appear), BasicStrDup(moving)});
    return element;
}

TaskElementCompoundComplete compound(const char* id) {
    TaskElementCompoundComplete element;
    element.presentation_data_id = BasicStrDup(id);
    return element;
}

using SelectionsTest = FillingTest;

// The first filter of place_indexes looks at the used flag and the second at the free flag.
TEST_F(SelectionsTest, ManagerFiltersByUsedAndFree) {
    PlacesManager manager(placed({"cup", "", "pen"}));
    manager.set_used(1);
    EXPECT_EQ(manager.place_indexes(k_flag_set, k_flag_any), Indexes{1});
    // Marking place 1 as used leaves its free flag set, so the two flags are independent: no place
    // is unfree on the next line.
    EXPECT_EQ(manager.place_indexes(k_flag_clear, k_flag_set), (Indexes{0, 2}));
    EXPECT_EQ(manager.place_indexes(k_flag_any, k_flag_clear), Indexes{});
    EXPECT_EQ(manager.places(k_flag_clear, k_flag_any).back().m_id, 2);
    // Index 9 of three places is reported by a soft check and answered with a place of id -1, so
    // the caller gets a placeholder and the test goes on to read the message.
    EXPECT_EQ(manager.place(9).m_id, -1);
    EXPECT_EQ(m_log.messages(), "EXPECT: place_index < m_places.size()\n");
}

// The object a place names is remembered for the next question, but a new name is looked up.
TEST_F(SelectionsTest, ManagerAnswersThePlacedObjectOfTheNameItHasNow) {
    PlacesManager manager(placed({"cup", "", "nothing"}));
    EXPECT_EQ(manager.placed_obj(m_manager, 0), m_manager.obj_data(BasicStrDup("cup")));
    EXPECT_EQ(manager.placed_obj(m_manager, 1), nullptr);
    EXPECT_EQ(manager.placed_obj(m_manager, 2), nullptr);
    // The name is changed through the reference after place 0 has already been asked about. An
    // answer remembered by index alone would still return the cup here.
    manager.place(0).m_obj_creation_data.obj_name = BasicStrDup("pen");
    EXPECT_EQ(manager.placed_obj(m_manager, 0), m_manager.obj_data(BasicStrDup("pen")));
    // Without this check the line above would also pass if both sides were null.
    ASSERT_NE(manager.placed_obj(m_manager, 0), nullptr);
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(SelectionsTest, TitleVariantsTakeEverpresentPlacesFirst) {
    std::vector<Place> places = placed({"apple", "book", "cup", "pen", "fig", "cup"});
    // The flag has to be set before the manager is built, because the manager works on its own
    // copy of the places.
    places[5].set_obj_everpresent(true);
    const PlacesManager manager(places);
    ObjsList pool = objs({"apple", "cup", "pen"});
    const std::vector<PlacesSelection> variants =
        task_element_selections(m_manager, manager, *by_title("t_cup"), &pool);
    ASSERT_EQ(variants.size(), 2u);
    // Places 2 and 5 both hold the cup. Each becomes a variant of its own, and the everpresent
    // place 5 comes first in spite of its higher index.
    EXPECT_EQ(variants[0].used_places, Indexes{5});
    EXPECT_EQ(variants[0].exclusive_places, Indexes{5});
    EXPECT_EQ(variants[1].used_places, Indexes{2});
    // The cup leaves the pool, the last entry taking its slot.
    EXPECT_EQ(names(pool), (std::vector<std::string>{"apple", "pen"}));
}

TEST_F(SelectionsTest, KeysVariantDrawsEverpresentThenPlainPlaces) {
    std::vector<Place> places = placed({"pear", "plum", "fig", "pear", "plum", "fig", "pear"});
    places[1].set_obj_everpresent(true);
    places[4].set_obj_everpresent(true);
    const PlacesManager manager(places);
    // Everpresent 1, 4: 41 % 2 takes 4, 18467 % 1 takes 1; plain 0 2 3 5 6: 6334 % 5 takes 6.
    win::srand(1);
    const std::vector<PlacesSelection> variants =
        task_element_selections(m_manager, manager, *by_keys({"fruit"}, 3), nullptr);
    // The next number being the fourth of seed 1 shows that exactly three were drawn, one for each
    // place taken. An extra draw would shift every later random choice.
    EXPECT_EQ(win::rand(), k_seed_1[3]);
    ASSERT_EQ(variants.size(), 1u);
    // The indexes stand in the order they were drawn, not sorted: both everpresent places, then
    // one plain place to reach the three wanted.
    EXPECT_EQ(variants[0].used_places, (Indexes{4, 1, 6}));
    EXPECT_EQ(variants[0].exclusive_places, (Indexes{4, 1, 6}));

    // Two placed fruit for three: the pool's fruit do not count, and stay.
    ObjsList pool = objs({"fig", "pear", "plum"});
    const PlacesManager two(placed({"pear", "cup", "plum"}));
    EXPECT_TRUE(task_element_selections(m_manager, two, *by_keys({"fruit"}, 3), &pool).empty());
    EXPECT_EQ(m_log.messages(),
              "EXPECT: Для элемента задания не найдено нужное кол-во расставленных объектов, а "
              "автозаполнение пустых неподдержано\n");
    // A failed selection must leave the pool as it was, since its objects are still there for
    // other elements to use.
    EXPECT_EQ(names(pool), (std::vector<std::string>{"fig", "pear", "plum"}));
}

TEST_F(SelectionsTest, PlaceObjectsHideTheirAppearingObjects) {
    const PlacesManager manager(placed({"cup", "apple", "pen", "book"}));
    const TaskElementPlaceObjects element = place_objects({{"apple", "cup"}, {"book", "pen"}});
    ObjsList pool = objs({"pen", "cup", "fig"});
    const std::vector<PlacesSelection> variants =
        task_element_selections(m_manager, manager, element, &pool);
    ASSERT_EQ(variants.size(), 1u);
    // Each item adds the place of its appearing object, then that of its moving one: apple 1 and
    // cup 0, then book 3 and pen 2.
    EXPECT_EQ(variants[0].used_places, (Indexes{1, 0, 3, 2}));
    EXPECT_EQ(variants[0].exclusive_places, (Indexes{1, 0, 3, 2}));
    // Only the places of the appearing objects are hidden; those of the moving objects, 0 and 2,
    // stay visible.
    EXPECT_EQ(variants[0].hidden_places, (Indexes{1, 3}));
    // The cup and the pen leave the pool as placed objects. The apple and the book were not in it,
    // and that is not reported.
    EXPECT_EQ(names(pool), std::vector<std::string>{"fig"});

    // No moving object on any place: its message only, and nothing at all.
    EXPECT_TRUE(
        task_element_selections(m_manager, manager, place_objects({{"apple", "fig"}}), nullptr)
            .empty());
    EXPECT_EQ(m_log.messages(), "EXPECT: Нет свободного объекта для task_element_place_objects "
                                "для item.obj_moving_data_id = fig\n");
}

TEST_F(SelectionsTest, AppliedSelectionsMarkHideAndCopy) {
    std::vector<Place> places = placed({"cup", "book", "pen"});
    // The copy gives the book's place two positions, which breaks the single-position expectation
    // checked when the place is hidden.
    places[1].m_obj_creation_data.positions.push_back(places[1].m_obj_creation_data.positions[0]);
    places[2].m_obj_creation_data.positions[0].m_drawing_params.m_angle = 0.5f;
    places[2].m_obj_creation_data.positions[0].m_drawing_params.m_reflected_hor = true;
    PlacesManager manager(places);

    // A missing object: an empty variant.
    TaskElementChangeObjState change;
    change.obj_data_id = BasicStrDup("fig");
    // Here a variant does exist but is marked unsuccessful, so the call fails with a message. The
    // group below yields no variant and fails silently.
    EXPECT_FALSE(apply_random_selection(m_manager, manager, change, nullptr));
    EXPECT_EQ(m_log.messages(), "EXPECT: selection.success()\n");
    // No variant at all: no line.
    m_log = zorva::testing::LogCapture();
    TaskElementGroupElements group;
    group.base_obj_data_id = BasicStrDup("fig");
    // With this flag the place of the base object goes into the hidden places, which the next two
    // cases rely on.
    group.hide_base_obj_and_appear_with_task_element = true;
    EXPECT_FALSE(apply_random_selection(m_manager, manager, group, nullptr));
    EXPECT_EQ(m_log.messages(), "");

    // Hiding the book's place of two positions: the size line, and the first still hidden.
    group.base_obj_data_id = BasicStrDup("book");
    // The size check is soft: it logs its line, but the selection is still applied and the call
    // returns true.
    EXPECT_TRUE(apply_random_selection(m_manager, manager, group, nullptr));
    EXPECT_EQ(m_log.messages(),
              "EXPECT: places_manager[place_index].all_possible_positions().size() == 1\n");
    // Only the first position is hidden. The second keeps its placed flag, and so does the test's
    // vector, as the manager changed its own copy.
    EXPECT_FALSE(manager.place(1).m_obj_creation_data.positions[0].m_placed);
    EXPECT_TRUE(manager.place(1).m_obj_creation_data.positions[1].m_placed);
    EXPECT_TRUE(places[1].m_obj_creation_data.positions[0].m_placed); // the level's own copy
    EXPECT_TRUE(manager.used(1));

    // A place without positions has nothing to hide: the size line, and nothing else.
    std::vector<Place> bare = placed({"book"});
    bare[0].m_obj_creation_data.positions.clear();
    PlacesManager bare_manager(bare);
    // A fresh capture drops the earlier messages, so the exact comparison below sees only what
    // this call logs.
    m_log = zorva::testing::LogCapture();
    EXPECT_TRUE(apply_random_selection(m_manager, bare_manager, group, nullptr));
    EXPECT_EQ(m_log.messages(),
              "EXPECT: places_manager[place_index].all_possible_positions().size() == 1\n");
    EXPECT_TRUE(bare_manager.place(0).m_obj_creation_data.positions.empty());

    TaskElementObjByImage image;
    image.presentation_data_id = BasicStrDup("pen");
    EXPECT_TRUE(apply_random_selection(m_manager, manager, image, nullptr));
    // Applying the selection also writes to the element: it takes the angle and the reflections
    // from the pen's place, so the element must be passed as a modifiable object.
    EXPECT_EQ(image.representation_angle, 0.5f);
    EXPECT_TRUE(image.representation_reflected_hor);
    EXPECT_FALSE(image.representation_reflected_ver);
    // The book's place 1 and the pen's place 2 are used by now. The two failed calls marked
    // nothing, and the cup's place 0 stays unused.
    EXPECT_EQ(manager.place_indexes(k_flag_set, k_flag_any), (Indexes{1, 2}));
}

TEST_F(SelectionsTest, CompoundSearchFindsTheFirstCompoundAndEverySetter) {
    const std::vector<Place> places = placed({"lid", "chest", "lock", "chest"});
    const CompoundCompletePlaces found =
        get_compound_complete_objs_places(m_manager, compound("chest"), places);
    EXPECT_TRUE(found.success);
    EXPECT_EQ(found.presentation_data_id, BasicStrDup("chest"));
    // Chests stand on places 1 and 3, and the search settles on the lower index.
    EXPECT_EQ(found.compound_place_index, 1u);
    // The lock sets part 1 in both of its states.
    EXPECT_EQ(found.part_places_indexes, (Indexes{0, 2, 2}));
    // As a selection: the compound, then the setters; the pool loses their objects.
    ObjsList pool = objs({"chest", "lid", "lock", "fig"});
    const std::vector<PlacesSelection> variants =
        task_element_selections(m_manager, PlacesManager(places), compound("chest"), &pool);
    ASSERT_EQ(variants.size(), 1u);
    // The compound's place 1 leads, followed by the setters' places with the repeated 2 kept. Code
    // reading this list must accept duplicates.
    EXPECT_EQ(variants[0].used_places, (Indexes{1, 0, 2, 2}));
    // The compound's own place is used but not exclusive; only the setters' places are.
    EXPECT_EQ(variants[0].exclusive_places, (Indexes{0, 2, 2}));
    EXPECT_EQ(names(pool), std::vector<std::string>{"fig"});
    EXPECT_EQ(m_log.messages(), "");
}

// Three failures are told apart by their logs: a missing setter names the part, an unknown object
// logs nothing, and a known object on no place gets a line of its own.
TEST_F(SelectionsTest, CompoundSearchFailures) {
    const CompoundCompletePlaces no_lock =
        get_compound_complete_objs_places(m_manager, compound("chest"), placed({"lid", "chest"}));
    EXPECT_FALSE(no_lock.success);
    // The lid covers part 0, so the message names part 1, the one the absent lock would set.
    EXPECT_EQ(m_log.messages(), "EXPECT: Не найден объект который выставит для compound_out "
                                "presentation_data_id = chest part_index = 1\n");
    m_log = zorva::testing::LogCapture();
    EXPECT_FALSE(
        get_compound_complete_objs_places(m_manager, compound("nothing"), placed({"chest"}))
            .success);
    EXPECT_EQ(m_log.messages(), "");
    // Known, but on no place: this search's own line.
    EXPECT_FALSE(
        get_compound_complete_objs_places(m_manager, compound("chest"), placed({"lid"})).success);
    EXPECT_EQ(m_log.messages(), "EXPECT: Не найден объект для task_element_compound_complete с "
                                "presentation_data_id = chest\n");
}

// With places 0 and 1 not free, the search has 2 to 5 left. Counted within that shorter list the
// chest would be at 2 and the setters at 1, 3, 3; the result must give the manager's indexes
// instead, 4 and 3, 5, 5.
TEST_F(SelectionsTest, CompoundSearchOverTheManagerAnswersItsIndexes) {
    PlacesManager manager(placed({"chest", "lock", "pen", "lid", "chest", "lock"}));
    PlacesManagerTestAccess::set_free(manager, 0, false);
    PlacesManagerTestAccess::set_free(manager, 1, false);
    const CompoundCompletePlaces found =
        get_compound_complete_objs_places(m_manager, compound("chest"), manager);
    ASSERT_TRUE(found.success);
    EXPECT_EQ(found.compound_place_index, 4u);
    EXPECT_EQ(found.part_places_indexes, (Indexes{3, 5, 5}));
}

} // namespace
