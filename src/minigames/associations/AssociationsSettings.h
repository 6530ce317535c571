// The associations' settings (mini-game type 10), read from the mini-game descriptions under the
// mini-game's name: the language path of the texts, the picture folder, the columns of question
// and answer cards, the glide of an answer laid on a question and the right answer of each
// question. The host screen names itself before load: the cards live on its control.
#pragma once

#include "lib/motion/MotionParams.h"
#include "minigames/base/MiniGameSettingsBase.h"
#include "zorva/math/Point2.h"

#include <string>
#include <vector>

namespace zorva::lumo {
class BasicScreen;
}

namespace zorva::associations {

class AssociationsSettings : public game::lib::MiniGameSettingsBase {
public:
    ~AssociationsSettings() override;
    // The screen is not owned; its skin path is the root of the cards' skin paths.
    void set_owner_screen(lumo::BasicScreen* screen, const std::string& skin_path);
    // Points are "x;y" as atoi reads each part; the answers' list ends at the first missing
    // number; missing texts are empty.
    void load(const lumo::XmlAttributesReader& values, const std::string& name) override;

    lumo::BasicScreen* owner_screen = nullptr;
    std::string owner_skin_path;
    std::string lang_xml_path;
    std::string graphics_dir;
    math::Point2<int> question_pos;
    math::Point2<int> question_interval;
    math::Point2<int> answer_shift; // from a question's place to an answer laid on it
    math::Point2<int> answer_pos;
    math::Point2<int> answer_interval;
    game::lib::MotionParams answer_motion;
    std::vector<unsigned> answers_right; // by question, its right answer's number
};

} // namespace zorva::associations
