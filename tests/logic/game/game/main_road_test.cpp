// The main road: a hidden-object level played in logic through the real classes, from its
// marking to the mission's end. Apple, leaf and pear on one plane, the leaf over the apple; a
// by-title list asking for the apple and the pear.
#include "logic/game/game/road_fixture.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketClient.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Shape.h"
#include "logic/tasks/Mission.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/lists/TaskList.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

namespace {

namespace logic = zorva::game::logic;
using logic::GameAction;

// 64 by 64 around the object's point, hit anywhere inside.
class SquareShape : public logic::Shape {
public:
    explicit SquareShape(const logic::MaterialObj& obj) : m_obj(obj) {}
    zorva::math::Box2<float> box() const override {
        const auto& point = m_obj.position().m_point;
        return {point.x - 32, point.y - 32, point.x + 32, point.y + 32};
    }
    zorva::math::Box2<float> visible_box() const override { return box(); }
    bool hit(const zorva::math::Point2<float>& point) const override {
        return box().contains(point);
    }

private:
    const logic::MaterialObj& m_obj;
};

class RoadCreator : public logic_test::TestGameCreator {
public:
    using TestGameCreator::TestGameCreator;
    ObjShapeFunction obj_shape_function() override {
        return [](const logic::MaterialObj& obj) { return std::make_shared<SquareShape>(obj); };
    }
};

// The same without campaign progress.
class NoCampaignCreator : public RoadCreator {
public:
    using RoadCreator::RoadCreator;
    logic::CampaignProgressData* campaign_data() override { return nullptr; }
};

class MainRoad : public logic_test::RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        put("common_skin.xml", "<menu><game score_initial=\"0\"/></menu>");
        zorva::lumo::set_common_skin_file_path("common_skin.xml");
        zorva::lumo::create_skin_common(nullptr);
        m_game.reset();
        m_creator = std::make_unique<RoadCreator>(m_manager);
        m_creator->level = logic_test::k_main_road + "/road";
        m_creator->mission = std::make_shared<logic::Mission>();
        m_game = std::make_unique<logic::Game>();
        listen();
    }
    void TearDown() override {
        m_recorder.set_sender(nullptr);
        m_game.reset();
        zorva::lumo::destroy_skin_common();
        zorva::lumo::testing::reset_skin_settings();
        RoadTest::TearDown();
    }
    // Every kind, on the session's sender, in send order.
    void listen() {
        m_recorder.set_sender(nullptr);
        m_recorder.set_sender(&m_creator->sender());
        for (int kind = 0; kind <= 93; ++kind)
            m_recorder.subscribe(kind,
                                 [this](GameAction& action) { m_sent.push_back(action.type()); });
    }
    std::vector<int> sent() {
        std::vector<int> kinds;
        kinds.swap(m_sent);
        return kinds;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& obj : m_game->objs())
            if (auto* material = dynamic_cast<const logic::MaterialObj*>(obj.get()))
                result.push_back(material->obj_data_id().str());
            else
                result.push_back("(manager)");
        return result;
    }
    float sum() { return logic::GameTestAccess::bad_clicks(*m_game).sum(); }
    void click(float x, float y) {
        m_creator->cursor = {x, y};
        m_game->on_click();
    }
    std::string written() {
        zorva::io::MemBuf buffer;
        zorva::io::OStream out(&buffer);
        m_game->write(out);
        EXPECT_TRUE(out.good());
        return zorva::testing::contents(buffer);
    }

    logic::GamePacketClient m_recorder;
    std::vector<int> m_sent;
};

TEST_F(MainRoad, AHiddenObjectLevelPlaysToItsEnd) {
    create();
    // The drawn elements' objects, the kept one, then the four bonus objects and the persons
    // manager.
    EXPECT_EQ(names(), (std::vector<std::string>{"apple", "pear", "leaf", "(manager)", "(manager)",
                                                 "(manager)", "(manager)", "(manager)"}));
    EXPECT_EQ(m_game->play_mode(), 0);
    sent();
    m_game->task_list()->fill_output_group();
    std::vector<int> filled = sent();
    EXPECT_EQ(std::count(filled.begin(), filled.end(), 45), 2);
    EXPECT_EQ(logic::GameTestAccess::managers(*m_game).size(), 2u);

    // Where both are hit, the map gives the topmost only; at the leaf's left edge the leaf is
    // near and the apple is hit. A new point of the tick first asks whether it may be searched
    // (k_point_search_allowed).
    m_game->update(0.25f);
    sent();
    click(176, 300);
    EXPECT_EQ(sent(), (std::vector<int>{90, 7, 33, 7, 33, 7, 8, 7, 9, 36, 37, 43, 45, 44}));
    EXPECT_EQ(names().front(), "apple");

    // Of the bonus objects only the bonus task manager stays; then the persons manager, which
    // has nobody to bring, and the element's manager.
    m_game->update(0.25f);
    EXPECT_EQ(names(),
              (std::vector<std::string>{"pear", "leaf", "(manager)", "(manager)", "(manager)"}));
    EXPECT_EQ(logic::GameTestAccess::managers(*m_game).size(), 1u);

    sent();
    click(900, 700);
    EXPECT_EQ(sent(), (std::vector<int>{90, 22}));
    EXPECT_FLOAT_EQ(sum(), 2.0f);
    m_game->update(0.5f);
    EXPECT_FLOAT_EQ(sum(), 1.5f);
    EXPECT_FLOAT_EQ(m_game->game_time(), 1.0f);

    const std::string saved = written();
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved[0], '\x06');

    // Restored in a new session.
    m_recorder.set_sender(nullptr);
    m_game.reset();
    m_creator = std::make_unique<RoadCreator>(m_manager);
    m_creator->level = logic_test::k_main_road + "/road";
    m_game = std::make_unique<logic::Game>();
    listen();
    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, saved);
    zorva::io::IStream in(&buffer);
    create(&in);
    std::vector<int> restored = sent();
    EXPECT_EQ(std::count(restored.begin(), restored.end(), 2), 1);
    EXPECT_EQ(names(),
              (std::vector<std::string>{"pear", "leaf", "(manager)", "(manager)", "(manager)"}));
    EXPECT_EQ(m_game->finished_elements().size(), 1u);
    EXPECT_FLOAT_EQ(sum(), 1.5f);
    EXPECT_FLOAT_EQ(m_game->game_time(), 1.0f);
    EXPECT_EQ(written(), saved);

    m_game->update(0.0f);
    sent();
    click(600, 300);
    EXPECT_EQ(sent(), (std::vector<int>{90, 7, 33, 7, 8, 7, 9, 36, 37, 43, 45, 44}));
    m_game->update(0.25f);
    EXPECT_EQ(sent(), (std::vector<int>{31, 17}));
    EXPECT_EQ(logic::GameTestAccess::mission(*m_game)->state(), logic::Mission::completed);
    const auto progress = m_game->task_elements_progress();
    ASSERT_EQ(progress.size(), 2u);
    for (const auto& [data, stats] : progress)
        EXPECT_TRUE(stats && stats->completed());
    m_game->update(0.25f);
    EXPECT_EQ(sent(), (std::vector<int>{31}));
}

TEST_F(MainRoad, WithoutCampaignProgressTheMissionFails) {
    m_game.reset();
    m_creator = std::make_unique<NoCampaignCreator>(m_manager);
    m_creator->level = logic_test::k_main_road + "/road";
    m_creator->mission = std::make_shared<logic::Mission>();
    m_game = std::make_unique<logic::Game>();
    create();
    EXPECT_TRUE(logged("EXPECT: m_campaign_data")) << m_log.text();
    m_game->update(0.25f);
    EXPECT_EQ(logic::GameTestAccess::mission(*m_game)->state(), logic::Mission::failed);
}

} // namespace
