// The main menu's painting board: a rectangle on which the player paints with the mouse in the
// colours of a row of tube buttons, or rubs paint off with an eraser tube. Paint lands only where
// the board's mask picture is light; a surface-lighting picture is multiplied over it; over the
// board the pointer becomes the chosen tube's picture; a clear button wipes it. The picture is
// the current player's: saved as "Painter/<folder>/image.png" under the user's data folder when
// the player leaves or the program exits, loaded when a player becomes current.
//
// The values come from the common skin at the main menu's path + "/Painter", the buttons' looks
// from the language skin at the same paths. The menu builds it only when that node has a
// "position", calls update every step, draw after its controls and restore_cursor when it is
// deactivated. The lighting is a plain blit in the multiplying draw mode, which the renderer and
// the DirectDraw screen both draw (transformed blits in that mode draw nothing in software).
//
// Threads: built on the start-up loading screen's thread with the menu; everything else runs on
// the main thread.
#pragma once

#include "Core/images/ShadowImagesCache.h"
#include "lib/brush/BrushParams.h"
#include "logic/actions/GamePacketClient.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Graphics;
class Image;
class MemoryImage;
} // namespace Lumo
namespace zorva::lumo {
class Control;
class ImageTextPushButton;
} // namespace zorva::lumo
namespace zorva::game {
class CursorManager;
}

namespace zorva::game::gui {

class BasicScreen;
class InputControl;

// One colour tube of the board.
struct ColourTube {
    std::array<int, 4> color{0, 0, 0, 255}; // red, green, blue, alpha; paint takes the first three
    bool eraser = false;
    std::shared_ptr<Lumo::Image> cursor_image; // may be empty: no picture drawn
    math::Point2<int> cursor_shift;            // the picture goes this far up and left of the mouse
};

// The player's name made fit for one folder: each character a folder name cannot hold (the path
// separators among them) becomes "_", and a name of dots alone as many "_", so the file always
// lies inside "Painter/". An ordinary name stays as it is.
std::string painter_folder_name(const std::string& player_name);
// "Painter/" + the folder + "/image.png" under the user's data folder.
std::string painter_image_path(const std::string& player_name);

class Painter {
public:
    // Loads the common skin's resource group of the path and builds the clear button under the
    // parent.
    Painter(lumo::Control* parent, const std::string& skin_path);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Takes its input on the screen's control, hears the player changes and the exit, reads the
    // board, its pictures, brushes and tubes, and selects the first tube. Without a mask picture
    // nothing is paintable and the cursor is left alone (logged once here).
    void set_up(BasicScreen& screen);
    // Paints or erases the mouse's path since the last step while the select button is held.
    void update();
    // The canvas, the stroke under way, the lighting multiplied over them, the tube's cursor.
    void draw(Lumo::Graphics& g);
    // The system cursor again, when the board hid it; one that another screen hid stays hidden.
    void restore_cursor();
    // The action of tube button i; an index past the list leaves no tube to paint with.
    void select_tube(unsigned index);
    // All transparent: the canvas and the stroke under way.
    void clear();
    // On the select release and before saving.
    void end_stroke();
    // Writes the canvas as the current player's picture (through a temporary file renamed over
    // the old one, so a crash never leaves a broken picture); nothing without a player. Logs
    // "saved = " with 1 or 0.
    void save_image();
    // The current player's picture into the canvas when it has the canvas's size.
    void load_saved_image();

    const math::Box2<int>& board() const { return m_board; }
    const std::vector<ColourTube>& tubes() const { return m_tubes; }
    const std::vector<std::shared_ptr<lumo::ImageTextPushButton>>& tube_buttons() const {
        return m_tube_buttons;
    }
    lumo::ImageTextPushButton& clear_button() const { return *m_clear_button; }
    const std::shared_ptr<Lumo::MemoryImage>& canvas() const { return m_canvas; }
    const std::shared_ptr<Lumo::MemoryImage>& stroke_layer() const { return m_stroke_layer; }
    bool painting() const { return m_painting; }
    unsigned current_tube() const { return m_current_tube; }

private:
    const ColourTube* tube_() const;
    bool mask_paintable_(math::Point2<int> screen_point) const;
    void read_tubes_();

    BasicScreen* m_screen = nullptr;
    std::string m_skin_path; // the board's node in the common skin
    std::shared_ptr<lumo::ImageTextPushButton> m_clear_button;
    std::vector<std::shared_ptr<lumo::ImageTextPushButton>> m_tube_buttons; // in tube order
    std::unique_ptr<InputControl> m_input_control; // the select press and release
    logic::GamePacketClient m_packet_client;       // the player changes and the exit
    core::ShadowImagesCache m_images_cache;        // mask, cursor and lighting pictures
    CursorManager* m_cursor_manager = nullptr;
    math::Box2<int> m_board;                         // on the screen; right and bottom outside
    std::shared_ptr<Lumo::Image> m_surface_lighting; // multiplied over the paint; may be empty
    std::vector<ColourTube> m_tubes;
    std::shared_ptr<Lumo::MemoryImage> m_board_mask; // light where paint may go; may be empty
    std::shared_ptr<Lumo::MemoryImage> m_canvas;     // the picture
    // The brush stroke under way; for the eraser, the canvas as the stroke began.
    std::shared_ptr<Lumo::MemoryImage> m_stroke_layer;
    lib::BrushParams m_brush_params;
    lib::BrushParams m_eraser_params;
    bool m_painting = false; // the select button is held
    math::Point2<int> m_last_mouse;
    unsigned m_current_tube = 0;
    bool m_resources_loaded = false; // the group the destructor unloads
    bool m_cursor_hidden = false;    // by the board, which gives it back
};

} // namespace zorva::game::gui
