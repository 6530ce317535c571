// A level game wired as the level screen wires it: a session owning the sender, an in-memory
// campaign progress, and an action handler that broadcasts every action and then answers the
// sender request as the level desktop does.
#pragma once

#include "Core/session/CampaignProgressBase.h"
#include "Core/session/Session.h"
#include "logic/game/Game.h"
#include "logic/game/GameCreator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace logic_test {

// The only place the tests make a campaign progress: once the base class is abstract, this makes
// the least concrete kind instead.
inline std::unique_ptr<zorva::game::core::CampaignProgressBase>
make_test_progress(std::int32_t lives) {
    return std::make_unique<zorva::game::core::CampaignProgressBase>(lives);
}

class TestGameCreator : public zorva::game::logic::GameCreator {
public:
    explicit TestGameCreator(std::shared_ptr<zorva::game::logic::ObjsDataManager> objs_data = {},
                             std::int32_t lives = 3)
        : m_progress(make_test_progress(lives)), m_objs_data(std::move(objs_data)) {}

    std::shared_ptr<zorva::game::logic::Mission> create_mission() override { return mission; }
    ObjCreatedHandler obj_created_handler() override {
        return [this](std::weak_ptr<zorva::game::logic::Obj> obj) { added.push_back(obj); };
    }
    ObjRecreatedHandler obj_recreated_handler() override { return {}; }
    ObjRemovedHandler obj_removed_handler() override {
        return [this](std::weak_ptr<zorva::game::logic::Obj> obj) { removed.push_back(obj); };
    }
    ActionHandler action_handler() override {
        return
            [this](std::shared_ptr<zorva::game::logic::GameAction> action) { on_action(*action); };
    }
    CursorPositionFunction cursor_position_function() override {
        return [this] { return cursor; };
    }
    ObjShapeFunction obj_shape_function() override { return {}; }
    DrawingImageParamsFunction drawing_image_params_function() override {
        return [this](const zorva::BasicStrDup&) { return image_params; };
    }
    ReadPresentationFunction read_presentation_function() override {
        return [](const std::string& obj_name, const std::string&, const std::string&) {
            return obj_name;
        };
    }
    ReadObjDataFunction read_obj_data_function() override {
        return [](const std::string&, const std::string& node_path) { return node_path; };
    }
    std::shared_ptr<zorva::game::logic::ObjsDataManager> objs_data_manager() override {
        return m_objs_data;
    }
    zorva::game::logic::CampaignProgressData* campaign_data() override { return m_progress.get(); }
    std::string level_path() override { return level; }

    void on_action(zorva::game::logic::GameAction& action) {
        sender().send_packet(action);
        if (action.type() == 42)
            if (auto payload = action.data<zorva::game::logic::GameActionData_GamePacketSender>())
                payload->sender = &sender();
    }

    zorva::game::logic::GamePacketSender& sender() { return m_session.packet_sender(); }
    zorva::game::logic::CampaignProgressData& progress() { return *m_progress; }

    std::vector<std::weak_ptr<zorva::game::logic::Obj>> added; // what obj_created_handler was told
    std::vector<std::weak_ptr<zorva::game::logic::Obj>>
        removed; // what obj_removed_handler was told
    zorva::math::Point2<float> cursor;
    zorva::game::logic::ObjDrawingImageParams image_params; // of every object
    std::shared_ptr<zorva::game::logic::Mission> mission;   // what create_mission gives
    std::string level = "test_level";                       // what level_path gives

private:
    zorva::game::core::Session m_session;
    std::unique_ptr<zorva::game::logic::CampaignProgressData> m_progress;
    std::shared_ptr<zorva::game::logic::ObjsDataManager> m_objs_data;
};

// A game bound to the creator and attached to its session's sender; the creator outlives it.
inline std::unique_ptr<zorva::game::logic::Game> make_test_game(TestGameCreator& creator) {
    auto game = std::make_unique<zorva::game::logic::Game>();
    game->bind_creator(creator);
    game->attach_sender();
    return game;
}

} // namespace logic_test
