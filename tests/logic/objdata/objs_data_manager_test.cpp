// The object-data manager's lookups and queries, the presentation searches the level marking
// shares with them, and the representation texts, over tables filled by hand as the reader
// fills them.
#include "logic/logic_fixture.h"

#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/CompoundObjData.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objdata/presentations/ShadowData.h"
#include "logic/objects/KeysHolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using zorva::BasicStrDup;
using zorva::game::logic::KeysHolder;
using zorva::game::logic::ObjData;
using zorva::game::logic::ObjDataKind;
using zorva::game::logic::ObjsDataManager;
using zorva::game::logic::PresentationData;
using zorva::game::logic::RepresentationType;
using zorva::game::logic::StaticObjData;

BasicStrDup key(const char* text) {
    return BasicStrDup(text);
}

// An empty list gives an empty holder, which the keys query further down takes as asking for
// nothing, so it filters nothing by keys.
KeysHolder keys(std::initializer_list<const char*> texts) {
    KeysHolder holder;
    for (const char* text : texts)
        holder.insert(text);
    return holder;
}

// Keeps the order the query returned, so comparing with a vector of names checks the order of the
// result as well as its members.
std::vector<std::string> names(const std::vector<std::shared_ptr<ObjData>>& objs) {
    std::vector<std::string> result;
    for (const auto& obj : objs)
        result.push_back(obj->name.str());
    return result;
}

// Fills the manager's tables directly through data(), without any file. GoogleTest builds a new
// fixture object for each test, so records registered in one test don't show up in the next.
class ObjsDataManagerTest : public logic_test::LogicTest {
protected:
    // A registered presentation; a null title key stays unset.
    std::shared_ptr<PresentationData>
    presentation(const char* id, const char* title_key = nullptr,
                 std::initializer_list<const char*> key_texts = {}) {
        auto record = std::make_shared<PresentationData>();
        record->id = key(id);
        // A null pointer leaves the key unset, while "" sets it to an empty text. The title query
        // is tested with both, so the two must stay distinct here.
        if (title_key)
            record->title_key = key(title_key);
        record->keys = keys(key_texts);
        // The table key is the record's own id. Registering the same id again replaces the earlier
        // record.
        m_manager.data()->presentations[record->id] = record;
        return record;
    }
    // A registered static object with one state per presentation id, registered or not.
    std::shared_ptr<StaticObjData> obj(const char* name, std::vector<BasicStrDup> presentation_ids,
                                       bool randomable = false, bool item = false) {
        auto record = std::make_shared<StaticObjData>();
        // The ids go in unchecked against the presentations table, which lets a test build an
        // object whose presentations are partly or wholly unregistered.
        record->setup(key(name), presentation_ids);
        record->randomable = randomable;
        record->item = item;
        m_manager.data()->objs[record->name] = record;
        return record;
    }

    ObjsDataManager m_manager;
};

// Every lookup of a missing key must come back false, and none may leave an entry behind, as a
// lookup through a map's operator[] would.
TEST_F(ObjsDataManagerTest, AnUnknownKeyIsNoRecordAndInsertsNothing) {
    presentation("vase");
    obj("vase", {key("vase")});
    // Taken before the lookups, so the sizes below are those of the very tables that were
    // searched.
    const ObjsDataManager::Data& data = *m_manager.data();
    EXPECT_FALSE(m_manager.obj_data(key("ghost")));
    EXPECT_FALSE(m_manager.exist(key("ghost")));
    EXPECT_FALSE(m_manager.presentation_data(key("ghost")));
    EXPECT_FALSE(m_manager.presentation_exists(key("ghost")));
    EXPECT_FALSE(m_manager.shadow_data(key("ghost")));
    EXPECT_FALSE(m_manager.shadow_exists(key("ghost")));
    EXPECT_FALSE(m_manager.light_source_data(key("ghost")));
    EXPECT_FALSE(m_manager.light_source_exists(key("ghost")));
    // One object and one presentation were registered, and the eight failed lookups must not have
    // changed that.
    EXPECT_EQ(data.objs.size(), 1u);
    EXPECT_EQ(data.presentations.size(), 1u);
    EXPECT_TRUE(data.shadows.empty());
    EXPECT_TRUE(data.light_sources.empty());
    EXPECT_TRUE(m_manager.exist(key("vase")));
    EXPECT_EQ(m_manager.obj_data(key("vase"))->name, key("vase"));
}

TEST_F(ObjsDataManagerTest, CopiesShareTheDataAndResetGivesNewData) {
    // Copied before the object is added. Finding "vase" through the copy then proves that both
    // managers look at the same tables and that no snapshot was taken.
    ObjsDataManager copy = m_manager;
    obj("vase", {});
    EXPECT_TRUE(copy.exist(key("vase")));
    // Only the manager that is reset moves to new, empty data. The other keeps the shared tables
    // with "vase" in them.
    copy.reset();
    EXPECT_FALSE(copy.exist(key("vase")));
    EXPECT_TRUE(m_manager.exist(key("vase")));
    auto shadow = std::make_shared<zorva::game::logic::ShadowData>();
    shadow->file_name = "b.png";
    // Inserted as "b.png" then "a.png", yet the list has "b.png" at index 1: it follows the order
    // of the table keys, not of insertion. The second shadow has no file name of its own, so the
    // key alone places it.
    m_manager.data()->shadows[key("b.png")] = shadow;
    m_manager.data()->shadows[key("a.png")] = std::make_shared<zorva::game::logic::ShadowData>();
    ASSERT_EQ(m_manager.shadows_data().size(), 2u);
    EXPECT_EQ(m_manager.shadows_data()[1], shadow);
}

// Runs four queries over the same four objects with each combination of the two flags and expects
// the same names from all of them.
TEST_F(ObjsDataManagerTest, TheFlagsFilterEveryQueryBeforeItsOwnTest) {
    // All four objects share this presentation, so each one passes the presentation, keys and
    // title tests. Any difference in the results can come only from the flags.
    presentation("p", "title", {"k"});
    obj("plain", {key("p")});
    obj("random", {key("p")}, true, false);
    obj("item", {key("p")}, false, true);
    obj("random_item", {key("p")}, true, true);
    struct Case {
        bool randomable_only;
        bool no_items;
        std::vector<std::string> expected; // in table order, which is by name
    };
    // Each flag that is set only removes records. With both set, "plain" and "item" fail for not
    // being randomable and "random_item" fails for being an item, which leaves "random".
    const Case cases[] = {
        {false, false, {"item", "plain", "random", "random_item"}},
        {true, false, {"random", "random_item"}},
        {false, true, {"plain", "random"}},
        {true, true, {"random"}},
    };
    for (const Case& c : cases) {
        // Names the failing row by its flags: "10" is randomable_only alone, "01" is no_items
        // alone.
        SCOPED_TRACE(std::to_string(c.randomable_only) + std::to_string(c.no_items));
        EXPECT_EQ(names(m_manager.objs_data(c.randomable_only, c.no_items)), c.expected);
        EXPECT_EQ(
            names(m_manager.objs_data_with_presentation(key("p"), c.randomable_only, c.no_items)),
            c.expected);
        EXPECT_EQ(names(m_manager.objs_data_with_keys(keys({"k"}), c.randomable_only, c.no_items)),
                  c.expected);
        EXPECT_EQ(
            names(m_manager.objs_data_with_title_key(key("title"), c.randomable_only, c.no_items)),
            c.expected);
    }
}

// The objects differ in what they reference: two registered presentations, one, only unregistered
// ones, and a compound object set up with none. Each query must pick out its own subset.
TEST_F(ObjsDataManagerTest, QueriesByPresentationKeysTitleAndKind) {
    presentation("red_ball", "ball", {"toy", "red"});
    // An empty title here and an unset one for "cup" below, for the title query that must treat
    // them alike.
    presentation("blue_ball", "", {"toy", "blue"});
    presentation("cup", nullptr, {"kitchen"});
    obj("ball", {key("red_ball"), key("blue_ball")});
    obj("cup", {key("cup")});
    // Its presentations are not registered: it never passes the keys or title tests.
    obj("phantom", {key("phantom_a"), key("phantom_b")});
    // Built by hand because the obj() helper makes static objects only. The keys and title queries
    // below leave it out, and the kind query is what finds it.
    auto compound = std::make_shared<zorva::game::logic::CompoundObjData>();
    compound->name = key("box");
    m_manager.data()->objs[compound->name] = compound;

    // "blue_ball" is the second id of "ball", so the query looks past an object's first state.
    EXPECT_EQ(names(m_manager.objs_data_with_presentation(key("blue_ball"), false, false)),
              (std::vector<std::string>{"ball"}));
    // This query compares the ids the object lists, so an unregistered presentation still matches.
    // The keys and title queries need the registered record and skip "phantom".
    EXPECT_EQ(names(m_manager.objs_data_with_presentation(key("phantom_b"), false, false)),
              (std::vector<std::string>{"phantom"}));
    // All the keys asked for must be in one presentation: "blue_ball" has both "toy" and "blue".
    EXPECT_EQ(names(m_manager.objs_data_with_keys(keys({"toy", "blue"}), false, false)),
              (std::vector<std::string>{"ball"}));
    // "toy" belongs to the ball presentations and "kitchen" to "cup". No single presentation has
    // both, so nothing is found.
    EXPECT_TRUE(m_manager.objs_data_with_keys(keys({"toy", "kitchen"}), false, false).empty());
    // No keys asked: every record with a registered presentation.
    EXPECT_EQ(names(m_manager.objs_data_with_keys(KeysHolder(), false, false)),
              (std::vector<std::string>{"ball", "cup"}));
    EXPECT_EQ(names(m_manager.objs_data_with_title_key(key("ball"), false, false)),
              (std::vector<std::string>{"ball"}));
    // The empty title key finds the empty one and the unset one alike.
    EXPECT_EQ(names(m_manager.objs_data_with_title_key(BasicStrDup(""), false, false)),
              (std::vector<std::string>{"ball", "cup"}));
    // The two kinds split the table: "box" is the one compound object, and the other three are
    // static.
    EXPECT_EQ(names(m_manager.objs_data_of_kind(ObjDataKind::compound_obj)),
              (std::vector<std::string>{"box"}));
    EXPECT_EQ(names(m_manager.objs_data_of_kind(ObjDataKind::static_obj)),
              (std::vector<std::string>{"ball", "cup", "phantom"}));
}

// Covers the free functions that search the states of one object. They return the matching
// presentation's name, or only whether there is one.
TEST_F(ObjsDataManagerTest, PresentationSearchesTakeTheFirstKnownPresentationInNameOrder) {
    presentation("second", "t", {"a", "b"});
    presentation("first", "t", {"a", "b", "c"});
    // "unknown" stands first in the list but is not registered, so the searches must pass over it
    // and go on. "first" was registered after "second", so the order of registration doesn't
    // matter either.
    const auto ball = obj("ball", {key("unknown"), key("first"), key("second")});
    // presentations_names order, not table order, decides.
    EXPECT_EQ(presentation_name_with_keys(m_manager, *ball, keys({"a", "b"})), key("first"));
    EXPECT_EQ(presentation_name_with_title(m_manager, *ball, key("t")), key("first"));
    // No match gives an empty name and no error.
    EXPECT_TRUE(presentation_name_with_keys(m_manager, *ball, keys({"d"})).empty());
    // Only "first" has "c", and one matching state is enough.
    EXPECT_TRUE(has_presentation_with_keys(m_manager, *ball, keys({"c"})));
    EXPECT_FALSE(has_presentation_with_keys(m_manager, *ball, keys({"d"})));
    EXPECT_TRUE(has_presentation_with_title(m_manager, *ball, key("t")));
    EXPECT_FALSE(has_presentation_with_title(m_manager, *ball, key("other")));
    EXPECT_TRUE(is_any_state_contain_keys(m_manager, key("ball"), keys({"c"})));
    // Without an object record there are no states to look at, so the answer is false even though
    // no keys are demanded.
    EXPECT_FALSE(is_any_state_contain_keys(m_manager, key("ghost"), keys({})));
    // Neither the unregistered presentation, the unknown object nor a fruitless search is reported
    // to the log.
    EXPECT_EQ(m_log.messages(), "");
}

// Compares how the lookups by presentation id treat an unknown id: the title lookup is silent, the
// keys lookup reports it.
TEST_F(ObjsDataManagerTest, PresentationKeysTitleKeyAndMembership) {
    presentation("vase", "vase_title", {"blue"});
    const auto vase = obj("vase", {key("vase"), key("vase_broken")});
    EXPECT_EQ(presentation_keys(m_manager, key("vase")), keys({"blue"}));
    EXPECT_EQ(presentation_title_key(m_manager, key("vase")), "vase_title");
    // An unknown id gives an empty title. The log must still be empty afterwards, so the line
    // order here matters.
    EXPECT_EQ(presentation_title_key(m_manager, key("ghost")), "");
    EXPECT_EQ(m_log.messages(), "");
    // The keys come back by reference, so a miss needs an object to refer to: an empty holder.
    const KeysHolder& none = presentation_keys(m_manager, key("ghost"));
    EXPECT_TRUE(none.empty());
    // The addresses are compared, not the contents: two different unknown ids must lead to the
    // same empty holder.
    EXPECT_EQ(&presentation_keys(m_manager, key("other_ghost")), &none);
    // One report for each of the two misses.
    EXPECT_EQ(m_log.messages(), "EXPECT: presentation_data\nEXPECT: presentation_data\n");
    EXPECT_TRUE(has_presentation(*vase, key("vase")));
    // Membership is decided by the object's own list of ids. "vase_broken" is listed but not
    // registered, and it still counts.
    EXPECT_TRUE(has_presentation(*vase, key("vase_broken")));
    EXPECT_FALSE(has_presentation(*vase, key("cup")));
    EXPECT_FALSE(has_presentation(*vase, BasicStrDup()));
}

// Checks the text table in both directions, then one text and one number outside it.
TEST(RepresentationTypeTest, TextsAndValues) {
    using zorva::game::logic::representation_type_from_string;
    using zorva::game::logic::representation_type_to_string;
    // The position in this array is the enum value, so the order is part of the test: "part" is 2
    // and "original" is 3.
    const char* const texts[] = {"contour", "icon", "part", "original"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(static_cast<int>(representation_type_from_string(texts[i])), i);
        EXPECT_EQ(representation_type_to_string(static_cast<RepresentationType>(i)), texts[i]);
    }
    // Started after the valid conversions, so it holds only the two reports of the failing ones.
    zorva::testing::LogCapture log;
    // Matching respects case, so "Part" is not "part". An unknown text gives 4, one past the last
    // valid value.
    EXPECT_EQ(static_cast<int>(representation_type_from_string("Part")), 4);
    // A value outside the table gives an empty text and a report with the number.
    EXPECT_EQ(representation_type_to_string(static_cast<RepresentationType>(5)), "");
    EXPECT_EQ(log.messages(),
              "EXPECT: Not exists enum string = Part\nEXPECT: Not exists enum value = 5\n");
}

} // namespace
