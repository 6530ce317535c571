/*
 * Gives a fresh level record its starting score from a debug setting and streams the record's
 * fields in one fixed order.
 */
#include "Core/progress/LevelInfo.h"

#include "lumo/config/ConfigValue.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

namespace zorva::game::core {

namespace {

lumo::ConfigValueReadOnly<bool> g_score_initial_infinity("debug/@score_initial_infinity", false);

} // namespace

bool score_initial_infinity() {
    return g_score_initial_infinity.value();
}

LevelInfo::LevelInfo() : score(score_initial_infinity() ? k_score_infinity : 0) {}

void LevelInfo::write(io::OStream& stream) const {
    stream << std::uint8_t(0) << complete << score << time << action_index_;
}

void LevelInfo::read(io::IStream& stream) {
    std::uint8_t version = 0;
    // The stream carries no field names, so this order must match write() field for field.
    stream >> version >> complete >> score >> time >> action_index_;
}

} // namespace zorva::game::core
