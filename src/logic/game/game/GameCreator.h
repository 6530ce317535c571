// What the level screen gives a new level game: the callables through which the game reaches
// the screen, the object data, the campaign progress and the level to load.
#pragma once

#include "logic/objects/placement/ShapeQuad.h"
#include "zorva/math/Point2.h"
#include "zorva/text/BasicStrDup.h"

#include <functional>
#include <memory>
#include <string>

namespace zorva::game::logic {

class CampaignProgressData;
class GameAction;
class MaterialObj;
class Mission;
class Obj;
class ObjsDataManager;
class Shape;

class GameCreator {
public:
    using ObjCreatedHandler = std::function<void(std::weak_ptr<Obj>)>;
    using ObjRecreatedHandler = std::function<void(Obj*)>;
    using ObjRemovedHandler = std::function<void(std::weak_ptr<Obj>)>;
    using ActionHandler = std::function<void(std::shared_ptr<GameAction>)>;
    using CursorPositionFunction = std::function<zorva::math::Point2<float>()>;
    using ObjShapeFunction = std::function<std::shared_ptr<Shape>(const MaterialObj&)>;
    // The image size and anchor of an object's presentation, by the object's name.
    using DrawingImageParamsFunction =
        std::function<ObjDrawingImageParams(const zorva::BasicStrDup& obj_name)>;
    // Reads the presentation at a node of an object-data document for the object; answers the
    // presentation's name, empty when the document cannot be loaded.
    using ReadPresentationFunction =
        std::function<std::string(const std::string& obj_name, const std::string& document_path,
                                  const std::string& node_path)>;
    // Reads the object data at a node of a document; answers the object's name, empty when the
    // document cannot be loaded.
    using ReadObjDataFunction =
        std::function<std::string(const std::string& document_path, const std::string& node_path)>;

    virtual ~GameCreator() = default;

    // In slot order.
    virtual std::shared_ptr<Mission> create_mission() = 0;
    virtual ObjCreatedHandler obj_created_handler() = 0;
    virtual ObjRecreatedHandler obj_recreated_handler() = 0;
    virtual ObjRemovedHandler obj_removed_handler() = 0;
    virtual ActionHandler action_handler() = 0;
    virtual CursorPositionFunction cursor_position_function() = 0;
    virtual ObjShapeFunction obj_shape_function() = 0;
    virtual DrawingImageParamsFunction drawing_image_params_function() = 0;
    virtual ReadPresentationFunction read_presentation_function() = 0;
    virtual ReadObjDataFunction read_obj_data_function() = 0;
    virtual std::shared_ptr<ObjsDataManager> objs_data_manager() = 0;
    // May be null.
    virtual CampaignProgressData* campaign_data() = 0;
    // The level's path, from which its marking is loaded.
    virtual std::string level_path() = 0;
};

} // namespace zorva::game::logic
