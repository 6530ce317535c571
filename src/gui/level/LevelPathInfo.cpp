/*
 * The constructor taking a bare level id delegates to the other with action index 0, so the path
 * is derived in one place.
 */
#include "gui/level/LevelPathInfo.h"

#include "Core/objdata/small_readers.h"

namespace zorva::game::gui {

LevelPathInfo::LevelPathInfo(const BasicStrDup& level_action_id, const std::string& name)
    : LevelPathInfo(core::LevelActionID(level_action_id, 0), name) {}

LevelPathInfo::LevelPathInfo(const core::LevelActionID& action_id, const std::string& name)
    : m_action_id(action_id), m_name(name), m_path(core::level_path(name)) {}

} // namespace zorva::game::gui
