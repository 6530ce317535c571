// The level game's own run-time objects in play: real material objects with hit shapes and the
// object map, a task list of plain numbered elements whose objects the test names, the common
// skin, every kind the sender broadcasts recorded with its payload, and the soft checks logged.
#pragma once

#include "logic/common_skin.h"
#include "logic/objects/objs_fixture.h"
#include "logic/tasks/tasks_fixture.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/marking/PlayParams.h"
#include "logic/objdata/level/BonusParams.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/lists/TaskList.h"
#include "zorva/factory/StreamName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game_objs_test {

namespace logic = zorva::game::logic;

// A list of numbered elements without records (so no managers join the game); an object
// completes the element the test gave it.
class NumberedTaskList : public logic::TaskList {
public:
    explicit NumberedTaskList(std::uint32_t num) : TaskList(0), m_num(num) {}

    std::uint32_t num_elements() const override { return m_num; }
    std::uint32_t element_remaining(std::uint32_t index) const override {
        return is_expired(index) ? 0 : 1;
    }
    std::shared_ptr<logic::TaskElementBase> element_data(std::uint32_t) const override {
        return nullptr;
    }
    std::shared_ptr<logic::TaskElementStatsBase> element_stats(std::uint32_t) const override {
        return nullptr;
    }
    std::vector<std::uint32_t> element_indexes(const logic::MaterialObj& obj) const override {
        auto found = elements_of.find(&obj);
        if (found == elements_of.end() || is_expired(found->second))
            return {};
        return {found->second};
    }
    std::int32_t element_index_of_taken(const logic::MaterialObj& obj) override {
        return find_output_element(obj);
    }
    zorva::BasicStrDup element_id(std::uint32_t) const override { return {}; }

    std::map<const logic::MaterialObj*, std::uint32_t> elements_of; // what each object completes

private:
    std::uint32_t m_num;
};

} // namespace game_objs_test

ZORVA_STREAM_NAME(game_objs_test::NumberedTaskList, "class game_objs_test::NumberedTaskList");

namespace game_objs_test {

// One broadcast as a listener saw it.
struct Sent {
    int kind = 0;
    std::shared_ptr<logic::GameAction> action;
};

class GameObjsTest : public logic_test::ObjsTest {
protected:
    void SetUp() override {
        ObjsTest::SetUp();
        m_skin = std::make_unique<logic_test::CommonSkinScope>(*m_sandbox, skin_text());
        for (int kind = 0; kind < logic::k_game_action_kinds; ++kind)
            m_connections.push_back(m_creator.sender().connect(kind, [this](logic::GameAction& a) {
                m_sent.push_back({a.type(), std::make_shared<logic::GameAction>(a)});
            }));
        m_log = zorva::testing::LogCapture();
    }
    void TearDown() override {
        for (const auto& connection : m_connections)
            m_creator.sender().disconnect(connection);
        m_connections.clear();
        m_game.reset();
        m_skin.reset();
        ObjsTest::TearDown();
    }
    virtual std::string skin_text() const { return "<menu><game score_initial=\"0\"/></menu>"; }

    // A started list of num elements as the game's, the first `shown` in the main group.
    std::shared_ptr<NumberedTaskList> numbered_list(std::uint32_t num, std::uint32_t shown = 0) {
        auto list = std::make_shared<NumberedTaskList>(num);
        list->set_output_group_size(shown);
        m_game->set_task_list(list, false);
        for (std::uint32_t i = 0; i < shown; ++i)
            list->output_element(0, i);
        return list;
    }
    logic::PlayParams& params() { return m_game->play_params(); }

    // A registered kind with one state showing a presentation with that title key.
    void titled_kind(const std::string& name, const std::string& title_key) {
        static_kind(name, {name});
        presentation(name).title_key = zorva::BasicStrDup(title_key);
    }
    // An object of the kind, joined to the game, whose hit box is the square of the given side
    // centred on the point.
    std::shared_ptr<logic::StaticObj> put_at(const std::string& name, float x, float y,
                                             std::int32_t level = 0, float side = 100.0f) {
        auto obj = add<logic::StaticObj>(name, at(level));
        const float half = side / 2;
        shape(*obj).place({x - half, y - half, x + half, y + half});
        return obj;
    }

    // The kinds sent since the mark, in order.
    std::vector<int> kinds_since(std::size_t mark = 0) const {
        std::vector<int> kinds;
        for (std::size_t i = mark; i < m_sent.size(); ++i)
            kinds.push_back(m_sent[i].kind);
        return kinds;
    }
    std::size_t count_of(int kind, std::size_t mark = 0) const {
        const std::vector<int> kinds = kinds_since(mark);
        return static_cast<std::size_t>(std::count(kinds.begin(), kinds.end(), kind));
    }
    // The last payload of the kind sent, as a T; empty when none.
    template <class T>
    std::shared_ptr<T> last_payload(int kind) const {
        for (auto it = m_sent.rbegin(); it != m_sent.rend(); ++it)
            if (it->kind == kind)
                return it->action->data<T>();
        return nullptr;
    }
    // Sends the kind with the payload through the game, as its objects do.
    void send(int kind, std::shared_ptr<logic::GameActionData> payload = nullptr) {
        m_game->do_action(std::make_shared<logic::GameAction>(kind, std::move(payload)));
    }
    // The objects of the game that are T.
    template <class T>
    std::size_t objs_of() const {
        return static_cast<std::size_t>(
            std::count_if(m_game->objs().begin(), m_game->objs().end(),
                          [](const auto& obj) { return dynamic_cast<T*>(obj.get()) != nullptr; }));
    }
    // Drops what is marked for removal, as the game's step does at its end.
    void drop_marked() {
        auto& objs = logic::GameTestAccess::objs(*m_game);
        std::vector<std::shared_ptr<logic::Obj>> kept;
        for (const auto& obj : objs)
            if (m_game->marked_for_removal(obj.get()))
                obj->detach();
            else
                kept.push_back(obj);
        objs.swap(kept);
    }

    std::vector<std::string> expects() const { return tasks_test::expect_lines(m_log); }
    std::size_t expect_count(const std::string& text) const {
        const std::vector<std::string> lines = expects();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
    }

    std::unique_ptr<logic_test::CommonSkinScope> m_skin;
    std::vector<logic::GamePacketSender::Connection> m_connections;
    std::vector<Sent> m_sent; // every broadcast, in order
    zorva::testing::LogCapture m_log;
};

} // namespace game_objs_test
