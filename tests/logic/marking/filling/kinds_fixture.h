// The tests of the by-keys, by-images, differences and pairs fillings: the filling table
// extended by a mug (title "t_cup", so that it pairs with the cup) and a sign (randomable, not
// takeable), the draws after the three seeds the pinned cases use, and the results written as
// "name@place" or "name@place/position".
#pragma once

#include "logic/marking/filling/filling_fixture.h"

#include "logic/marking/NecessaryObjects.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/records/ObjCreationData.h"
#include "lumo/config/ConfigStore.h"

#include <string>
#include <vector>

namespace kinds_test {

using namespace filling_test;

// The generator's first draws after win::srand(3) and win::srand(7), as k_seed_1 for seed 1;
// each one entry longer than the longest pinned case.
inline constexpr int k_seed_1_more[] = {41, 18467, 6334, 26500, 19169, 15724, 11478};
inline constexpr int k_seed_3[] = {48, 7196, 9294, 9091, 7031, 23577};
inline constexpr int k_seed_7[] = {61, 17422, 15215, 7040, 15521, 6516, 30152};

// "name@place" per record, the place read back from the position's x that place() gave it.
inline std::vector<std::string> records_at(const GeneratedLevelObjs& result) {
    std::vector<std::string> out;
    for (const ObjCreationData& data : result.objs)
        out.push_back(data.obj_name.str() + "@" +
                      std::to_string(static_cast<int>(data.positions.at(0).m_point.x) / 10));
    return out;
}

// "name@place/position", for the two positions of a differences place.
inline std::vector<std::string> records_at_positions(const GeneratedLevelObjs& result) {
    std::vector<std::string> out;
    for (const ObjCreationData& data : result.objs) {
        const int x = static_cast<int>(data.positions.at(0).m_point.x);
        out.push_back(data.obj_name.str() + "@" + std::to_string(x / 10) + "/" +
                      std::to_string(x % 10));
    }
    return out;
}

// The tester's switch that draws every listed title or id.
inline void set_complete_ability(bool on) {
    zorva::lumo::app_config().set<bool>("debug/@check_level_complete_ability", on);
    zorva::lumo::app_config().sync_values();
}

class KindsFillingTest : public FillingTest {
protected:
    void SetUp() override {
        FillingTest::SetUp();
        add_obj("mug", {});
        m_manager.presentation_data(BasicStrDup("mug"))->title_key = BasicStrDup("t_cup");
        add_obj("sign", {});
        m_manager.presentation_data(BasicStrDup("sign"))->takeable = false;
    }
    void TearDown() override {
        set_complete_ability(false);
        FillingTest::TearDown();
    }
};

} // namespace kinds_test
