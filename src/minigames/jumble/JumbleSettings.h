// What the match-three lines game (mini-game type 1) reads from its mini-game description: the
// board's place and size, the element kinds with their pictures' layout per state, the run
// length that is consumed and how many consumed elements win, the distances from alignment at
// which a dragged line shows and keeps its run preview, the lines' motion and the pause before
// an element's second idle animation. Missing keys take their defaults.
#pragma once

#include "minigames/base/MiniGameSettingsBase.h"
#include "zorva/math/Point2.h"

#include <array>
#include <string>
#include <vector>

namespace zorva::jumble {

// The five states of an element, by number; their names are used in keys and file names.
inline constexpr int k_element_states = 5;
inline constexpr const char* k_state_names[k_element_states] = {"normal0", "normal1", "active",
                                                                "disappear", "hint"};

// How one state of a kind is drawn.
struct JumbleElementStateSettings {
    math::Point2<float> pos_out_shift; // added to the cell centre to place the state's drawer
    unsigned rows_in_animation = 0;    // rows of frames in the picture strip, 0 for none
    float animation_time = 0;          // seconds of one cycle, 0 for the picture's own
};

// One element kind.
struct JumbleElementSettings {
    // prefix + "/@id" and the states' keys below prefix + "/states/"; an empty id ends the
    // kinds' list, and then nothing else is read. A state with picture rows but no shift is
    // reported.
    void load(const lumo::XmlAttributesReader& values, const std::string& prefix);

    std::string id; // the pictures are cells_images_dir + "/" + id + "_" + a state's name
    std::array<JumbleElementStateSettings, k_element_states> states;
};

struct JumbleSettings : game::lib::MiniGameSettingsBase {
    ~JumbleSettings() override;
    // The base's load, then the keys under the name; the consume distances that reach a cell's
    // width or height are reported and kept.
    void load(const lumo::XmlAttributesReader& values, const std::string& name) override;

    math::Point2<int> board_pos; // the board's top-left corner on the screen
    math::Point2<int> rows_cols; // x rows, y columns
    std::string cells_images_dir;
    std::vector<JumbleElementSettings> elements; // an element's kind indexes it
    math::Point2<int> element_size;              // of one cell, in pixels
    unsigned consume_num = 0;                    // the shortest run consumed
    unsigned num_consume_for_complete = 0;       // consumed elements that win
    unsigned consume_dist_start = 0;  // pixels from alignment at which a run preview starts
    unsigned consume_dist_finish = 0; // pixels from alignment within which a preview stays
    float line_initial_speed = 0;     // pixels per second
    float line_acceleration = 0;      // pixels per second squared
    float line_speed_max = 0;         // pixels per second
    float line_back_accel_path = 0;   // pixels from the maximum speed to rest
    // x the shortest, y the longest pause in seconds before an element's second idle animation.
    math::Point2<float> normal1_time_interval;
    std::string name; // the mini-game's, for the reports
};

} // namespace zorva::jumble
