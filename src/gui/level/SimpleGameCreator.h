// The level screen's creator of a level game: it hands the game the parts the screen gives it
// (callables, object data, campaign progress, the level) and creates the game with them.
#pragma once

#include "logic/game/GameCreator.h"

#include <functional>
#include <memory>
#include <string>

namespace zorva::io {
class IStream;
}
namespace zorva::game::logic {
class Game;
}

namespace zorva::game::gui {

class SimpleGameCreator : public logic::GameCreator {
public:
    // One entry per slot; an empty callable is handed on empty.
    struct Parts {
        std::function<std::shared_ptr<logic::Mission>()> create_mission; // empty: a new mission
        ObjCreatedHandler obj_created_handler;
        ObjRecreatedHandler obj_recreated_handler;
        ObjRemovedHandler obj_removed_handler;
        ActionHandler action_handler;
        CursorPositionFunction cursor_position_function;
        ObjShapeFunction obj_shape_function;
        DrawingImageParamsFunction drawing_image_params_function;
        ReadPresentationFunction read_presentation_function;
        ReadObjDataFunction read_obj_data_function;
        std::shared_ptr<logic::ObjsDataManager> objs_data_manager;
        logic::CampaignProgressData* campaign_data = nullptr; // not owned; may be null
        std::string level_path;                               // without extension
    };

    explicit SimpleGameCreator(Parts parts);

    // The game built from these parts: afresh, or restored from the saved stream (null for a
    // fresh level).
    void create(logic::Game& game, io::IStream* saved);

    std::shared_ptr<logic::Mission> create_mission() override;
    ObjCreatedHandler obj_created_handler() override { return m_parts.obj_created_handler; }
    ObjRecreatedHandler obj_recreated_handler() override { return m_parts.obj_recreated_handler; }
    ObjRemovedHandler obj_removed_handler() override { return m_parts.obj_removed_handler; }
    ActionHandler action_handler() override { return m_parts.action_handler; }
    CursorPositionFunction cursor_position_function() override {
        return m_parts.cursor_position_function;
    }
    ObjShapeFunction obj_shape_function() override { return m_parts.obj_shape_function; }
    DrawingImageParamsFunction drawing_image_params_function() override {
        return m_parts.drawing_image_params_function;
    }
    ReadPresentationFunction read_presentation_function() override {
        return m_parts.read_presentation_function;
    }
    ReadObjDataFunction read_obj_data_function() override { return m_parts.read_obj_data_function; }
    std::shared_ptr<logic::ObjsDataManager> objs_data_manager() override {
        return m_parts.objs_data_manager;
    }
    logic::CampaignProgressData* campaign_data() override { return m_parts.campaign_data; }
    std::string level_path() override { return m_parts.level_path; }

private:
    Parts m_parts;
};

} // namespace zorva::game::gui
