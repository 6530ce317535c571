#include "gui/level/LevelPathInfo.h"

#include "Core/objdata/small_readers.h"

namespace zorva::game::gui {

LevelPathInfo::LevelPathInfo(const BasicStrDup& level_action_id, const std::string& name)
    : m_level_action_id(level_action_id), m_name(name), m_path(core::level_path(name)) {}

} // namespace zorva::game::gui
