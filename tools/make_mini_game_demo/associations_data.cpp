// The associations' part of the mini-games' demo data (below "Gui/MiniGames/Associations/demo"):
// a 1024 × 768 sheet of warm paper with a darker band under the question column and one under
// the answer column, the font alias of the cards' texts, the cards' and the caption's nodes on
// the host screen root "Assoc" (the host's test button checks the answers) and the description
// "assoc_demo": three questions, four answers, the right ones 0 → 2, 1 → 0, 2 → 3. Its language
// texts are the data's "menu/MiniGames/assoc_demo".
#include "make_mini_game_demo/mini_game_demo.h"

#include "framework/graphics/imagefiles/Image.h"

#include <algorithm>
#include <string>

namespace mini_game_demo {

// Apart from the other recipes' names, which share the folder's unity batch.
namespace associations_recipe {
namespace {

using lumo_tools::argb;
using lumo_tools::number;
using lumo_tools::pair_text;
using lumo_tools::put_pixel;
using lumo_tools::xml_element;

constexpr int k_width = 1024, k_height = 768;
constexpr int k_question_x = 160, k_answer_x = 680, k_cards_y = 200, k_question_step = 90,
              k_answer_step = 70, k_answer_shift = 220;
constexpr int k_band_width = 200;

// The paper, the bands under the two columns.
std::unique_ptr<ImageLib::Image> assoc_background_() {
    auto image = lumo_tools::blank_picture(k_width, k_height);
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x) {
            const bool band = y >= k_cards_y - 20 && y < 520 &&
                              ((x >= k_question_x - 20 && x < k_question_x + k_band_width) ||
                               (x >= k_answer_x - 20 && x < k_answer_x + k_band_width));
            put_pixel(*image, x, y, band ? argb(255, 214, 196, 160) : argb(255, 236, 224, 196));
        }
    return image;
}

} // namespace
} // namespace associations_recipe

void write_associations_data(MiniGameDemo& demo) {
    using namespace associations_recipe;
    const std::string folder = std::string(k_pictures_folder) + "Associations/demo/";
    demo.write_picture(folder + "background.png", *assoc_background_());
    demo.add_resources(
        "    " +
        xml_element("Font", {{"path", "data/fonts/dejavu_sans_16.txt"}, {"id", "AssocFont"}}) +
        "\n");
    const auto text_node = [](const std::string& name, const char* colour) {
        return "\n    " +
               xml_element(name, {{"color", colour}}, xml_element("font", {{"id", "AssocFont"}}));
    };
    std::string nodes = text_node("task_text", "60; 40; 20");
    for (const char* kind : {"question", "answer"}) {
        nodes += text_node(std::string(kind) + "_normal", "40; 40; 40");
        nodes += text_node(std::string(kind) + "_active", "30; 90; 200");
        nodes += text_node(std::string(kind) + "_selected", "200; 40; 30");
    }
    HostScreenExtras extras;
    extras.skin_children = nodes;
    extras.property_children =
        "\n    " + xml_element("task_text", {{"position", "160; 100"}, {"dimensions", "700; 30"}});
    add_host_screen_nodes(demo, "Assoc", "", extras);

    demo.add_descriptions(
        "  " +
        xml_element(
            "assoc_demo",
            {{"screen_skin_name", "Assoc"},
             {"graphics_dir", "data/" + folder.substr(0, folder.size() - 1)},
             {"lang_xml_path", "menu/MiniGames/assoc_demo"}},
            "\n    " +
                xml_element("questions", {{"pos", pair_text(k_question_x, k_cards_y)},
                                          {"interval", pair_text(0, k_question_step)},
                                          {"answer_shift", pair_text(k_answer_shift, 0)}}) +
                "\n    " +
                xml_element("answers", {{"pos", pair_text(k_answer_x, k_cards_y)},
                                        {"interval", pair_text(0, k_answer_step)},
                                        {"accel_abs", "3000"},
                                        {"speed_max_abs", "1500"},
                                        {"back_accel_abs", "3000"}}) +
                "\n    " +
                xml_element("answers_right",
                            {{"question_0", "2"}, {"question_1", "0"}, {"question_2", "3"}}) +
                "\n  ") +
        "\n");
}

} // namespace mini_game_demo
