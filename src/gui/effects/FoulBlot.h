// The blot penalty of wrong clicks: ink blots over the scene that the player rubs out before the
// objects can be clicked again. The desktop builds it with the level, lets it read its settings
// at "menu/game/fouls/FoulBlot", updates and draws it every frame, resets its count when a level
// starts afresh and has it give the cursor back when the level screen is deactivated, and keeps
// its state in the level's saved game with the blots' picture beside it. So far no blot is ever
// laid: it holds its set-up, counts the penalties started and keeps the picture it is given.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ImageLib {
class Image;
}
namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace Lumo {
class Graphics;
}
namespace zorva::game::core {
class Session;
}

namespace zorva::game::gui {

class GameDesktop;

// The blots' picture beside a saved level game as the game's record names it: the game's path +
// "_foul_blot", a number of its own and ".png" (the saves service picks the number, so that a
// new game's picture never replaces the old game's before the new game is in place). Records
// that name none read the picture of the stem alone + ".png". The whole file name is kept, so
// that level ids with a dot never share one picture.
std::string foul_blot_picture_stem(const std::string& game_path);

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
    // The blots as the brush painted them; none while no blot is laid.
    const std::shared_ptr<ImageLib::Image>& painted() const { return m_painted; }
    void set_painted(std::shared_ptr<ImageLib::Image> painted) { m_painted = std::move(painted); }

    // The state a saved level game holds: version 0, the count, the blots' position and the two
    // visible pixel counts, then the file name of the picture beside the game (empty for none).
    void write(io::OStream& stream, const std::string& picture_name) const;
    // The painted picture as a PNG at the path; false, writing nothing, when none is painted,
    // and when it could not be written.
    bool write_picture(const std::string& path) const;
    // The same fields; the painted picture comes back from beside the game's path when it is
    // there. A record that ends before the picture's name is one of the saves written before the
    // name was kept: its picture is the stem's alone.
    void read(io::IStream& stream, const std::string& game_path);

private:
    GameDesktop* m_desktop = nullptr;    // the owner; null until set up
    std::string m_skin_path;             // where the settings lie
    std::string m_saved_cursor;          // the cursor the eraser replaced; empty for none
    int m_count = 0;                     // blot penalties since the level began
    std::int32_t m_position[2] = {0, 0}; // where the blots lie
    std::int32_t m_visible_pixels = 0;   // of the blots not rubbed out yet
    std::int32_t m_initial_visible_pixels = 0;
    std::shared_ptr<ImageLib::Image> m_painted;
};

} // namespace zorva::game::gui
