// The task elements' part of the effects' demo: the task list's texts of the element kinds that
// carry numbers (below the effects' language texts, "fx/texts.xml"), an icon and a part picture
// of the key for the task pictures, and the look of the fading tooltip ("menu/game/fx_tooltip":
// half a second in, half a second out).
#include "make_fx_demo/fx_demo.h"

#include "framework/graphics/imagefiles/Image.h"

namespace fx_demo {

namespace {

constexpr const char* k_representations = "Gui/Objects/Representations/";

// A rounded plate of the colour with a lighter band across, so its turn and mirroring show.
std::unique_ptr<ImageLib::Image> plate_picture(int width, int height, std::uint32_t colour,
                                               std::uint32_t band) {
    auto picture = blank_picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool corner = (x < 3 || x >= width - 3) && (y < 3 || y >= height - 3);
            if (corner)
                continue;
            picture->m_bits[static_cast<std::size_t>(y * width + x)] =
                y < height / 3 && x < width / 2 ? band : colour;
        }
    return picture;
}

} // namespace

void write_task_elements_data(FxDemo& demo) {
    const std::string compound = xml_element("TaskElementCompoundComplete", {},
                                             xml_element("demo_lamp", {},
                                                         "Mend the lamp: %parts_installed% of "
                                                         "%parts_total%"));
    demo.add_interface_texts(
        "      " +
        xml_element(
            "tasks_list", {},
            compound + xml_element("TaskElementPlaceObjects", {}, "Put back %items_left% more") +
                xml_element("pairs", {}, xml_element("left", {}, "Pairs left: ")) +
                xml_element("differences", {}, xml_element("left", {}, "Differences left: "))) +
        "\n");
    demo.write_picture(std::string(k_representations) + "Icons/key.png",
                       *plate_picture(32, 32, argb(255, 200, 170, 60), argb(255, 250, 240, 200)));
    demo.write_picture(std::string(k_representations) + "Parts/key.png",
                       *plate_picture(48, 24, argb(255, 90, 140, 200), argb(255, 220, 235, 255)));
    demo.add_skin_nodes("    " + xml_element("fx_tooltip", {}, fading_tooltip_nodes()) + "\n");
}

} // namespace fx_demo
