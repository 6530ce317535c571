// The blot penalty of wrong clicks: ink blots over the scene that the player rubs out before the
// objects can be clicked again. The desktop builds it with the level, lets it read its settings
// at "menu/game/fouls/FoulBlot", updates and draws it every frame, resets its count when a level
// starts afresh and has it give the cursor back when the level screen is deactivated. So far no
// blot is ever laid: it holds its set-up and counts the penalties started.
#pragma once

#include <string>

namespace Lumo {
class Graphics;
}
namespace zorva::game::core {
class Session;
}

namespace zorva::game::gui {

class GameDesktop;

class FoulBlot {
public:
    FoulBlot() = default;
    FoulBlot(const FoulBlot&) = delete;
    FoulBlot& operator=(const FoulBlot&) = delete;

    void load_settings(core::Session& session, GameDesktop& desktop, const std::string& skin_path);
    // One more blot penalty of the level.
    void start() { ++m_count; }
    void update(float dt);
    void draw(Lumo::Graphics& g);
    // Gives back the cursor the eraser replaced, when it replaced one.
    void restore_cursor();
    // A level that starts afresh counts its blot penalties from 0.
    void reset_count() { m_count = 0; }

    int count() const { return m_count; }
    const std::string& skin_path() const { return m_skin_path; }

private:
    GameDesktop* m_desktop = nullptr; // the owner; null until set up
    std::string m_skin_path;          // where the settings lie
    std::string m_saved_cursor;       // the cursor the eraser replaced; empty for none
    int m_count = 0;                  // blot penalties since the level began
};

} // namespace zorva::game::gui
