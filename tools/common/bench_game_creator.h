// The level screen's part for the level-game benchmarks: a sender that answers the game's
// request for it, a cursor the benchmark moves, and one box shape per object.
#pragma once

#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/GameCreator.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objects/placement/Shape.h"

#include <map>
#include <memory>
#include <string>

namespace bench {

// Hit anywhere inside its box, which the benchmark sets.
class BoxShape : public zorva::game::logic::Shape {
public:
    // This box and the visible box are the same one, so changing m_box moves both along with the
    // area that hit() tests.
    zorva::math::Box2<float> box() const override { return m_box; }
    zorva::math::Box2<float> visible_box() const override { return m_box; }
    bool hit(const zorva::math::Point2<float>& point) const override {
        return m_box.contains(point);
    }
    zorva::math::Box2<float> m_box;
};

// Stands in for the level screen with as little as the benchmarks need: parts they do not use come
// back empty or null. The functions it hands out hold a pointer to this object, so it must outlive
// whatever keeps them.
class BenchCreator : public zorva::game::logic::GameCreator {
public:
    explicit BenchCreator(std::shared_ptr<zorva::game::logic::ObjsDataManager> manager)
        : m_manager(std::move(manager)) {}

    std::shared_ptr<zorva::game::logic::Mission> create_mission() override { return nullptr; }
    ObjCreatedHandler obj_created_handler() override { return {}; }
    ObjRecreatedHandler obj_recreated_handler() override { return {}; }
    ObjRemovedHandler obj_removed_handler() override { return {}; }
    ActionHandler action_handler() override {
        return [this](std::shared_ptr<zorva::game::logic::GameAction> action) {
            // Every action goes to the connected handlers first, the request for the sender
            // included. Its answer is written afterwards, so the handlers see that request still
            // unanswered.
            sender.send_packet(*action);
            if (action->type() == zorva::game::logic::k_get_sender)
                action->data<zorva::game::logic::GameActionData_GamePacketSender>()->sender =
                    &sender;
        };
    }
    CursorPositionFunction cursor_position_function() override {
        // Reads the member on each call, so a benchmark moves the cursor simply by assigning to
        // it, even after the game has taken the function.
        return [this] { return cursor; };
    }
    ObjShapeFunction obj_shape_function() override {
        return [this](const zorva::game::logic::MaterialObj& obj) {
            // The first request for an object inserts an empty entry, and the reference lets the
            // new shape fill it in place. Later requests return the same shape, so a box set on it
            // stays with the object.
            auto& shape = shapes[&obj];
            if (!shape)
                shape = std::make_shared<BoxShape>();
            return shape;
        };
    }
    DrawingImageParamsFunction drawing_image_params_function() override { return {}; }
    ReadPresentationFunction read_presentation_function() override { return {}; }
    ReadObjDataFunction read_obj_data_function() override { return {}; }
    std::shared_ptr<zorva::game::logic::ObjsDataManager> objs_data_manager() override {
        return m_manager;
    }
    zorva::game::logic::CampaignProgressData* campaign_data() override { return nullptr; }
    std::string level_path() override { return "bench"; }

    zorva::game::logic::GamePacketSender sender;
    zorva::math::Point2<float> cursor;
    // Keyed by the object's address. A benchmark finds an object's shape here to set its box, once
    // the shape has been asked for.
    std::map<const zorva::game::logic::MaterialObj*, std::shared_ptr<BoxShape>> shapes;

private:
    std::shared_ptr<zorva::game::logic::ObjsDataManager> m_manager;
};

} // namespace bench
