// The penalty ("foul") the game gives for a wrong click, as the common skin chooses it at
// "menu/game/fouls": its kind and, for the kinds that have them, its parameters. The session
// reads them on every change of player; the level screen reads them from the session.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zorva::game::core {

// The kinds, by the skin's word: "empty", "ghosts", "score", "cursor_hide", "blot",
// "cursor_take_away".
constexpr std::int32_t foul_type_empty = 0;
constexpr std::int32_t foul_type_ghosts = 1;
constexpr std::int32_t foul_type_score = 2;
constexpr std::int32_t foul_type_cursor_hide = 3;
constexpr std::int32_t foul_type_blot = 4;
constexpr std::int32_t foul_type_cursor_take_away = 5;

// The kind of the skin's word; an unknown word is logged and gives foul_type_empty.
std::int32_t foul_type_of(const std::string& word);

class FoulParamsBase {
public:
    virtual ~FoulParamsBase();
    // From the common skin's node at the path.
    virtual void load(const std::string& path) = 0;
};

class FoulCursorHideParams : public FoulParamsBase {
public:
    // "value", a float the skin must hold.
    void load(const std::string& path) override;

    float value = 0.0f;
};

struct FoulParams {
    std::int32_t type = foul_type_empty;
    std::unique_ptr<FoulParamsBase> params; // only cursor_hide makes one
};

} // namespace zorva::game::core
