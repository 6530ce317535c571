// The restore-places game's settings (mini-game type 14), read from the mini-game descriptions:
// its animations' folder and background, the language path of its texts (whose value
// "generate_random" also chooses random places, a rule stored descriptions rely on), the cursor
// of each stage, how many items an iteration shows and where, how near a mark must come, how
// long the judged marks stay, and the tries text's look. Loaded on a screen-data loader thread
// as well as by the host screen.
#pragma once

#include "lib/converters/TextParams.h"
#include "minigames/base/MiniGameSettingsBase.h"
#include "zorva/math/Box2.h"

#include <cstdint>
#include <string>

namespace zorva::restore_places {

class RestorePlacesSettings : public game::lib::MiniGameSettingsBase {
public:
    enum ItemsSource : std::int32_t { generate_random = 0, points_from_a3d = 1 };

    ~RestorePlacesSettings() override;

    // Every key under the name, in the order of the descriptions' table; absent keys take their
    // defaults, the required ones reported. A value that is no number raises its conversion's
    // error out of here.
    void load(const lumo::XmlAttributesReader& values, const std::string& name) override;

    std::string m_name;                 // the mini-game's, for its messages
    std::string m_graphics_dir;         // the game's a3d animations, without a trailing slash
    std::string m_background_file_path; // an a3d animation or an image
    std::string m_lang_xml_path;        // the texts' path; "generate_random" chooses that mode
    std::string m_state_show_items_cursor_id; // empty: the default cursor
    std::string m_state_user_input_cursor_id;
    std::string m_state_iteration_complete_cursor_id;
    std::string m_state_game_complete_cursor_id;
    ItemsSource m_items_source = points_from_a3d;
    std::int32_t m_iterations_success_need = 2; // successes that win in generate_random mode
    std::int32_t m_items_num = 0;               // items shown per iteration
    std::string m_items_positions_mask;         // bright pixels are the allowed places
    math::Box2<float> m_items_box;              // random places without a usable mask
    float m_items_dist_min = 20;   // pixels between one iteration's places drawn from the mask
    float m_permissible_error = 0; // pixels: the farthest a mark still counts
    float m_user_marks_showing_time = 0; // seconds the judged marks stay
    game::lib::TextParams m_tries_text_params;
};

} // namespace zorva::restore_places
