// The carving's settings (mini-game type 11), read from the mini-game descriptions: the pictures'
// folder, the two layers and where they and the original stand, how far a player's mark may lie
// from the original's, and the instruments with their cursors' hot spots. The host screen gives
// the three screen functions after construction: itself, and whether the mouse cursor is shown
// and a way to show or hide it; the game reaches the cursor through these alone.
//
// The shadow layer is drawn in draw mode 2 (multiply), which the 3-D path honours and the
// DirectDraw screen of the software path too; a memory image drawn into draws nothing in that
// mode, so there the shadow is not seen. The game leaves it so rather than multiply by hand.
#pragma once

#include "minigames/base/MiniGameSettingsBase.h"
#include "zorva/math/Point2.h"

#include <functional>
#include <string>
#include <vector>

namespace zorva::lumo {
class BasicScreen;
}

namespace zorva::carving {

struct CarvingSettings : game::lib::MiniGameSettingsBase {
    using CursorShown = std::function<bool()>;
    using ShowCursor = std::function<void(bool)>;

    CarvingSettings();
    ~CarvingSettings() override;

    // The base's load, then the carving's keys under the name; missing keys give their
    // defaults, and the instrument list ends at the first number without "/@cursor_shift".
    void load(const lumo::XmlAttributesReader& values, const std::string& name) override;

    // The pictures' paths, all below graphics_dir; i is the instrument's number.
    std::string background_path() const;
    std::string original_path() const;
    std::string layer_upper_path() const;
    std::string layer_lower_path() const;
    std::string original_marks_path(int i) const;
    std::string instrument_folder(int i) const;
    std::string cursor_path(int i) const;
    std::string mark_mask_path(int i) const;
    std::string mark_shadow_path(int i) const;
    // State 0 "button-normal", 1 "button-active", 2 "button-selected".
    std::string button_path(int i, int state) const;

    lumo::BasicScreen* owner_screen = nullptr; // the host screen, not owned; null until it sets it
    CursorShown cursor_shown;                  // the host's: whether the mouse cursor is shown
    ShowCursor show_cursor;                    // the host's: shows it for true, hides it for false
    std::string graphics_dir;
    std::string layer_upper_relative_path; // the layer that is carved away
    std::string layer_lower_relative_path; // the layer that shows through
    math::Point2<int> layers_pos;          // where both layers stand on the screen
    math::Point2<int> original_pos;
    std::vector<math::Point2<int>> instruments; // per instrument its cursor's hot spot
    // The largest distance per axis, in layer pixels, between an original mark and the player's.
    float error_dist_max = 0;
};

} // namespace zorva::carving
