// The differences kind: which objects stand in one picture or both under known seeds, with the
// draws counted; places with too few positions; the marking check.
#include "logic/marking/filling/kinds_fixture.h"

#include "logic/marking/NecessaryObjectsDifferences.h"
#include "logic/tasks/lists/TasksListDifferences.h"

#include <gtest/gtest.h>

namespace {

using namespace kinds_test;

NecessaryObjectsDifferences differences_kind(std::int32_t num) {
    NecessaryObjectsDifferences kind;
    kind.num = num;
    return kind;
}

std::int32_t differences_made(const GeneratedLevelObjs& result) {
    return std::dynamic_pointer_cast<TasksListDifferences>(result.task_list)->num_left();
}

class DifferencesFillingTest : public KindsFillingTest {
protected:
    GeneratedLevelObjs fill(const NecessaryObjectsDifferences& kind,
                            const std::vector<Place>& places, float a, float b) {
        GeneratedLevelObjs result;
        kind.generate_objs(result, m_manager, places, a, b);
        return result;
    }
    // Two positions per place, one per picture.
    static std::vector<Place> cup_sign_two_fruit() {
        return {place(0, "cup", false, {}, 2), place(1, "sign", false, {}, 2),
                place(2, "", false, {"fruit"}, 2), place(3, "", false, {"fruit"}, 2)};
    }
};

TEST_F(DifferencesFillingTest, PinnedFillings) {
    struct Case {
        float a;
        float b;
        std::vector<std::string> objs;
        int draws_made;
    };
    // Random 75: two of four places stand, so one more is filled: of the empty places 3 and
    // 2, 41 % 2 draws place 3 and 18467 % 3 of fig, pear, plum the plum. The candidates are
    // the cup and the plum (the sign may not be taken). b = 50 keeps max(1, 1) of them,
    // 6334 % 2 the cup, which is the difference at position 26500 % 2. b = 100 keeps both,
    // the cup (6334 % 2) then the plum (26500 % 1); the cup is the difference at 19169 % 2
    // and the plum stands in both pictures. Random 0, b = 0: only the cup is a candidate
    // (41 % 1), at 18467 % 2. The sign always stands twice.
    const std::vector<Case> cases = {
        {75, 50, {"cup@0/0", "sign@1/0", "sign@1/1"}, 4},
        {75, 100, {"cup@0/1", "plum@3/0", "plum@3/1", "sign@1/0", "sign@1/1"}, 5},
        {0, 0, {"cup@0/1", "sign@1/0", "sign@1/1"}, 2},
    };
    for (const Case& c : cases) {
        win::srand(1);
        const GeneratedLevelObjs result = fill(differences_kind(1), cup_sign_two_fruit(), c.a, c.b);
        EXPECT_EQ(win::rand(), k_seed_1_more[c.draws_made]) << c.a << " " << c.b;
        EXPECT_EQ(records_at_positions(result), c.objs) << c.a << " " << c.b;
        EXPECT_EQ(differences_made(result), 1);
    }
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(DifferencesFillingTest, UnknownObjectsAndNoPlaces) {
    const GeneratedLevelObjs unknown =
        fill(differences_kind(1), {place(0, "ghost", false, {}, 2)}, 0, 100);
    EXPECT_TRUE(unknown.objs.empty());
    EXPECT_EQ(differences_made(unknown), 0);
    const GeneratedLevelObjs none = fill(differences_kind(2), {}, 100, 100);
    EXPECT_TRUE(none.objs.empty());
    EXPECT_EQ(differences_made(none), 0);
    EXPECT_EQ(m_log.messages(), "");
}

// A damaged marking: one place with one position among places with two, one without any.
TEST_F(DifferencesFillingTest, PlacesWithTooFewPositions) {
    const std::vector<Place> places = {place(0, "cup", false, {}, 1), place(1, "pen", false, {}, 2),
                                       place(2, "book", false, {}, 0)};
    // Every candidate is a difference: the one-position cup stands at its position 0 after its
    // draw; the book makes nothing.
    win::srand(1);
    const GeneratedLevelObjs differences = fill(differences_kind(3), places, 0, 100);
    // 41 % 3, 18467 % 2, 6334 % 1 draw the candidates; three position draws follow.
    EXPECT_EQ(win::rand(), k_seed_1_more[6]);
    EXPECT_EQ(differences.objs.size(), 2u);
    EXPECT_EQ(differences_made(differences), 2);
    // No differences: the cup once, the pen twice, the book not at all.
    const GeneratedLevelObjs kept = fill(differences_kind(0), places, 0, 100);
    std::vector<std::string> records = records_at_positions(kept);
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records, (std::vector<std::string>{"cup@0/0", "pen@1/0", "pen@1/1"}));
    EXPECT_EQ(m_log.count("EXPECT: place.all_possible_positions().size() >= 2"), 4u);
}

TEST_F(DifferencesFillingTest, MarkingCheck) {
    // Any num fixed objects are accepted, whatever they are.
    EXPECT_TRUE(differences_kind(2).check_marking(m_manager, {place(0, "sign"), place(1, "key")}));
    // Otherwise the empty places take the rest from distinct objects.
    EXPECT_TRUE(differences_kind(2).check_marking(m_manager, {place(0, "cup"), place(1, "")}));
    EXPECT_FALSE(differences_kind(3).check_marking(m_manager, {place(0, "cup"), place(1, "")}));
    EXPECT_FALSE(differences_kind(1).check_marking(m_manager, {place(0, "", false, {"gold"})}));
    EXPECT_TRUE(differences_kind(0).check_marking(m_manager, {}));
    EXPECT_TRUE(differences_kind(1).is_data_correct(m_manager));
    EXPECT_EQ(m_log.messages(), "");
}

} // namespace
