// The base of every screen of the game: the application layer's screen with the screen's own
// music, started when the screen is first drawn after each activation; its show effect, built
// from the screen's skin path; the popped flag by which the session controller forgets a screen
// that left the stack; and the two notices of the session controller, when it pushed the screen
// and when a pop brought it back into view.
#pragma once

#include "lumo/gui/BasicScreen.h"

#include <memory>
#include <string>

namespace zorva::game::gui {

class ScreenSystem;
class SessionControllerBase;

class BasicScreen : public lumo::BasicScreen {
public:
    // The playlist comes from the common skin's "playlist" and "playlist_random" at the path.
    BasicScreen(ScreenSystem& system, const std::string& skin_path);
    // The same with the given root control.
    BasicScreen(ScreenSystem& system, const std::string& skin_path,
                std::unique_ptr<lumo::Control> control);
    ~BasicScreen() override;

protected:
    // Each activation chooses the screen's music anew.
    void on_activated() override;

public:
    void on_popped() override;
    // Starts the playlist that is waiting.
    void on_screen_control_draw(Lumo::Graphics& g) override;
    lumo::ScreenEffect* show_effect() override;
    // Right after the session controller queued the push (plain or modal).
    virtual void on_pushed();
    // From the session controller's pop, while the leaving screen is still above this one.
    virtual void on_revealed();

    // Null once the system is gone.
    ScreenSystem* screen_system() const;
    // Whether the screen is the top one with no screen command queued: when a handler may
    // close it or open another.
    bool is_top_and_idle() const;
    // Empty without a system.
    std::shared_ptr<SessionControllerBase> session_controller() const;

    // The stored name again changes nothing; a new one waits for the next draw unless play now
    // starts it at once.
    void set_playlist(const std::string& name, bool play_now);
    void set_playlist_random(bool random) { m_playlist_random = random; }
    const std::string& playlist() const { return m_playlist; }
    bool is_playlist_pending() const { return m_playlist_pending; }
    bool is_popped() const { return m_popped; }

private:
    void read_playlist_();

    std::string m_playlist;                       // played while the screen is shown; empty: none
    bool m_playlist_random = false;               // in random order
    bool m_playlist_pending = false;              // still to be started at the next draw
    bool m_popped = false;                        // the screen has left the stack
    std::unique_ptr<lumo::ScreenEffect> m_effect; // the show effect; may be empty
};

} // namespace zorva::game::gui
