// One level action of a campaign: the level's pooled id and the action's place in the level's
// list. The progress keeps the actions completed so far as a list of these.
#pragma once

#include "zorva/text/BasicStrDup.h"

#include <cstdint>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::core {

class LevelKey {
public:
    LevelKey() = default;
    LevelKey(const BasicStrDup& level_id, std::int32_t action_index)
        : m_level_id(level_id), m_action_index(action_index) {}

    void assign(const BasicStrDup& level_id, std::int32_t action_index) {
        m_level_id = level_id;
        m_action_index = action_index;
    }

    // The same pooled id and the same index.
    bool operator==(const LevelKey&) const = default;

    // The id as a string, then the index.
    void write(io::OStream& stream) const;
    void read(io::IStream& stream);

    const BasicStrDup& level_id() const { return m_level_id; }
    std::int32_t action_index() const { return m_action_index; }

private:
    BasicStrDup m_level_id;
    std::int32_t m_action_index = 0;
};

} // namespace zorva::game::core
