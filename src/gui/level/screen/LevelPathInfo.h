// Which level a level screen plays: its level action in the campaign (an empty level id for a
// level outside it), its name and its path, the levels folder ("levels/@dir") + "/" + the name.
// The screen data of a level and the level's desktop hold one; two are the same level when
// their paths are equal. A saved level game holds one through the stream helpers below.
#pragma once

#include "Core/campaign/LevelActionDescriptor.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <string>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::gui {

class LevelPathInfo {
public:
    LevelPathInfo() = default;
    // The level's first action (index 0).
    LevelPathInfo(const BasicStrDup& level_action_id, const std::string& name);
    LevelPathInfo(const core::LevelActionID& action_id, const std::string& name);
    // As a saved level game holds it: the path as it was written.
    LevelPathInfo(const core::LevelActionID& action_id, std::string name, std::string path);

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

// The pooled text as a stream string (length 0 for an empty one), then its signed 4-byte index.
void write_pooled_string(io::OStream& stream, const BasicStrDup& text, std::int32_t index);
// A stream string into a pooled text; empty for length 0. False when the stream failed.
bool read_pooled_string(io::IStream& stream, BasicStrDup& text);
// The level id with its action index, then the path and the name, each a stream string.
void write_level_path_info(io::OStream& stream, const LevelPathInfo& info);
// The same fields; without the index (an older writer's file) the index is 0. On a short or
// broken read the info is left unchanged and the answer is false, or the stream's error is
// raised where its exception mask asks for it.
bool read_level_path_info(io::IStream& stream, bool with_index, LevelPathInfo& info);

} // namespace zorva::game::gui
