// The radio transmitter's part of the mini-games' demo data (below "Gui/MiniGames/Radio/demo"):
// a 1024 × 768 console of dark slate with the wave screen's recess, the screen's bezel (the
// display, clear inside), the transmitter panel that fades in over the tuning buttons
// (background_1, light brass), the six panel buttons in their four states (the wave buttons
// with their arrows, the key a round black knob), the three sounds, the font alias of the texts
// and the description "radio_demo" on its own screen root "Radio". Its language texts (the
// alphabet, the message "TEA NET" and the two captions) are the data's
// "menu/mini_games/radio_demo".
#include "make_mini_game_demo/mini_game_demo.h"

#include "framework/graphics/imagefiles/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace mini_game_demo {

// Apart from the other recipes' names, which share the folder's unity batch.
namespace radio_recipe {
namespace {

using lumo_tools::argb;
using lumo_tools::fill_box;
using lumo_tools::number;
using lumo_tools::pair_text;
using lumo_tools::put_pixel;
using lumo_tools::xml_element;

// The positions below are pixels on the 1024 × 768 console, counted from its upper left corner.
// The pictures of the display and the panel start at their own corner instead, so whatever is
// drawn into them has to be shifted by the box's or the panel's position.
constexpr int k_width = 1024, k_height = 768;
// The wave screen, the display's bezel around it and the transmitter panel below it.
constexpr int k_box_x = 112, k_box_y = 64, k_box_width = 800, k_box_height = 240;
// The bezel is drawn within the display's 800 × 240, so 784 × 224 stay clear for the waves.
constexpr int k_bezel = 8;
// The wave screen ends at y = 64 + 240 = 304, which leaves a strip of 24 pixels above the panel;
// the transmitting indicator's text at y = 308 stands in it. The panel covers x 112 to 912 and y
// 328 to 680, and the buttons must stay within that.
constexpr int k_panel_x = 112, k_panel_y = 328, k_panel_width = 800, k_panel_height = 352;
constexpr int k_button_size = 64, k_key_size = 96;
// Both the button table and the panel's well take the key's place from here, so moving the key
// moves its well too.
constexpr int k_key_x = 776, k_key_y = 560;

const std::uint32_t k_console = argb(255, 38, 46, 58);
const std::uint32_t k_recess = argb(255, 12, 20, 16);
const std::uint32_t k_bezel_colour = argb(255, 150, 150, 160);
const std::uint32_t k_brass = argb(255, 196, 170, 110);

// The console, the wave screen's recess dark green.
std::unique_ptr<ImageLib::Image> radio_background_() {
    auto image = lumo_tools::blank_picture(k_width, k_height);
    fill_box(*image, 0, 0, k_width, k_height, k_console);
    // The box is given by its two corners and not by a size, hence the sums. It comes after the
    // slate, which would otherwise cover it.
    fill_box(*image, k_box_x, k_box_y, k_box_x + k_box_width, k_box_y + k_box_height, k_recess);
    return image;
}

// The bezel around the screen, clear inside so that the waves show.
std::unique_ptr<ImageLib::Image> radio_display_() {
    auto image = lumo_tools::blank_picture(k_box_width, k_box_height);
    // The four strips overlap at the corners, which is harmless because they share one opaque
    // colour. Nothing is written between them, so the inside keeps the blank picture's pixels.
    fill_box(*image, 0, 0, k_box_width, k_bezel, k_bezel_colour);
    fill_box(*image, 0, k_box_height - k_bezel, k_box_width, k_box_height, k_bezel_colour);
    fill_box(*image, 0, 0, k_bezel, k_box_height, k_bezel_colour);
    fill_box(*image, k_box_width - k_bezel, 0, k_box_width, k_box_height, k_bezel_colour);
    return image;
}

// The transmitter panel: brass with a darker rim and a darker well under the key.
std::unique_ptr<ImageLib::Image> radio_panel_() {
    auto image = lumo_tools::blank_picture(k_panel_width, k_panel_height);
    // The rim's colour fills the whole panel first and the brass then covers all but 4 pixels on
    // each side. Brass and well must follow in this order, each over the one before.
    fill_box(*image, 0, 0, k_panel_width, k_panel_height, argb(255, 120, 100, 60));
    fill_box(*image, 4, 4, k_panel_width - 4, k_panel_height - 4, k_brass);
    // The key's place is turned from the screen's into the panel's own pixels, less a margin of 8:
    // 776 - 112 - 8 = 656 and 560 - 328 - 8 = 224. With the margin on both sides the well is 112
    // square and ends at 768 and 336, inside the 800 × 352 panel.
    const int wx = k_key_x - k_panel_x - 8, wy = k_key_y - k_panel_y - 8;
    fill_box(*image, wx, wy, wx + k_key_size + 16, wy + k_key_size + 16, argb(255, 90, 74, 44));
    return image;
}

// One row gives a button's look and its place. The node's name goes into the picture files, the
// resource ids and the XML element itself, so it must be unique and a valid element name.
struct RadioButton {
    const char* node;
    int x, y, size;
    // Zero also stands for the submit button, which therefore gets the same round knob as the key,
    // only smaller.
    int arrow; // 0 none (the key), 1 up, -1 down
    bool wide; // the length's arrows lie across, the amplitude's upright
};
// The places are on the screen, not on the panel. The upper row lies evenly about the middle, x =
// 512: it runs from 312 to 712, and the submit button's middle is 480 + 32 = 512.
const RadioButton k_radio_buttons[] = {
    {"inc_wave_user_length", 312, 344, k_button_size, 1, true},
    {"dec_wave_user_length", 392, 344, k_button_size, -1, true},
    {"inc_wave_user_amplitude", 568, 344, k_button_size, 1, false},
    {"dec_wave_user_amplitude", 648, 344, k_button_size, -1, false},
    {"submit_wave_user", 480, 424, k_button_size, 0, false},
    {"transmitter_switch", k_key_x, k_key_y, k_key_size, 0, false},
};

// The name ends both the picture's file name and its resource id, and is the state's element in
// the template. The lift is added to the plate's grey of 110.
struct RadioState {
    const char* name;
    int lift;
};
// The plate's greys come out as 110, 150, 70 and 30. The array's size must match the rows: a
// missing row would leave a state with a null name.
const std::array<RadioState, 4> k_radio_states = {
    {{"normal", 0}, {"active", 40}, {"selected", -40}, {"disabled", -80}}};

int channel_(int value) {
    return std::clamp(value, 0, 255);
}

// A steel plate with a white arrow (right or left for the length, up or down for the
// amplitude), or the key: a black knob on a grey ground.
std::unique_ptr<ImageLib::Image> radio_face_(const RadioButton& button, const RadioState& state) {
    const int size = button.size;
    auto image = lumo_tools::blank_picture(size, size);
    // The clamp covers only the grey itself. The face's blue adds 20 after it, so a lift must not
    // exceed 125 if blue is to stay within 255.
    const int v = channel_(110 + state.lift);
    // The rim has half the face's brightness and is 3 pixels wide. In the normal state it is 55,
    // 55, 65 around a face of 110, 110, 130.
    fill_box(*image, 0, 0, size, size, argb(255, v / 2, v / 2, v / 2 + 10));
    fill_box(*image, 3, 3, size - 3, size - 3, argb(255, v, v, v + 20));
    const double c = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measuring from the pixel's middle keeps the shapes symmetrical: at size 64 the
            // offsets run from -31.5 to 31.5.
            const double px = x + 0.5 - c, py = y + 0.5 - c;
            if (button.arrow == 0) {
                // The knob's radius follows the button's size, 33.6 pixels for the key and 22.4
                // for the submit button. Comparing squares spares the root.
                if (px * px + py * py <= (size * 0.35) * (size * 0.35))
                    put_pixel(*image, x, y, argb(255, 20, 20, 24));
                // Without this, an arrow of 0 would make the way along 0 everywhere, and the test
                // below would paint a white stripe down the middle, over the knob.
                continue;
            }
            // Along the arrow's way, across it.
            const double along = (button.wide ? px : -py) * button.arrow;
            // The picture's y grows downwards, so the upright arrow's way along is -py, and the
            // sign of the arrow then turns it round. For arrow 1 this points right or up, for -1
            // left or down.
            const double across = button.wide ? py : px;
            // A triangle 28 pixels long: the half width is 28 * 0.6 = 16.8 at the base, where
            // along is -14, and shrinks to 0 at the tip. These lengths are fixed and do not grow
            // with the button.
            if (along >= -14 && along <= 14 && std::fabs(across) <= (14 - along) * 0.6)
                put_pixel(*image, x, y, argb(255, 250, 250, 255));
        }
    return image;
}

// Three channels from 0 to 255 without alpha, for example "230;80;60"; nothing is clamped here.
std::string radio_colour_(int r, int g, int b) {
    return number(r) + ";" + number(g) + ";" + number(b);
}

// Sizes and intervals go through this as well as positions.
std::string radio_place_(int x, int y) {
    return pair_text(x, y);
}

} // namespace
} // namespace radio_recipe

// Writes the pictures and sounds, registers the resources, then the screen's nodes and last the
// description. One pass over the button table feeds files, resources, templates and places, so a
// new row needs no change here. The names "Radio", "RadioFont" and the picture folder tie these
// parts together and must be changed in all of them at once.
void write_radio_data(MiniGameDemo& demo) {
    using namespace radio_recipe;
    const std::string folder = std::string(k_pictures_folder) + "Radio/demo/";
    // The description names the folder below "data/" and without the closing slash, while the
    // files are written by paths that have no "data/" in front.
    const std::string dir = "data/" + folder.substr(0, folder.size() - 1);
    demo.write_picture(folder + "background.png", *radio_background_());
    demo.write_picture(folder + "display.png", *radio_display_());
    demo.write_picture(folder + "background_1.png", *radio_panel_());
    const std::string sounds = "sound/game/MiniGames/Radio/";
    demo.write_sound(sounds + "wave_matched.wav", lumo_tools::gliding_tone(440, 880, 0.3));
    demo.write_sound(sounds + "transmitter_switch.wav", lumo_tools::gliding_tone(700, 700, 0.5));
    demo.write_sound(sounds + "message_char_add.wav", lumo_tools::gliding_tone(900, 1200, 0.1));
    // The description's texts refer to this alias by their font_id, so the id must stay the same
    // in both.
    demo.add_resources(
        "    " +
        xml_element("Font", {{"path", "data/fonts/dejavu_sans_16.txt"}, {"id", "RadioFont"}}) +
        "\n");

    // Each button is its own template: its faces, its caption font and its state colours.
    std::string buttons, places;
    for (const RadioButton& button : k_radio_buttons) {
        // The common stem of the button's resources, such as "menu/Radio/submit_wave_user"; the
        // state names and "font" are appended to it.
        const std::string id = std::string("menu/Radio/") + button.node;
        std::string states;
        for (const RadioState& state : k_radio_states) {
            // Six buttons in four states make 24 pictures, for example
            // "inc_wave_user_length_active.png".
            const std::string file = folder + button.node + "_" + state.name + ".png";
            demo.write_picture(file, *radio_face_(button, state));
            demo.add_resources(
                "    " +
                xml_element("Image", {{"path", "data/" + file}, {"id", id + "/" + state.name}}) +
                "\n");
            // The caption has the same colour in every state; only the plate's brightness tells
            // them apart.
            states += xml_element(state.name, {{"color", "250; 250; 255"}});
        }
        demo.add_resources(
            "    " +
            xml_element("Font", {{"path", "data/fonts/dejavu_sans_16.txt"}, {"id", id + "/font"}}) +
            "\n");
        // The template and the place go into two separate lists under the same node name, which is
        // what pairs them.
        buttons += "\n    " + xml_element(button.node, {}, states);
        places += "\n    " +
                  xml_element(button.node,
                              {{"position", number(button.x) + "; " + number(button.y)},
                               {"dimensions", number(button.size) + "; " + number(button.size)}});
    }
    HostScreenExtras extras;
    extras.skin_children = buttons;
    extras.property_children = places;
    // The extras must be complete by now, hence the loop before it. The name given here is the one
    // the description repeats as its screen_skin_name.
    add_host_screen_nodes(demo, "Radio", "", extras);

    // The three attributes that the plain texts share. Each call returns a fresh list, so the ones
    // below can append their own times and colours without touching the others.
    const auto text = [](int x, int y, int r, int g, int b) {
        return lumo_tools::XmlAttributes{{"position", radio_place_(x, y)},
                                         {"font_id", "RadioFont"},
                                         {"color", radio_colour_(r, g, b)}};
    };
    // Both waves get this same box, equal to the recess in the background, so they lie over each
    // other and can be compared by eye.
    const auto out_box =
        xml_element("out_box", {{"position", radio_place_(k_box_x, k_box_y)},
                                {"dimensions", radio_place_(k_box_width, k_box_height)}});
    lumo_tools::XmlAttributes symbol = text(600, 420, 40, 40, 40);
    symbol.emplace_back("wrong_color", radio_colour_(200, 30, 30));
    symbol.emplace_back("appearing_time", "0.1");
    symbol.emplace_back("show_time", "0.3");
    symbol.emplace_back("disappearing_time", "0.3");
    lumo_tools::XmlAttributes big_char = text(600, 470, 20, 20, 90);
    big_char.emplace_back("appearing_time", "0.2");
    big_char.emplace_back("show_time", "0.4");
    // The children's order is only the text's order of writing. Both waves start within the ranges
    // given by changing_length and changing_amplitude and on their steps of 20: the user's length
    // 100 is three steps from 160, and the amplitude 60 three steps from 120. Keep this when
    // changing any of them. The alphabet, the message and the other texts are placed on the
    // screen, over the panel, so they have to move with it by hand.
    const std::string body =
        "\n    " +
        xml_element("wave_dst_params",
                    {{"length", "160"},
                     {"amplitude", "120"},
                     {"color", radio_colour_(230, 80, 60)},
                     {"speed", "90"}},
                    out_box) +
        "\n    " +
        xml_element(
            "wave_user_params",
            {{"length", "100"}, {"amplitude", "60"}, {"color", radio_colour_(90, 200, 255)}},
            out_box) +
        "\n    " +
        xml_element("changing_length", {{"value_min", "80"},
                                        {"value_max", "240"},
                                        {"step_abs", "20"},
                                        {"wave_dst_changing_speed", "40"}}) +
        "\n    " +
        xml_element("changing_amplitude", {{"value_min", "40"},
                                           {"value_max", "160"},
                                           {"step_abs", "20"},
                                           {"wave_dst_changing_speed", "40"}}) +
        "\n    " +
        xml_element("alphabet", {{"font_id", "RadioFont"},
                                 {"color", radio_colour_(40, 30, 20)},
                                 {"curr_char_color", radio_colour_(200, 30, 30)},
                                 {"pos", radio_place_(140, 380)},
                                 {"elements_interval", radio_place_(110, 26)},
                                 {"elements_num_in_col", "4"}}) +
        "\n    " +
        xml_element("message", {{"font_id", "RadioFont"},
                                {"color", radio_colour_(40, 30, 20)},
                                {"curr_char_color", radio_colour_(200, 30, 30)},
                                {"position", radio_place_(112, 600)},
                                {"dimensions", radio_place_(600, 30)}}) +
        "\n    " +
        xml_element("message_sent",
                    {{"pos", radio_place_(140, 650)},
                     {"font_id", "RadioFont"},
                     {"color", radio_colour_(20, 60, 20)},
                     {"complete_color", radio_colour_(250, 250, 120)}},
                    xml_element("complete_color_animation", {},
                                xml_element("key_0", {{"time", "0"}, {"value", "0"}}) +
                                    xml_element("key_1", {{"time", "0.5"}, {"value", "1"}}) +
                                    xml_element("key_2", {{"time", "1"}, {"value", "0"}}))) +
        "\n    " +
        xml_element("dots_and_dashes_curr", {{"font_id", "RadioFont"},
                                             {"color", radio_colour_(20, 20, 20)},
                                             {"pos", radio_place_(600, 380)}}) +
        "\n    " + xml_element("transmitting_indicator", text(140, 308, 200, 30, 30)) + "\n    " +
        xml_element("dot_and_dash_inputed", symbol) + "\n    " +
        xml_element("char_inputed", big_char) + "\n    " +
        xml_element("message_wrong_input", text(420, 520, 200, 30, 30)) + "\n  ";
    // The panel's position comes from the constants that also placed the key's well, so the well
    // lies under the key button once the panel is drawn. The button places do not follow the panel
    // by themselves.
    demo.add_descriptions("  " +
                          xml_element("radio_demo",
                                      {{"screen_skin_name", "Radio"},
                                       {"graphics_dir", dir},
                                       {"lang_xml_path", "menu/mini_games/radio_demo"},
                                       {"wave_dst_change_time_interval", "6;9"},
                                       {"wave_matched_effect_time", "0.5"},
                                       {"wave_matched_color", radio_colour_(120, 255, 120)},
                                       {"wave_vibration_speed_initial", "80"},
                                       {"wave_vibration_k", "60"},
                                       {"wave_vibration_friction_k", "1.5"},
                                       {"background_1_pos", radio_place_(k_panel_x, k_panel_y)},
                                       {"background_1_appearing_time", "0.5"},
                                       {"click_short_time", "0.2"}},
                                      body) +
                          "\n");
}

} // namespace mini_game_demo
