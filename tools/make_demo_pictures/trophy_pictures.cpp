/*
 * Draws the trophy room's demo pictures in code and saves them as PNG files under one folder. The
 * two public functions share the same name constants and look tables: one returns the relative
 * paths, the other draws and writes a picture for each of them. Neither calls the other, so a
 * picture added to one must be added to the other by hand. The plain pictures are single plates,
 * the room is painted pixel by pixel, and the scroll buttons get an arrow painted over their
 * plate.
 */
#include "make_demo_pictures/trophy_pictures.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace demo_pictures {

namespace {

using namespace tool_plates;

constexpr int k_room_width = 1024;
constexpr int k_room_height = 768;
constexpr int k_room_shelf_y = 520;
// The file names below are built from this string while the program starts, in the order of
// definition, so it has to stay above them. Names are joined to it as plain text, hence the slash
// at its end.
const std::string k_trophy_folder = "Gui/trophy/";
const std::string k_trophy_room_file = k_trophy_folder + "room.png";
const std::string k_trophy_panel_file = k_trophy_folder + "buy_interface.png";
const std::string k_trophy_slot_file = k_trophy_folder + "slot_background.png";
// Each entry is both the file's name without its extension and the text button_face searches for
// the state.
const char* const k_toggle_looks[] = {"show_normal", "show_active", "show_selected",
                                      "hide_normal", "hide_active", "hide_selected"};
const char* const k_scroll_looks[] = {"normal", "active", "selected", "disabled"};
const std::string k_trophy_view_sign_file = k_trophy_folder + "view_sign.png";

std::string scroll_file(const char* side, const char* look) {
    return k_trophy_folder + "scroll_" + side + "_" + look + ".png";
}

// A wall over a wooden floor, a gold shelf line between them.
std::unique_ptr<ImageLib::Image> room_picture() {
    auto image = ImageLib::Image::create(k_room_width, k_room_height);
    if (!image)
        return image;
    for (int y = 0; y < k_room_height; ++y)
        for (int x = 0; x < k_room_width; ++x) {
            // Rows 0 to 519 keep the wall's colour and 520 to 525 are the shelf line. On the floor
            // below, the fraction given to mix runs from 6/248 at row 526 to 247/248 at row 767.
            Rgb colour = k_room_wall;
            if (y >= k_room_shelf_y && y < k_room_shelf_y + 6)
                colour = k_trophy_gold;
            else if (y >= k_room_shelf_y + 6)
                colour = mix({120, 80, 50}, {60, 40, 26},
                             double(y - k_room_shelf_y) / (k_room_height - k_room_shelf_y));
            image->m_bits[static_cast<std::size_t>(y * k_room_width + x)] = argb(colour);
        }
    return image;
}

// Both sizes are drawn afresh, not scaled from one picture, so the last argument stays 2 for each
// while size / 5 follows the size: 12 for 64 and 8 for 40.
std::unique_ptr<ImageLib::Image> trophy_picture(const DemoTrophy& demo, int size) {
    return plate(size, size, size / 5, demo.face, demo.face, k_trophy_gold, 2);
}

// The face of the room's buttons in the look named (a part of the file's name).
Rgb button_face(const std::string& look) {
    // Searches inside the name because the toggle's looks carry a prefix, as in "show_active",
    // while the scroll buttons' are bare. A name with none of the three words, such as
    // "hide_normal", gets the gold.
    if (look.find("disabled") != std::string::npos)
        return k_scroll_disabled_face;
    if (look.find("selected") != std::string::npos)
        return {200, 160, 90};
    return look.find("active") != std::string::npos ? Rgb{250, 214, 140} : k_trophy_gold;
}

std::unique_ptr<ImageLib::Image> toggle_picture(const std::string& look) {
    const Rgb face = button_face(look);
    return plate(28, 80, 8, face, face, {70, 44, 20}, 2);
}

// A slot's scroll button: a plate with an arrow to its side, grey while it cannot scroll.
std::unique_ptr<ImageLib::Image> scroll_picture(bool left, const std::string& look) {
    const bool disabled = look == "disabled";
    const Rgb face = button_face(look);
    auto image =
        plate(k_scroll_button_width, k_scroll_button_height, 6, face, face, {70, 44, 20}, 2);
    if (!image)
        return image;
    const Rgb arrow = disabled ? Rgb{140, 140, 150} : Rgb{70, 44, 20};
    // Half is 20 here, the row on which the arrow's point lies.
    const int half = k_scroll_button_height / 2;
    for (int y = 10; y < k_scroll_button_height - 10; ++y)
        for (int x = 6; x < k_scroll_button_width - 6; ++x) {
            // The arrow's point at one side, its base at the other.
            const int reach = left ? x - 6 : k_scroll_button_width - 7 - x;
            // The slope test is multiplied out to stay in whole numbers. With these sizes it reads
            // |y - 20| * 12 <= reach * 10: at reach 0 only row 20 passes, at reach 11 rows 11 to
            // 29 do.
            if (std::abs(y - half) * (k_scroll_button_width - 12) <= reach * (half - 10))
                image->m_bits[static_cast<std::size_t>(y * k_scroll_button_width + x)] =
                    argb(arrow);
        }
    return image;
}

} // namespace

// Gives 28 paths relative to the data folder: three single files, two for each of five trophies,
// six toggle looks, eight scroll buttons and the sign.
std::vector<std::string> trophy_picture_files() {
    std::vector<std::string> files = {k_trophy_room_file, k_trophy_panel_file, k_trophy_slot_file};
    for (const DemoTrophy& demo : k_demo_trophies) {
        files.push_back(k_trophy_folder + demo.fname + ".png");
        files.push_back(k_trophy_folder + "icons/" + demo.fname + ".png");
    }
    for (const char* look : k_toggle_looks)
        files.push_back(k_trophy_folder + look + ".png");
    for (const char* side : {"left", "right"})
        for (const char* look : k_scroll_looks)
            files.push_back(scroll_file(side, look));
    files.push_back(k_trophy_view_sign_file);
    return files;
}

bool write_trophy_pictures(const std::filesystem::path& data_folder) {
    // The results are gathered with &=, which does not short-circuit, so one failed write does not
    // stop the later pictures from being tried.
    bool ok = write_png(data_folder / k_trophy_room_file, room_picture());
    ok &= write_png(data_folder / k_trophy_panel_file,
                    plate(k_shop_panel_width, k_room_height, 12, k_shop_panel_face,
                          k_shop_panel_face, k_trophy_gold, 3));
    ok &= write_png(data_folder / k_trophy_slot_file,
                    plate(220, 130, 14, {52, 58, 110}, {40, 44, 90}, {150, 130, 90}, 2));
    for (const DemoTrophy& demo : k_demo_trophies) {
        ok &= write_png(data_folder / (k_trophy_folder + demo.fname + ".png"),
                        trophy_picture(demo, k_trophy_size));
        ok &= write_png(data_folder / (k_trophy_folder + "icons/" + demo.fname + ".png"),
                        trophy_picture(demo, k_trophy_icon_size));
    }
    for (const char* look : k_toggle_looks)
        ok &= write_png(data_folder / (k_trophy_folder + look + ".png"), toggle_picture(look));
    for (const char* look : k_scroll_looks) {
        ok &= write_png(data_folder / scroll_file("left", look), scroll_picture(true, look));
        ok &= write_png(data_folder / scroll_file("right", look), scroll_picture(false, look));
    }
    ok &= write_png(data_folder / k_trophy_view_sign_file,
                    plate(k_view_sign_width, k_view_sign_height, 10, k_view_sign_face,
                          k_view_sign_face, k_trophy_gold, 3));
    return ok;
}

} // namespace demo_pictures
