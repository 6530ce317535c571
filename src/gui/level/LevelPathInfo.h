// Which level a level screen plays: its level action id in the campaign (empty for a level
// outside it), its name and its path, the levels folder ("levels/@dir") + "/" + the name. The
// screen data of a level and the level's desktop hold one; two are the same level when their
// paths are equal.
#pragma once

#include "zorva/text/BasicStrDup.h"

#include <string>

namespace zorva::game::gui {

class LevelPathInfo {
public:
    LevelPathInfo() = default;
    LevelPathInfo(const BasicStrDup& level_action_id, const std::string& name);

    bool operator==(const LevelPathInfo& other) const { return m_path == other.m_path; }

    const BasicStrDup& level_action_id() const { return m_level_action_id; }
    const std::string& name() const { return m_name; }
    const std::string& path() const { return m_path; }

private:
    BasicStrDup m_level_action_id; // pooled, as the campaign made it
    std::string m_name;
    std::string m_path; // without extension
};

} // namespace zorva::game::gui
