// The cursor take-away penalty of wrong clicks: the game takes the cursor from the player for a
// few seconds, with clicks on the scene off meanwhile. The desktop builds it with the level, sets
// it up with its parameters when the session's penalty is this one, updates it every frame and
// stops it when the level screen is deactivated. So far the cursor is neither moved nor faded:
// a take-away only holds the clicks off for its time.
#pragma once

#include <string>

namespace zorva::game::gui {

class GameDesktop;

// The common skin's settings at a path ("menu/game/fouls/FoulCursorTakeAway").
struct FoulCursorTakeAwayParams {
    void read(const std::string& skin_path);

    float time = 5.0f;                   // seconds the cursor stays away
    float radius = 50.0f;                // half side of the square the cursor wanders in
    int points_num = 32;                 // points per path
    float speed = 100.0f;                // pixels per second
    float appearance_alpha_dst = 255.0f; // the fade-in's end and speed
    float appearance_alpha_speed = 255.0f;
    float disappearance_alpha_dst = 0.0f; // the fade-out's end and speed
    float disappearance_alpha_speed = 255.0f;
};

class FoulCursorTakeAway {
public:
    FoulCursorTakeAway() = default;
    FoulCursorTakeAway(const FoulCursorTakeAway&) = delete;
    FoulCursorTakeAway& operator=(const FoulCursorTakeAway&) = delete;

    void set(GameDesktop& desktop, const FoulCursorTakeAwayParams& params);
    // Clicks off until the game time has passed the parameters' time; nothing before set.
    void start();
    void update(float dt);
    // A running take-away ends at once: clicks on, the cursor at full alpha.
    void stop();
    // Idle again without giving anything back: a level that starts afresh.
    void reset() { m_running = false; }

    bool running() const { return m_running; }
    const FoulCursorTakeAwayParams& params() const { return m_params; }

private:
    GameDesktop* m_desktop = nullptr; // null until set
    FoulCursorTakeAwayParams m_params;
    float m_end_time = 0.0f; // game seconds
    bool m_running = false;
};

} // namespace zorva::game::gui
