// Which level a level screen plays: its level action in the campaign (an empty level id for a
// level outside it), its name and its path, the levels folder ("levels/@dir") + "/" + the name.
// The screen data of a level and the level's desktop hold one; two are the same level when
// their paths are equal.
#pragma once

#include "Core/campaign/LevelActionDescriptor.h"
#include "zorva/text/BasicStrDup.h"

#include <string>

namespace zorva::game::gui {

class LevelPathInfo {
public:
    LevelPathInfo() = default;
    // The level's first action (index 0).
    LevelPathInfo(const BasicStrDup& level_action_id, const std::string& name);
    LevelPathInfo(const core::LevelActionID& action_id, const std::string& name);

    bool operator==(const LevelPathInfo& other) const { return m_path == other.m_path; }

    const core::LevelActionID& action_id() const { return m_action_id; }
    // The level id's pooled text, as the campaign made it.
    const BasicStrDup& level_action_id() const { return m_action_id.level_id(); }
    const std::string& name() const { return m_name; }
    const std::string& path() const { return m_path; }

private:
    core::LevelActionID m_action_id;
    std::string m_name;
    std::string m_path; // without extension
};

} // namespace zorva::game::gui
