// The pairs kind and its pair candidates: the rule of what may pair, the candidate list, the
// placing of one pair, the filling under known seeds with its draws counted, the marking check
// by repeated fillings, the score groups, the data check and the profiler scopes.
#include "logic/marking/filling/kinds_fixture.h"

#include "logic/marking/NecessaryObjectsPairs.h"
#include "logic/marking/filling/pair_candidates.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/tasks/lists/TasksListPairs.h"
#include "logic/tasks/lists/may_pair.h"
#include "lumo/xml/XmlNodeReader.h"
#include "platform/core/codepage.h"
#include "zorva/profile/ProfileScope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>

namespace {

using namespace kinds_test;

NecessaryObjectsPairs pairs_kind(SearchPairsTaskMode mode, std::vector<std::string> titles,
                                 std::int32_t num) {
    NecessaryObjectsPairs kind(mode);
    kind.title_keys = std::move(titles);
    kind.num = num;
    return kind;
}

const TasksListPairs& pairs_list(const GeneratedLevelObjs& result) {
    return *std::dynamic_pointer_cast<TasksListPairs>(result.task_list);
}

// The child of that name text; null for none.
const zorva::ProfileNode* child_named(const zorva::ProfileNode& node, const char* name) {
    for (const auto& [key, child] : node.children())
        if (std::strcmp(key, name) == 0)
            return &child;
    return nullptr;
}

class PairsFillingTest : public KindsFillingTest {
protected:
    GeneratedLevelObjs fill(const NecessaryObjectsPairs& kind, const std::vector<Place>& places,
                            float a, float b) {
        GeneratedLevelObjs result;
        kind.generate_objs(result, m_manager, places, a, b);
        return result;
    }
    PairObjEntry entry(const char* name) const {
        return {obj(name), first_presentation_data(m_manager, *obj(name))};
    }
    static std::vector<std::string> names_of(const PairCandidate& candidate) {
        std::vector<std::string> out;
        for (const PairObjEntry& e : candidate.objs)
            out.push_back(e.obj_data->name.str());
        return out;
    }
};

TEST_F(PairsFillingTest, MayPair) {
    add_obj("cup_blue", {"blue"});
    m_manager.presentation_data(BasicStrDup("cup_blue"))->title_key = BasicStrDup("t_cup");
    add_obj("mug_blue", {"blue"});
    m_manager.presentation_data(BasicStrDup("mug_blue"))->title_key = BasicStrDup("t_cup");
    add_obj("dyn", {});
    m_manager.presentation_data(BasicStrDup("dyn"))->title_key = BasicStrDup("t_cup");
    m_manager.obj_data(BasicStrDup("dyn"))->kind = ObjDataKind::dynamic_obj;
    add_obj("sign_cup", {});
    m_manager.presentation_data(BasicStrDup("sign_cup"))->title_key = BasicStrDup("t_cup");
    m_manager.presentation_data(BasicStrDup("sign_cup"))->takeable = false;
    struct Case {
        const char* first;
        const char* second;
        std::int32_t mode;
        bool pair;
    };
    const std::vector<Case> cases = {
        {"cup", "mug", 0, true},           // the same title
        {"cup", "pen", 0, false},          // titles differ
        {"cup", "dyn", 0, false},          // a dynamic object
        {"dyn", "cup", 0, false},          //
        {"cup", "sign_cup", 0, false},     // a presentation that may not be taken
        {"cup", "mug", 1, true},           // equal keys (none)
        {"cup", "cup_blue", 1, false},     // keys differ
        {"cup_blue", "mug_blue", 1, true}, //
        {"cup_blue", "mug_blue", 0, true}, //
        {"cup", "mug", 2, false},          // no such mode
        {"cup", "mug", -1, false},         //
    };
    for (const Case& c : cases) {
        const PairObjEntry a = entry(c.first);
        const PairObjEntry b = entry(c.second);
        EXPECT_EQ(
            may_pair(*a.obj_data, *a.presentation_data, *b.obj_data, *b.presentation_data, c.mode),
            c.pair)
            << c.first << " " << c.second << " " << c.mode;
    }
}

TEST_F(PairsFillingTest, CandidateLists) {
    add_obj("jug", {});
    m_manager.presentation_data(BasicStrDup("jug"))->title_key = BasicStrDup("t_cup");
    const std::vector<PairCandidate> three =
        objs_for_pairs({entry("cup"), entry("mug"), entry("jug")}, 0);
    ASSERT_EQ(three.size(), 4u);
    EXPECT_EQ(names_of(three[0]), (std::vector<std::string>{"cup", "mug"}));
    EXPECT_EQ(names_of(three[1]), (std::vector<std::string>{"cup", "jug"}));
    EXPECT_EQ(names_of(three[2]), (std::vector<std::string>{"mug", "jug"}));
    EXPECT_EQ(names_of(three[3]), (std::vector<std::string>{"jug"}));
    for (std::size_t i = 0; i < three.size(); ++i)
        EXPECT_EQ(three[i].number, i + 1);

    // Without its first presentation the object pairs with none: one line per other object.
    PairObjEntry lost = entry("cup");
    lost.presentation_data.reset();
    const std::vector<PairCandidate> with_lost =
        objs_for_pairs({entry("mug"), lost, entry("jug")}, 0);
    ASSERT_EQ(with_lost.size(), 3u);
    EXPECT_EQ(names_of(with_lost[0]), (std::vector<std::string>{"mug", "jug"}));
    EXPECT_EQ(names_of(with_lost[1]), (std::vector<std::string>{"cup"}));
    EXPECT_EQ(names_of(with_lost[2]), (std::vector<std::string>{"jug"}));
    EXPECT_EQ(m_log.messages(), "EXPECT: pres_data0 && pres_data1\n"
                                "EXPECT: pres_data0 && pres_data1\n");

    // The list holds pairs of one title and singles: its room grows with the objects, not
    // with their square (nine million records for a level of 3000 objects).
    std::vector<PairObjEntry> many;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "single" + std::to_string(i);
        add_obj(name.c_str(), {});
        m_manager.presentation_data(BasicStrDup(name))->title_key = BasicStrDup("t_" + name);
        many.push_back(entry(name.c_str()));
    }
    const std::vector<PairCandidate> singles = objs_for_pairs(many, 0);
    EXPECT_EQ(singles.size(), 200u);
    EXPECT_LT(singles.capacity(), 1000u);
}

TEST_F(PairsFillingTest, PlacingOnePair) {
    // A pair the designer placed is taken before any that could be made: under every seed.
    for (int seed : {1, 3, 7}) {
        win::srand(seed);
        std::vector<Place> free = {place(0, ""), place(1, "mug"), place(2, ""), place(3, "cup")};
        std::vector<Place> used;
        TasksListPairs list(TasksListPairs::titles);
        const AddPairResult added = add_pair(m_manager, "t_cup", free, used, list);
        EXPECT_TRUE(added.added);
        EXPECT_EQ(added.title_key, "t_cup");
        ASSERT_EQ(used.size(), 2u);
        std::set<std::string> names = {used[0].m_obj_creation_data.obj_name.str(),
                                       used[1].m_obj_creation_data.obj_name.str()};
        EXPECT_EQ(names, (std::set<std::string>{"cup", "mug"})) << seed;
        EXPECT_TRUE(used[0].obj_everpresent() && used[1].obj_everpresent());
        EXPECT_EQ(free.size(), 2u);
        for (const Place& p : free)
            EXPECT_TRUE(p.m_obj_creation_data.obj_name.empty());
        EXPECT_EQ(list.pair_titles(), std::vector<std::string>{"t_cup"});
    }
    // No free place fits: nothing is added and nothing changes.
    std::vector<Place> gold = {place(0, "", false, {"gold"}), place(1, "", false, {"gold"})};
    const std::vector<Place> before = gold;
    std::vector<Place> used;
    TasksListPairs list(TasksListPairs::titles);
    win::srand(1);
    const AddPairResult none = add_pair(m_manager, create_objs_data(m_manager), gold, used, list);
    EXPECT_EQ(win::rand(), k_seed_1[0]);
    EXPECT_FALSE(none.added);
    EXPECT_EQ(none.title_key, "");
    EXPECT_EQ(gold, before);
    EXPECT_TRUE(used.empty());
    EXPECT_TRUE(list.pair_titles().empty());
}

TEST_F(PairsFillingTest, PinnedFillings) {
    struct Case {
        int seed;
        const int* draws;
        std::vector<Place> places;
        std::vector<std::string> objs;
        int draws_made;
    };
    // The title is drawn (1 % 1 of any seed). The candidates are the pair (cup, mug) and the
    // single mug; with no pair standing, each can be made on the three empty places. Seed 7:
    // 17422 % 2 the pair, e = 15215 % 3 place 2, f = 7040 % 2 place 0; the mug (15521 % 2)
    // on place 2 and the cup (6516 % 2) on place 0. Seed 1: 18467 % 2 the single, e = 6334 %
    // 3 place 1, f = 26500 % 2 place 0, each with the mug (one draw each). Seed 3, the cup
    // fixed on place 1: the pair's options are places 0, 1 (fixed) and 2, the single's 0 and
    // 2; 7196 % 2 the pair, e is the fixed option without a draw, f = 9294 % 2 place 0; the
    // cup (9091 % 1) on place 1, the mug (7031 % 2) on place 0.
    const std::vector<Case> cases = {
        {7, k_seed_7, {place(0, ""), place(1, ""), place(2, "")}, {"mug@2", "cup@0"}, 6},
        {1, k_seed_1_more, {place(0, ""), place(1, ""), place(2, "")}, {"mug@1", "mug@0"}, 6},
        {3, k_seed_3, {place(0, ""), place(1, "cup"), place(2, "")}, {"cup@1", "mug@0"}, 5},
    };
    for (const Case& c : cases) {
        win::srand(c.seed);
        const GeneratedLevelObjs result =
            fill(pairs_kind(search_pairs_task_mode_titles, {"t_cup"}, 1), c.places, 0, 100);
        EXPECT_EQ(win::rand(), c.draws[c.draws_made]) << c.seed;
        EXPECT_EQ(records_at(result), c.objs) << c.seed;
        EXPECT_EQ(pairs_list(result).pair_titles(), std::vector<std::string>{"t_cup"});
        EXPECT_EQ(pairs_list(result).mode(), TasksListPairs::titles);
    }
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(PairsFillingTest, OneFreePlaceLeft) {
    const GeneratedLevelObjs result =
        fill(pairs_kind(search_pairs_task_mode_titles, {"t_cup"}, 1), {place(0, "")}, 0, 100);
    EXPECT_TRUE(pairs_list(result).pair_titles().empty());
    EXPECT_TRUE(result.objs.empty());
    EXPECT_EQ(m_log.messages(), "EXPECT: Could not add pair with title_key = t_cup\n"
                                "EXPECT: В задание не попало задаваемое число предметов\n");
}

TEST_F(PairsFillingTest, TitlesLeaveTheMapOnlyInModeTitles) {
    // Only the cup and the mug pair; in mode titles their title leaves the map after one
    // pair, in mode num a second pair of the same title is made.
    std::vector<Place> places;
    for (std::int32_t i = 0; i < 4; ++i)
        places.push_back(place(i, "", false, {"t"}));
    m_manager.presentation_data(BasicStrDup("cup"))->keys.insert("t");
    m_manager.presentation_data(BasicStrDup("mug"))->keys.insert("t");
    const GeneratedLevelObjs by_titles =
        fill(pairs_kind(search_pairs_task_mode_titles, {}, 2), places, 0, 100);
    EXPECT_EQ(pairs_list(by_titles).pair_titles(), std::vector<std::string>{"t_cup"});
    const GeneratedLevelObjs by_num =
        fill(pairs_kind(search_pairs_task_mode_num, {}, 2), places, 0, 100);
    EXPECT_EQ(pairs_list(by_num).pair_titles(), (std::vector<std::string>{"t_cup", "t_cup"}));
    EXPECT_EQ(by_num.objs.size(), 4u);
    EXPECT_EQ(m_log.messages(), "EXPECT: В задание не попало задаваемое число предметов\n");
}

TEST_F(PairsFillingTest, FillersAreRandomableObjectsThatAreNoItems) {
    // The key, an item, and the vase, which is not randomable, fit every place; at random
    // 100 neither is ever laid down as a filler.
    std::vector<Place> places;
    for (std::int32_t i = 0; i < 12; ++i)
        places.push_back(place(i, ""));
    for (int seed = 1; seed <= 20; ++seed) {
        win::srand(seed);
        const GeneratedLevelObjs result =
            fill(pairs_kind(search_pairs_task_mode_titles, {"t_cup"}, 1), places, 100, 100);
        EXPECT_GT(result.objs.size(), 2u);
        for (const std::string& record : records_at(result)) {
            EXPECT_NE(record.substr(0, 4), "key@") << seed;
            EXPECT_NE(record.substr(0, 5), "vase@") << seed;
        }
    }
}

TEST_F(PairsFillingTest, MarkingCheckRunsTenFillings) {
    const NecessaryObjectsPairs one = pairs_kind(search_pairs_task_mode_titles, {"t_cup"}, 1);
    EXPECT_TRUE(one.check_marking(m_manager, {place(0, ""), place(1, "")}));
    EXPECT_FALSE(one.check_marking(m_manager, {place(0, "")}));
    // Two pairs of one title in mode num need four places.
    const NecessaryObjectsPairs two = pairs_kind(search_pairs_task_mode_num, {}, 2);
    m_manager.presentation_data(BasicStrDup("cup"))->keys.insert("t");
    m_manager.presentation_data(BasicStrDup("mug"))->keys.insert("t");
    std::vector<Place> places;
    for (std::int32_t i = 0; i < 4; ++i)
        places.push_back(place(i, "", false, {"t"}));
    EXPECT_TRUE(two.check_marking(m_manager, places));
    places.pop_back();
    EXPECT_FALSE(two.check_marking(m_manager, places));
    // The check is ten fillings' worth of draws.
    win::srand(1);
    EXPECT_TRUE(one.check_marking(m_manager, {place(0, ""), place(1, "")}));
    EXPECT_NE(win::rand(), k_seed_1[0]);
}

TEST_F(PairsFillingTest, ScoreGroupsAndDataCheck) {
    put("pairs.xml", "<root><necessary_objects num=\"1\" output_group=\"0\">"
                     "<obj title_key=\"t_cup\" score_group=\"3\"/>"
                     "<obj title_key=\"t_pen\" score_group=\"5\"/>"
                     "</necessary_objects></root>");
    const zorva::lumo::xml::XmlNodeReader document("pairs.xml");
    std::list<Place> places = {place(0, "cup"), place(1, "pen"), place(2, "mug"), place(3, "")};
    pairs_kind(search_pairs_task_mode_titles, {}, 1)
        .apply_score_groups(m_manager, document, "root/necessary_objects", places);
    std::vector<std::int32_t> groups;
    for (const Place& p : places)
        groups.push_back(p.score_group());
    EXPECT_EQ(groups, (std::vector<std::int32_t>{3, 5, 3, 0}));
    EXPECT_EQ(m_log.messages(), "EXPECT: На уровне меньше 2 предметов с title_key = t_pen\n");

    m_log = zorva::testing::LogCapture();
    EXPECT_TRUE(pairs_kind(search_pairs_task_mode_titles, {"t_cup", "t_vase"}, 1)
                    .is_data_correct(m_manager));
    EXPECT_FALSE(pairs_kind(search_pairs_task_mode_titles, {"t_key", "t_none"}, 1)
                     .is_data_correct(m_manager));
    EXPECT_EQ(m_log.messages(), "EXPECT: Не найден объект c item = false и title = t_key\n");
}

TEST_F(PairsFillingTest, TheFillingsProfilerScopes) {
    fill(pairs_kind(search_pairs_task_mode_titles, {"t_cup"}, 1),
         {place(0, ""), place(1, ""), place(2, "")}, 0, 100);
    const zorva::ThreadProfile* profile = zorva::this_thread_profile();
    ASSERT_TRUE(profile);
    const zorva::ProfileNode* filling =
        child_named(profile->root(), "NecessaryObjectsPairs::generate_objs");
    ASSERT_TRUE(filling);
    const zorva::ProfileNode* by_title =
        child_named(*filling, "NecessaryObjectsPairs::add_pair(title)");
    ASSERT_TRUE(by_title);
    EXPECT_TRUE(child_named(*by_title, "creating objs_for_pairs"));
    const zorva::ProfileNode* placing =
        child_named(*by_title, "NecessaryObjectsPairs::add_pair(objs_for_pairs)");
    ASSERT_TRUE(placing);
    EXPECT_TRUE(child_named(*placing, win::utf8_to_cp1251("поиск сущ-их подходящих пар").c_str()));
    EXPECT_TRUE(
        child_named(*placing, win::utf8_to_cp1251("поиск вариантов для создания пары").c_str()));
    EXPECT_TRUE(
        child_named(*placing, win::utf8_to_cp1251("добавление пары (если есть вариант)").c_str()));
    EXPECT_TRUE(child_named(*filling, "create_objs_data"));
}

} // namespace
