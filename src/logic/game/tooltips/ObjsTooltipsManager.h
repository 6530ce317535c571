// Names the object under the cursor: once the cursor has rested on an object of the level for
// a while, the manager asks the level screen for a tooltip with the object's title (game action
// 69), takes it away when the cursor leaves the object or wanders off, and a bad click shows the
// clicked object's tooltip at once. The screen's tooltip renderer draws and times it.
#pragma once

#include "logic/actions/GamePacketClient.h"
#include "logic/game/Obj.h"
#include "zorva/factory/StreamName.h"
#include "zorva/math/Point2.h"

#include <limits>
#include <memory>

namespace zorva::game::logic {

class GameAction;
class MaterialObj;
class TooltipExpiredCallback;
class TooltipHideCallback;

// Whether a reaction of the object's current state shows a tooltip of its own.
bool has_tooltip_reaction(const MaterialObj& obj);

class ObjsTooltipsManager : public Obj {
public:
    ObjsTooltipsManager() = default;
    // Member by member, but the copy holds no expired callback: that one calls the original.
    ObjsTooltipsManager(const ObjsTooltipsManager& other);
    ObjsTooltipsManager& operator=(const ObjsTooltipsManager&) = delete;

    // The object part and version byte 0; a loaded manager starts afresh.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // Turns to the object: the shown tooltip goes, and one is asked for when the object has a
    // title. An empty pointer only hides.
    void show_tooltip(const std::weak_ptr<MaterialObj>& obj);
    // k_bad_click: the clicked object's tooltip at once.
    void on_bad_click(GameAction& action);
    // The renderer ended the tooltip.
    void on_tooltip_expired();

    std::weak_ptr<MaterialObj> tooltip_obj() const { return m_tooltip_obj; }

protected:
    // Rest, show and hide.
    void on_update(float frame_time) override;
    // Listens to k_bad_click.
    void on_game_set() override;

private:
    std::weak_ptr<MaterialObj> obj_under_cursor_() const;

    GamePacketClient m_client;
    std::shared_ptr<TooltipExpiredCallback> m_expired_callback; // of the last request only
    std::weak_ptr<TooltipHideCallback> m_hide_callback;         // the screen's, of the last request
    math::Point2<float> m_tooltip_pos{-1.0f, -1.0f}; // cursor when the manager last turned
    std::weak_ptr<MaterialObj> m_tooltip_obj;        // the object attended to
    math::Point2<float> m_cursor_pos{-1.0f, -1.0f};  // last cursor position seen
    float m_cursor_move_time = std::numeric_limits<float>::infinity(); // game time it moved
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::ObjsTooltipsManager,
                  "class zorva::game::logic::ObjsTooltipsManager");
