// The game's own mouse cursors: named descriptions from the common skin ("menu/cursors"), each
// an image or a3d animation with a hot spot. With custom cursors on, the system cursor is
// hidden and the game draws the current description at the end of every frame; with them off,
// the manager only switches the framework's cursor number to the one the description names.
// The game's screen system owns the one manager; screens, the level desktop, mini-games and
// lessons set, show, hide and fade it. Main thread only.
#pragma once

#include "lib/drawing/UniversalDrawer.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Graphics;
}

namespace zorva::game {

// One cursor description.
struct CursorData {
    std::string id;
    std::int32_t lumo_cursor = 0; // the framework's cursor number while custom cursors are off
    math::Point2<int> offset;     // the hot spot inside the picture
    lib::UniversalDrawer drawer;
};

class CursorManager {
public:
    CursorManager();
    ~CursorManager();
    CursorManager(const CursorManager&) = delete;
    CursorManager& operator=(const CursorManager&) = delete;

    // Reads every description anew, then makes the pointer current.
    void init();
    // On: the system cursor goes and the game draws its own.
    void set_custom(bool on);
    // An unknown id is reported and changes nothing.
    void set_cursor(const std::string& id);
    // By the cursor-type table; -1 is the empty id.
    void set_cursor_by_index(int type);
    std::string current_id() const;
    // Whether the current description loaded a picture: a custom cursor without one would leave
    // the player no pointer at all.
    bool can_draw() const;
    void show();
    void hide();
    bool is_visible() const;
    // 0 to 255; the alpha the picture is drawn with.
    void set_alpha(std::int32_t alpha);
    std::int32_t alpha() const;
    // Keeps the mouse position and advances the description drawn.
    void update(float dt, const math::Point2<int>& mouse_position);
    // The description drawn: the one standing for the framework's cursor number (a widget's
    // hand, say), else the current one.
    void draw_at(Lumo::Graphics& graphics, const math::Point2<int>& position);
    // The end-of-frame overlay, and the position's cross with "debug/@cursor_pos".
    void draw(Lumo::Graphics& graphics);
    // In id order.
    std::vector<std::shared_ptr<CursorData>> all_cursor_data() const;

private:
    struct Private;

    // The description of the id, or null; an id not found is reported.
    std::shared_ptr<CursorData> find_drawn_(const std::string& id) const;
    std::shared_ptr<CursorData> description_drawn_() const;

    std::unique_ptr<Private> m_private;
};

} // namespace zorva::game
