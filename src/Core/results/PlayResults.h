// The values a player achieves: a level's score, a game's score and a game's time. The results
// manager keeps them in its best-results tables and per-level records; the level screen and the
// session make them. Each ranks against a result of its own class: a higher score and a shorter
// time rank higher, and a result of another class ranks equal.
#pragma once

#include "zorva/factory/StreamName.h"
#include "zorva/io/streams/Object.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>

namespace zorva::game::core {

class PlayResultI : public io::Object {
public:
    virtual bool equals(const PlayResultI& other) const = 0;
    // Whether this result ranks below the other one.
    virtual bool less(const PlayResultI& other) const = 0;
};

// A result achieved in one level by one player.
class LevelResultBase : public PlayResultI {
public:
    LevelResultBase() = default;
    LevelResultBase(const BasicStrDup& player_name, const BasicStrDup& level_id)
        : m_player_name(player_name), m_level_id(level_id) {}

    void write(io::OStream& stream) const override;
    // A version other than 0 leaves the names as they were.
    void read(io::IStream& stream) override;

    const BasicStrDup& player_name() const { return m_player_name; }
    const BasicStrDup& level_id() const { return m_level_id; }

private:
    BasicStrDup m_player_name;
    BasicStrDup m_level_id;
};

class ScoreLevelResult : public LevelResultBase {
public:
    ScoreLevelResult() = default;
    ScoreLevelResult(const BasicStrDup& player_name, const BasicStrDup& level_id,
                     std::int32_t score)
        : LevelResultBase(player_name, level_id), m_score(score) {}

    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;
    bool equals(const PlayResultI& other) const override;
    bool less(const PlayResultI& other) const override;

    std::int32_t score() const { return m_score; }

private:
    std::int32_t m_score = 0; // the level's score when it was completed
};

class GameScoreResult : public PlayResultI {
public:
    GameScoreResult() = default;
    explicit GameScoreResult(std::int32_t score) : m_score(score) {}

    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;
    bool equals(const PlayResultI& other) const override;
    bool less(const PlayResultI& other) const override;

    std::int32_t score() const { return m_score; }

private:
    std::int32_t m_score = 0; // the game score at the end of a game
};

// Only ever re-created from a stored file.
class GameTimeResult : public PlayResultI {
public:
    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;
    bool equals(const PlayResultI& other) const override;
    bool less(const PlayResultI& other) const override;

private:
    std::int32_t m_time = 0;
};

} // namespace zorva::game::core

ZORVA_STREAM_NAME(zorva::game::core::ScoreLevelResult, "class zorva::game::core::ScoreLevelResult");
ZORVA_STREAM_NAME(zorva::game::core::GameScoreResult, "class zorva::game::core::GameScoreResult");
ZORVA_STREAM_NAME(zorva::game::core::GameTimeResult, "class zorva::game::core::GameTimeResult");
