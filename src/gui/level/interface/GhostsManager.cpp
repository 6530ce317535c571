#include "gui/level/interface/GhostsManager.h"

namespace zorva::game::gui {

GhostsManager::GhostsManager(GameDesktop& desktop) : m_desktop(&desktop) {}

GhostsManager::~GhostsManager() = default;

void GhostsManager::update_and_draw(Lumo::Graphics&, float) {}

std::shared_ptr<Ghost> GhostsManager::pop_last() {
    if (m_ghosts.empty())
        return nullptr;
    std::shared_ptr<Ghost> last = std::move(m_ghosts.back());
    m_ghosts.pop_back();
    return last;
}

math::Box2<int> GhostsManager::area() const {
    return {};
}

} // namespace zorva::game::gui
