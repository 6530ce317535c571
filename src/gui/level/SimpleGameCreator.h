// The level screen's creator of the level game: every slot the game asks for is answered from
// the desktop that owns the creator (its handlers, the mouse, the objects' shapes, the level's
// object data, the current player's campaign progress and the level's path); the objects'
// creation, re-creation and removal go to the desktop's renderer list. The desktop makes
// one in its constructor and creates both a fresh game and a restored one through it; the
// creator must not outlive the desktop.
#pragma once

#include "logic/game/game/GameCreator.h"

#include <memory>
#include <string>

namespace zorva::io {
class IStream;
}
namespace zorva::game::core {
class CampaignPlayer;
}

namespace zorva::game::gui {

class DesktopRenderers;
class GameDesktop;

class SimpleGameCreator : public logic::GameCreator {
public:
    SimpleGameCreator(GameDesktop& desktop, DesktopRenderers& renderers);
    ~SimpleGameCreator() override;

    // The desktop's game, afresh or restored from the saved stream (null for a fresh level).
    void create_game(io::IStream* saved);
    // A fresh game. A current player who carries lives and points over gives the game his; the
    // player's record of the level is then reset to the game's points and time. Without a
    // current player the soft check "campaign_player" is written and the game keeps its own.
    void create_new_game();

    std::shared_ptr<logic::Mission> create_mission() override;
    ObjCreatedHandler obj_created_handler() override;
    ObjRecreatedHandler obj_recreated_handler() override;
    ObjRemovedHandler obj_removed_handler() override;
    ActionHandler action_handler() override;
    CursorPositionFunction cursor_position_function() override;
    ObjShapeFunction obj_shape_function() override;
    // The presentation's image parameters from the level's object data; the defaults without
    // them.
    DrawingImageParamsFunction drawing_image_params_function() override;
    // Object-data documents read into the level's reader (the session's while the level has
    // none); empty answers when a document does not load.
    ReadPresentationFunction read_presentation_function() override;
    ReadObjDataFunction read_obj_data_function() override;
    std::shared_ptr<logic::ObjsDataManager> objs_data_manager() override;
    // Null without a current player or when the player has no progress.
    logic::CampaignProgressData* campaign_data() override;
    std::string level_path() override;

private:
    struct Impl_;

    // The session's current player's; empty without one.
    std::shared_ptr<core::CampaignPlayer> campaign_player_() const;

    std::unique_ptr<Impl_> m;
};

} // namespace zorva::game::gui
