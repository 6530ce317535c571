// A level game with real object kinds: object data and presentations registered in code or
// read from small XML texts, one window and planes laid out by the test, and hit shapes the
// test places in draw coordinates.
#pragma once

#include "logic/game_harness.h"
#include "logic/logic_fixture.h"

#include "logic/game/CampaignProgressData.h"
#include "logic/game/Plane.h"
#include "logic/game/game/Game.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/CompoundObjData.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/CompoundObj.h"
#include "logic/objects/material/StaticObj.h"
#include "logic/objects/placement/ObjsMap.h"
#include "logic/objects/placement/Shape.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace logic_test {

// A shape whose boxes and hit pixels the test sets, in draw coordinates. Pixels are hit inside
// the pixel box, its right and bottom edges left out.
class TestShape : public zorva::game::logic::Shape {
public:
    zorva::math::Box2<float> box() const override { return m_box; }
    zorva::math::Box2<float> visible_box() const override { return m_visible_box; }
    bool hit(const zorva::math::Point2<float>& point) const override {
        return m_pixels.contains(point);
    }
    bool is_ready() const override { return m_ready; }

    // All three boxes at once.
    void place(const zorva::math::Box2<float>& box) { m_box = m_visible_box = m_pixels = box; }

    zorva::math::Box2<float> m_box;
    zorva::math::Box2<float> m_visible_box;
    zorva::math::Box2<float> m_pixels;
    bool m_ready = true;
};

// Hands every object its own test shape, kept by object for the test.
class ShapedGameCreator : public TestGameCreator {
public:
    using TestGameCreator::TestGameCreator;

    ObjShapeFunction obj_shape_function() override {
        return [this](const zorva::game::logic::MaterialObj& obj) {
            std::shared_ptr<TestShape>& shape = shapes[&obj];
            if (!shape)
                shape = std::make_shared<TestShape>();
            return shape;
        };
    }

    std::map<const zorva::game::logic::MaterialObj*, std::shared_ptr<TestShape>> shapes;
};

class ObjsTest : public LogicTest {
protected:
    using Box = zorva::math::Box2<float>;
    using Point = zorva::math::Point2<float>;

    void SetUp() override {
        LogicTest::SetUp();
        new_game();
    }
    void TearDown() override {
        m_game.reset();
        LogicTest::TearDown();
    }

    // A fresh game over empty object data, nothing collected: one window of 800 x 600 and two
    // planes, the second moved left by 100.
    void new_game() {
        m_game.reset();
        m_manager->reset();
        m_presentations.clear();
        m_creator.shapes.clear();
        zorva::game::logic::CampaignProgressData& progress = m_creator.progress();
        while (!progress.items(0).empty())
            progress.remove_item(0, progress.items(0).front().first);
        m_game = make_test_game(m_creator);
        zorva::game::logic::GameTestAccess::windows(*m_game) = {{0, 0, 800, 600}};
        auto& planes = zorva::game::logic::GameTestAccess::planes(*m_game);
        planes = {std::make_shared<zorva::game::logic::Plane>(),
                  std::make_shared<zorva::game::logic::Plane>()};
        planes[1]->position = {-100, 0};
    }

    // A presentation registered under its id.
    zorva::game::logic::PresentationData& presentation(const std::string& id) {
        auto& held = m_manager->data()->presentations[zorva::BasicStrDup(id)];
        if (!held) {
            held = std::make_shared<zorva::game::logic::PresentationData>();
            held->id = zorva::BasicStrDup(id);
        }
        return *held;
    }
    // A static kind with one state per presentation, each registered.
    void static_kind(const std::string& name, const std::vector<std::string>& presentations) {
        std::vector<zorva::BasicStrDup> ids;
        for (const std::string& id : presentations) {
            presentation(id);
            ids.emplace_back(id);
        }
        auto data = std::make_shared<zorva::game::logic::StaticObjData>();
        data->setup(zorva::BasicStrDup(name), ids);
        m_manager->data()->objs[data->name] = data;
    }
    // A compound kind read from the element's body, its presentations registered.
    std::shared_ptr<zorva::game::logic::CompoundObjData> compound_kind(const std::string& body) {
        read("<obj0>" + body + "</obj0>");
        auto data = std::make_shared<zorva::game::logic::CompoundObjData>();
        data->read_xml(m_reader, "obj0", presentation_reader());
        for (const auto& [id, record] : m_presentations)
            m_manager->data()->presentations[id] = record;
        m_manager->data()->objs[data->name] = data;
        return data;
    }

    static zorva::game::logic::Position at(std::int32_t level, std::int32_t plane = 0,
                                           std::int32_t window = 0) {
        return zorva::game::logic::Position(window, plane, {0, 0}, level, true);
    }

    // Made as the level game makes its objects, then joined to the game.
    template <class Kind>
    std::shared_ptr<Kind> add(const std::string& name, const zorva::game::logic::Position& position,
                              const zorva::game::logic::CompoundObjData* data = nullptr) {
        auto obj = std::make_shared<Kind>();
        if constexpr (std::is_same_v<Kind, zorva::game::logic::CompoundObj>) {
            if (data)
                obj->set_compound_data(*data);
        }
        obj->set_obj_data_id(zorva::BasicStrDup(name));
        obj->set_position(position);
        m_game->add_obj(obj);
        return obj;
    }
    TestShape& shape(const zorva::game::logic::MaterialObj& obj) {
        return *m_creator.shapes.at(&obj);
    }
    // One game step of the map.
    void update_map() { m_game->objs_map().update(m_game->objs()); }

    // Every kind of action sent, in order.
    void record_kinds(std::initializer_list<int> kinds) {
        for (int kind : kinds)
            m_creator.sender().connect(
                kind, [this, kind](zorva::game::logic::GameAction&) { m_kinds.push_back(kind); });
    }

    std::shared_ptr<zorva::game::logic::ObjsDataManager> m_manager =
        std::make_shared<zorva::game::logic::ObjsDataManager>();
    ShapedGameCreator m_creator{m_manager};
    std::unique_ptr<zorva::game::logic::Game> m_game;
    std::vector<int> m_kinds; // what record_kinds saw
};

} // namespace logic_test
