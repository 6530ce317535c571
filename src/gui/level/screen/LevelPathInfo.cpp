/*
 * Turns a level's action id and name into the value that identifies the level, and carries that
 * value through binary streams. The reader collects the fields in locals and builds the result
 * only once the stream has proved good, so a failed read leaves the caller's value alone.
 */
#include "gui/level/screen/LevelPathInfo.h"

#include "Core/objdata/small_readers.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <utility>

namespace zorva::game::gui {

LevelPathInfo::LevelPathInfo(const BasicStrDup& level_action_id, const std::string& name)
    : LevelPathInfo(core::LevelActionID(level_action_id, 0), name) {}

LevelPathInfo::LevelPathInfo(const core::LevelActionID& action_id, const std::string& name)
    : m_action_id(action_id), m_name(name), m_path(core::level_path(name)) {}

// The path is taken as given and not derived from the name again; equality compares paths, so the
// stored text decides which level this is.
LevelPathInfo::LevelPathInfo(const core::LevelActionID& action_id, std::string name,
                             std::string path)
    : m_action_id(action_id), m_name(std::move(name)), m_path(std::move(path)) {}

void write_pooled_string(io::OStream& stream, const BasicStrDup& text, std::int32_t index) {
    stream.write_string(text.str());
    stream << index;
}

bool read_pooled_string(io::IStream& stream, BasicStrDup& text) {
    std::string read;
    if (!stream.read_string(read))
        return false;
    text = read.empty() ? BasicStrDup() : BasicStrDup(read);
    return true;
}

void write_level_path_info(io::OStream& stream, const LevelPathInfo& info) {
    // The index is written every time, so data from this writer must be read with with_index true;
    // otherwise its four bytes would be taken for the start of the path.
    write_pooled_string(stream, info.level_action_id(),
                        static_cast<std::int32_t>(info.action_id().level_action_index()));
    stream.write_string(info.path());
    stream.write_string(info.name());
}

bool read_level_path_info(io::IStream& stream, bool with_index, LevelPathInfo& info) {
    BasicStrDup level_id;
    std::int32_t index = 0;
    std::string path;
    std::string name;
    if (!read_pooled_string(stream, level_id))
        return false;
    if (with_index)
        stream >> index;
    stream.read_string(path);
    stream.read_string(name);
    // One check covers the index, the path and the name, whose own read results are not looked at.
    if (!stream.good())
        return false;
    info = LevelPathInfo(core::LevelActionID(level_id, static_cast<unsigned int>(index)),
                         std::move(name), std::move(path));
    return true;
}

} // namespace zorva::game::gui
