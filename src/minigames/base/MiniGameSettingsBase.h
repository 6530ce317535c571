// The settings of every mini-game type, read from the mini-game descriptions ("mini_games.xml")
// under the mini-game's name, with the three callbacks through which a game reaches its screen
// and the game-action broadcaster without naming either. The screen sets the callbacks before
// load; settings made only for the precompute step get none, and every callback may be empty.
// A settings object made for the precompute step may be loaded on a screen-data loader thread.
#pragma once

#include "zorva/math/Point2.h"

#include <functional>
#include <string>

namespace zorva::lumo {
class XmlAttributesReader;
}

namespace zorva::game::lib {

class MiniGameSettingsBase {
public:
    using MousePosition = std::function<math::Point2<int>()>;
    using Notifier = std::function<void()>;

    MiniGameSettingsBase();
    virtual ~MiniGameSettingsBase();

    // Reads the settings from the flattened descriptions; every key starts with the mini-game's
    // name. The base reads nothing.
    virtual void load(const lumo::XmlAttributesReader& values, const std::string& name);

    void set_callbacks(MousePosition mouse_position, Notifier send_action_20,
                       Notifier send_action_21);

    // The mouse in the screen control's coordinates; (0, 0) without a callback.
    math::Point2<int> mouse_position() const;
    // Broadcast game action 20 or 21; nothing without a callback.
    void send_action_20() const;
    void send_action_21() const;

private:
    MousePosition m_mouse_position; // the screen's mouse, minus its control's position
    Notifier m_send_action_20;      // broadcasts game action 20
    Notifier m_send_action_21;      // broadcasts game action 21
};

} // namespace zorva::game::lib
