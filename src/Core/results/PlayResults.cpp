#include "Core/results/PlayResults.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/str_dup_stream.h"

namespace zorva::game::core {

namespace {

constexpr std::int32_t k_play_results_version = 0;

// The value after its version; another version leaves the value as it was.
void read_value_(io::IStream& stream, std::int32_t& value) {
    std::int32_t version = -1;
    stream >> version;
    if (stream.good() && version == k_play_results_version)
        stream >> value;
}

} // namespace

// A stored file may put a result of another class beside these: it is neither less nor equal, so
// it ranks equal with every one of them and is never taken for the wrong class.

void LevelResultBase::write(io::OStream& stream) const {
    stream << k_play_results_version;
    io::write_str_dup(stream, m_player_name);
    io::write_str_dup(stream, m_level_id);
}

void LevelResultBase::read(io::IStream& stream) {
    std::int32_t version = -1;
    stream >> version;
    if (!stream.good() || version != k_play_results_version)
        return;
    io::read_str_dup(stream, m_player_name);
    io::read_str_dup(stream, m_level_id);
}

void ScoreLevelResult::write(io::OStream& stream) const {
    LevelResultBase::write(stream);
    stream << k_play_results_version << m_score;
}

void ScoreLevelResult::read(io::IStream& stream) {
    LevelResultBase::read(stream);
    read_value_(stream, m_score);
}

bool ScoreLevelResult::equals(const PlayResultI& other) const {
    const auto* result = dynamic_cast<const ScoreLevelResult*>(&other);
    return result && m_score == result->m_score;
}

bool ScoreLevelResult::less(const PlayResultI& other) const {
    const auto* result = dynamic_cast<const ScoreLevelResult*>(&other);
    return result && m_score < result->m_score;
}

void GameScoreResult::write(io::OStream& stream) const {
    stream << k_play_results_version << m_score;
}

void GameScoreResult::read(io::IStream& stream) {
    read_value_(stream, m_score);
}

bool GameScoreResult::equals(const PlayResultI& other) const {
    const auto* result = dynamic_cast<const GameScoreResult*>(&other);
    return result && m_score == result->m_score;
}

bool GameScoreResult::less(const PlayResultI& other) const {
    const auto* result = dynamic_cast<const GameScoreResult*>(&other);
    return result && m_score < result->m_score;
}

void GameTimeResult::write(io::OStream& stream) const {
    stream << k_play_results_version << m_time;
}

void GameTimeResult::read(io::IStream& stream) {
    read_value_(stream, m_time);
}

bool GameTimeResult::equals(const PlayResultI& other) const {
    const auto* result = dynamic_cast<const GameTimeResult*>(&other);
    return result && m_time == result->m_time;
}

// A shorter time ranks higher.
bool GameTimeResult::less(const PlayResultI& other) const {
    const auto* result = dynamic_cast<const GameTimeResult*>(&other);
    return result && m_time > result->m_time;
}

} // namespace zorva::game::core
