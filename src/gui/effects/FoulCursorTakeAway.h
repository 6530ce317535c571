// The cursor take-away penalty of wrong clicks: the game takes the cursor from the player for a
// few seconds, with clicks on the scene off meanwhile. The desktop builds it with the level, sets
// it up with its parameters when the session's penalty is this one, updates it every frame and
// stops it when the level ends or its screen is deactivated.
#pragma once

#include <memory>
#include <string>

namespace zorva::game::gui {

class GameDesktop;
class RegionPath;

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
    FoulCursorTakeAway();
    ~FoulCursorTakeAway();
    FoulCursorTakeAway(const FoulCursorTakeAway&) = delete;
    FoulCursorTakeAway& operator=(const FoulCursorTakeAway&) = delete;

    void set(GameDesktop& desktop, const FoulCursorTakeAwayParams& params);
    // Clicks on the scene off for the parameters' time; the cursor is dragged about the square
    // of the radius around the mouse and faded out. Nothing before set.
    void start();
    // The drag and the fades; once the time has passed and the cursor has faded back in, clicks
    // on and the cursor at full alpha.
    void update(float dt);
    // The level ends or its screen is no longer the active one: a running take-away gives the
    // cursor back at full alpha at once, clicks on.
    void stop();

    bool running() const { return m_running; }
    const FoulCursorTakeAwayParams& params() const { return m_params; }
    // Null before set.
    const RegionPath* path() const { return m_path.get(); }

private:
    // An alpha on its way to a target at a speed in alpha per second.
    struct Fade {
        float alpha = 255.0f;
        float target = 255.0f;
        float speed = 0.0f;
    };

    GameDesktop* m_desktop = nullptr; // null until set
    FoulCursorTakeAwayParams m_params;
    float m_end_time = 0.0f;            // game seconds
    std::unique_ptr<RegionPath> m_path; // the cursor's drag, in the desktop's coordinates
    bool m_running = false;
    Fade m_fade_out;
    Fade m_fade_in;
};

} // namespace zorva::game::gui
