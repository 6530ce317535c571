// The group task's part of the effects' demo: the toolbox (a box on the scene) whose panel asks
// for a hammer and the demo's key by picture and a rope by title, those four objects and their
// pictures, the group panel's content parameters (the item graphics of the items' demo, one
// picture set and two text variants, a wide and a narrow box) and the swish a taken picture
// makes when it starts flying to its slot. The texts' fonts live in the language skin.
#include "make_fx_demo/fx_demo.h"

#include "framework/graphics/imagefiles/Image.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace fx_demo {

namespace {

constexpr const char* k_group_pictures = "Gui/Objects/fx_group/";

struct GroupObject {
    const char* name;
    const char* file; // below Gui/Objects
    const char* title_key;
    float x, y;
};
const GroupObject k_group_objects[] = {
    {"fx_toolbox", "fx_group/toolbox.png", "toolbox", 830, 190},
    {"fx_hammer", "fx_group/hammer.png", "hammer", 700, 430},
    {"fx_key", "key.png", "key", 900, 500},
    {"fx_rope", "fx_group/rope.png", "rope", 600, 480},
};

void write_group_pictures(FxDemo& demo) {
    auto box = blank_picture(72, 52);
    for (int y = 0; y < 52; ++y)
        for (int x = 0; x < 72; ++x) {
            const bool rim = x < 3 || x >= 69 || y < 3 || y >= 49 || (y >= 14 && y < 17);
            const bool handle = y < 10 && x >= 26 && x < 46 && (y < 3 || x < 29 || x >= 43);
            if (y >= 8 || handle)
                put_pixel(*box, x, y,
                          handle || rim ? argb(255, 90, 40, 20) : argb(255, 200, 60, 40));
        }
    demo.write_picture(std::string(k_group_pictures) + "toolbox.png", *box);

    auto hammer = blank_picture(60, 28);
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 60; ++x) {
            if (x >= 40 && x < 54) // the head
                put_pixel(*hammer, x, y, argb(255, 120, 125, 135));
            else if (x < 40 && y >= 10 && y < 18) // the handle
                put_pixel(*hammer, x, y, argb(255, 170, 120, 60));
        }
    demo.write_picture(std::string(k_group_pictures) + "hammer.png", *hammer);

    auto rope = blank_picture(48, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const double r = std::hypot(x - 23.5, y - 23.5);
            // Three turns of a coil.
            for (const double turn : {8.0, 14.0, 20.0})
                if (std::fabs(r - turn) < 2.2)
                    put_pixel(*rope, x, y, argb(255, 210, 180, 110));
        }
    demo.write_picture(std::string(k_group_pictures) + "rope.png", *rope);
}

void add_group_objects(FxDemo& demo) {
    for (const GroupObject& object : k_group_objects)
        demo.add_object({object.name,
                         "    " +
                             xml_element("presentation", {{"id", object.name},
                                                          {"file_name", object.file},
                                                          {"title_key", object.title_key}}) +
                             "\n",
                         object.x, object.y});
}

// A short rising swish.
std::vector<std::int16_t> group_flight_swish() {
    constexpr double k_seconds = 0.25;
    const auto count = static_cast<std::size_t>(k_seconds * k_sound_rate);
    std::vector<std::int16_t> samples(count);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(count);
        phase += 2 * k_pi * (500 + 900 * t) / k_sound_rate;
        const double envelope = std::sin(k_pi * t);
        samples[i] = static_cast<std::int16_t>(9000 * envelope * std::sin(phase));
    }
    return samples;
}

} // namespace

// The group panel's node, inside the effects' "task" node that the items' demo writes.
std::string group_elements_task_node() {
    const XmlAttributes items = {{"item_graphics_dir", "data/fx/items"}};
    XmlAttributes image = items;
    image.push_back({"size_fit", "24; 24"});
    XmlAttributes wide = items;
    wide.push_back({"size_fit", "48; 16"});
    XmlAttributes narrow = items;
    narrow.push_back({"size_fit", "24; 24"});
    return xml_element(
        "TaskElementGroupElements",
        {{"items_invisible_effect_file_path", "data/fx/items/invisible_effect.a3d"}},
        xml_element("content_image_draw_params", image) +
            xml_element("content_text_draw_params", {},
                        xml_element("variant_0", wide) + xml_element("variant_1", narrow)) +
            xml_element(
                "item_tooltip", {{"start_time", "3"}, {"hide_distance", "20"}},
                xml_element("border",
                            {{"left", "6"}, {"top", "6"}, {"right", "6"}, {"bottom", "6"}})));
}

void write_group_data(FxDemo& demo) {
    write_group_pictures(demo);
    add_group_objects(demo);
    // The key's title is the demo level's own.
    demo.add_object_titles("    " + xml_element("toolbox", {}, "Toolbox") + "\n    " +
                           xml_element("hammer", {}, "Hammer") + "\n    " +
                           xml_element("rope", {}, "Rope") + "\n");
    demo.write_sound("sound/game/take_obj_flight.wav", group_flight_swish());
}

} // namespace fx_demo
