// The level gui's own game-action payloads, for gui parts that do not know each other and talk
// over the session's sender.
#pragma once

#include "logic/actions/payloads.h"

#include <memory>
#include <utility>

namespace zorva::game::gui {

class FairyRenderer;

// Kind 29: a fairy was just added to the desktop's renderers.
class GameActionData_Fairy : public logic::GameActionData {
public:
    explicit GameActionData_Fairy(std::weak_ptr<FairyRenderer> renderer_)
        : renderer(std::move(renderer_)) {}

    std::weak_ptr<FairyRenderer> renderer;
};

} // namespace zorva::game::gui
