#include "gui/screen_data/MiniGameBasicScreenData.h"

#include <typeinfo>
#include <utility>

namespace zorva::game::gui {

MiniGameBasicScreenData::MiniGameBasicScreenData(ScreenSystem* screen_system, int type,
                                                 std::string name)
    : ScreenDataBasic(screen_system, k_mini_game, ""), m_type(type), m_name(std::move(name)) {}

MiniGameBasicScreenData::~MiniGameBasicScreenData() = default;

std::shared_ptr<MiniGameBasicScreenData>
MiniGameBasicScreenData::create(ScreenSystem* screen_system, int type, const std::string& name) {
    return std::make_shared<MiniGameBasicScreenData>(screen_system, type, name);
}

bool MiniGameBasicScreenData::equals(const ScreenDataBasic& other) const {
    if (!ScreenDataBasic::equals(other) || typeid(other) != typeid(*this))
        return false;
    const auto& mini_game = static_cast<const MiniGameBasicScreenData&>(other);
    return mini_game.m_type == m_type && mini_game.m_name == m_name;
}

void MiniGameBasicScreenData::prepare() {}

std::string MiniGameBasicScreenData::description() const {
    return "MiniGameBasicScreenData(" + m_name + ")";
}

} // namespace zorva::game::gui
