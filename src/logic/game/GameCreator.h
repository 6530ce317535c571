// What the level screen gives a new level game: the callables through which the game reaches
// the screen, the object data, the campaign progress and the level to load.
#pragma once

#include "zorva/math/Point2.h"

#include <functional>
#include <memory>
#include <string>

namespace zorva::game::logic {

class CampaignProgressData;
class GameAction;
class ImageParams;
class MaterialObj;
class Mission;
class Obj;
class ObjsDataManager;
class Shape;

class GameCreator {
public:
    using ObjAdded = std::function<void(std::weak_ptr<Obj>)>;
    using ObjNotified = std::function<void(Obj*)>;
    using ObjRemoved = std::function<void(std::weak_ptr<Obj>)>;
    using ActionHandler = std::function<void(std::shared_ptr<GameAction>)>;
    using CursorPosition = std::function<zorva::math::Point2<float>()>;
    using ObjShape = std::function<std::shared_ptr<Shape>(const MaterialObj&)>;
    using ImageParamsFunc = std::function<std::shared_ptr<const ImageParams>(const std::string&)>;
    using TextFunc = std::function<std::string(const std::string&)>;

    virtual ~GameCreator() = default;

    virtual std::shared_ptr<Mission> create_mission() = 0;
    virtual ObjAdded obj_added() = 0;
    virtual ObjNotified obj_notified() = 0;
    virtual ObjRemoved obj_removed() = 0;
    virtual ActionHandler action_handler() = 0;
    virtual CursorPosition cursor_position() = 0;
    virtual ObjShape obj_shape() = 0;
    virtual ImageParamsFunc image_params() = 0;
    // The two texts bound to the session's object-data reader, for the level marking loader.
    virtual TextFunc text_first() = 0;
    virtual TextFunc text_second() = 0;
    virtual std::shared_ptr<ObjsDataManager> objs_data_manager() = 0;
    // May be null.
    virtual CampaignProgressData* campaign_data() = 0;
    virtual std::string level() = 0;
};

} // namespace zorva::game::logic
