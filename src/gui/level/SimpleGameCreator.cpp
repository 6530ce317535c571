#include "gui/level/SimpleGameCreator.h"

#include "logic/game/Game.h"
#include "logic/tasks/Mission.h"

#include <utility>

namespace zorva::game::gui {

SimpleGameCreator::SimpleGameCreator(Parts parts) : m_parts(std::move(parts)) {}

void SimpleGameCreator::create(logic::Game& game, io::IStream* saved) {
    game.create(*this, saved);
}

std::shared_ptr<logic::Mission> SimpleGameCreator::create_mission() {
    return m_parts.create_mission ? m_parts.create_mission() : std::make_shared<logic::Mission>();
}

} // namespace zorva::game::gui
