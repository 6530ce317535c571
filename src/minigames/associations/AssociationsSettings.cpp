/*
 * Reads the layout of the card columns, the glide and the right answers from the mini-game
 * description into plain fields. The screen and its skin path do not come from there;
 * set_owner_screen stores them, and load leaves them alone.
 */
#include "minigames/associations/AssociationsSettings.h"

#include "lumo/config/config_readers.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/math/small_helpers.h"

namespace zorva::associations {

AssociationsSettings::~AssociationsSettings() = default;

void AssociationsSettings::set_owner_screen(lumo::BasicScreen* screen,
                                            const std::string& skin_path) {
    owner_screen = screen;
    owner_skin_path = skin_path;
}

void AssociationsSettings::load(const lumo::XmlAttributesReader& values, const std::string& name) {
    MiniGameSettingsBase::load(values, name);
    const auto point = [&](const std::string& key) {
        return math::point2i_from_string(lumo::config_string(values, name + key));
    };
    graphics_dir = lumo::config_string(values, name + "/@graphics_dir");
    lang_xml_path = lumo::config_string(values, name + "/@lang_xml_path");
    question_pos = point("/questions/@pos");
    question_interval = point("/questions/@interval");
    answer_shift = point("/questions/@answer_shift");
    answer_pos = point("/answers/@pos");
    answer_interval = point("/answers/@interval");
    // The glide's parameters sit on the same element as the answers' position and interval.
    answer_motion.load_from_xml(values, name + "/answers");
    // Emptied so that a reload does not append to the old list.
    answers_right.clear();
    for (unsigned n = 0;; ++n) {
        const std::string key = name + "/answers_right/@question_" + std::to_string(n);
        // The place in the list is the question's number, so the numbering must have no gap: with
        // question_0, question_1 and question_3, two entries are read.
        if (!values.exist(key))
            break;
        answers_right.push_back(lumo::config_unsigned(values, key, 0, false));
    }
}

} // namespace zorva::associations
