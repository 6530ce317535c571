/*
 * Makes a night version of the demo level out of the demo level's own files, adding a darkening, a
 * lit lamp and ambient sounds. write_dark_level reads the demo's description, shadows and places
 * back from the data folder, so they have to be there before it runs. The text builders return
 * whole files as strings, and the extended places text feeds both the .places file and the .dat
 * marking. dark_level_files names the same outputs without writing them, so the two lists must
 * change together.
 */
#include "make_demo_level/dark_level.h"

#include "make_demo_level/canvas.h"
#include "make_demo_level/demo_level.h"
#include "make_demo_level/demo_sounds.h"
#include "make_demo_level/marking_places.h"
#include "make_demo_level/scene_pictures.h"

#include "common/plates.h"
#include "logic/marking/LevelMarkingData.h"
#include "zorva/io/files/safe_files.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <list>
#include <optional>
#include <ostream>
#include <sstream>

namespace demo_level {

namespace {

namespace fs = std::filesystem;

// These paths are relative to the data folder that write_dark_level is given.
const std::string k_dark_levels = "logic/levels/";
const std::string k_lamp_picture = "Gui/Objects/lamp.png";
const std::string k_darkening_picture = "Gui/Lightings/demo01_dark.png";
const std::string k_lamp_light_picture = "Gui/Lightings/lamp_light.png";
const std::string k_torch_picture = "Gui/images/LightSource.png";
const std::string k_software_darkening_picture = "Gui/images/darkening_software.png";
const std::string k_ambient = "sound/game/amb/";
const char k_dark_declaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The lamp's picture: a green shade over a brass stem on a round foot.
constexpr int k_lamp_width = 64, k_lamp_height = 96;

std::string dark_file_(const char* suffix) {
    return k_dark_levels + k_dark_level_name + suffix;
}

std::string demo_file_(const char* suffix) {
    return k_dark_levels + k_level_name + suffix;
}

std::unique_ptr<ImageLib::Image> lamp_picture_() {
    constexpr Rgb shade_green{40, 120, 70}, brass{190, 150, 60}, bulb{255, 240, 190};
    return render(k_lamp_width, k_lamp_height, 3, [=](double x, double y) -> Paint {
        // The first shape that holds the point wins, so the order is front to back: the foot hides
        // the lower end of the stem, and the bulb shows in front of the shade.
        if (in_ellipse(x, y, 32, 90, 22, 5))
            return shade(brass, 0.8);
        if (near_segment(x, y, 32, 24, 32, 88, 5))
            return brass;
        if (in_circle(x, y, k_lamp_fire_x, k_lamp_fire_y + 2, 6))
            return bulb;
        // The shade: a trapezium from 12 wide at its top to 52 at its rim.
        if (y >= 2 && y <= 22) {
            // Half the width grows by one for each pixel down: at y = 12 it is 16, and the shading
            // factor there is exactly 1.0, rising from 0.8 at the top to 1.2 at the rim.
            const double half = 6 + (y - 2);
            if (std::abs(x - 32) <= half)
                return shade(shade_green, 0.8 + 0.4 * (y - 2) / 20);
        }
        return std::nullopt;
    });
}

// An opaque picture of one colour a pixel, from the distance to its middle over its radius.
template <class Colour>
std::unique_ptr<ImageLib::Image> radial_(int side, const Colour& colour) {
    auto image = ImageLib::Image::create(side, side);
    if (!image)
        return image;
    const double r = side / 2.0;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            // Measured from the pixel's middle. In the corners the value passes 1 (about 1.41),
            // and the clamp below brings it back, because light_ raises 1 - d to a broken power
            // and a negative base would give no number.
            const double d = std::hypot(i + 0.5 - r, j + 0.5 - r) / r;
            image->m_bits[static_cast<std::size_t>(j) * side + i] = colour(std::min(d, 1.0));
        }
    return image;
}

// Light pictures are added onto the darkening: bright in the middle, black at the rim.
std::uint32_t light_(double d, const Rgb& colour) {
    // The light falls off faster than a straight line: at d = 0.75 the factor is 0.25 to the power
    // 1.5, or 0.125, so a channel of 255 comes down to 32. Alpha stays at 255, as black adds
    // nothing.
    const double f = std::pow(1.0 - d, 1.5);
    return tool_plates::argb({static_cast<int>(std::lround(colour.r * f)),
                              static_cast<int>(std::lround(colour.g * f)),
                              static_cast<int>(std::lround(colour.b * f))},
                             255);
}

// A picture that could not be created is passed on as null, as in radial_. The count is widened
// before the multiplication so that it is not worked out in int.
std::unique_ptr<ImageLib::Image> filled_(int width, int height, std::uint32_t pixel) {
    auto image = ImageLib::Image::create(width, height);
    if (image)
        std::fill_n(image->m_bits.get(), static_cast<std::size_t>(width) * height, pixel);
    return image;
}

// demo01's description with the darkening named in it; the night opens with no dialog.
std::string dark_description_(const std::string& demo_description) {
    // Must match the demo description's opening tag character for character, including the line
    // break at its end.
    const std::string dialog_tag = std::string("<level prize=\"100\" start_dialog_id=\"") +
                                   demo_level::k_start_dialog_id + "\">\n";
    const std::string level_tag = "<level prize=\"100\">\n";
    const std::size_t at = demo_description.find(dialog_tag);
    // Without the tag the description comes back unchanged, so the level would name no darkening
    // and no error would be reported.
    if (at == std::string::npos)
        return demo_description;
    std::string text = demo_description;
    // The new tag drops the dialog and leaves the element open, with the darkening as its first
    // child; the demo's own children and closing tag follow as they were.
    text.replace(at, dialog_tag.size(),
                 level_tag + "    <darkening file_name=\"" + k_dark_level_name + "\"/>\n");
    // This and the title below change wording only, and each is skipped if its phrase is absent.
    const std::string opened = ", opened by the keeper's dialog";
    if (const std::size_t opened_at = text.find(opened); opened_at != std::string::npos)
        text.erase(opened_at, opened.size());
    const std::string title = "a study at dusk";
    const std::size_t title_at = text.find(title);
    if (title_at != std::string::npos)
        text.replace(title_at, title.size(), "the study at night, lit by a desk lamp");
    return text;
}

// Gives the form the XML attributes use, for example "32; 24".
std::string point_text_(int x, int y) {
    return std::to_string(x) + "; " + std::to_string(y);
}

std::string dark_objects_() {
    // Two names tie the files together: "lamp" is also the object named in dark_places_ and looked
    // for in write_dark_marking_, and "lamp_light" is the id that dark_light_sources_ defines.
    return std::string(k_dark_declaration) +
           "<!-- The night's own object: the desk lamp, a light source. -->\n<root>\n  <obj0>\n"
           "    <name value=\"lamp\"/>\n"
           "    <presentation id=\"lamp\" file_name=\"lamp.png\" takeable=\"false\" "
           "junction_point=\"" +
           point_text_(k_lamp_junction_x, k_lamp_junction_y) +
           "\">\n      <light_source presentation_id=\"lamp_light\" fire_point=\"" +
           point_text_(k_lamp_fire_x, k_lamp_fire_y) + "\"/>\n    </presentation>\n  </obj0>\n" +
           "</root>\n";
}

// The light is centred on the fire point.
std::string dark_light_sources_() {
    // Here "lamp_light" is both the id and the picture's name, so it has to agree with
    // k_lamp_light_picture as well.
    return std::string(k_dark_declaration) +
           "<!-- The lamp's light: one animation, its picture below gui/lightings. -->\n<root>\n"
           "  <obj0 id=\"lamp_light\" lighting_image_default=\"lamp_light\" "
           "lighting_default_center_pos=\"" +
           point_text_(k_lamp_fire_x, k_lamp_fire_y) +
           "\">\n    <light_source_animation_0 file_name=\"lamp_light\" junction_point=\"" +
           point_text_(k_lamp_fire_x, k_lamp_fire_y) + "\"/>\n  </obj0>\n</root>\n";
}

// demo01's places and the lamp, everpresent, above them.
std::string dark_places_(const std::string& demo_places) {
    // The addition is glued straight on, so the demo's text must end with a line break. The lamp's
    // first field is the number of scene objects, one past the last when they are numbered from 0.
    return demo_places + "# The lamp, lit from the start.\n" +
           std::to_string(scene_objects().size()) + " lamp " + std::to_string(k_lamp_x) + " " +
           std::to_string(k_lamp_y) + " 0 0 1\n";
}

// The marking of the places with the lamp switched on, which the places list cannot say.
bool write_dark_marking_(const std::string& places, const fs::path& output, std::ostream& errors) {
    std::istringstream text(places);
    // Parses the same text that goes into the .places file, so both describe the same places. If
    // it cannot be read, nothing is saved.
    std::optional<std::list<zorva::game::logic::Place>> read = read_places(text, errors);
    if (!read)
        return false;
    std::int32_t next_id = 0;
    for (zorva::game::logic::Place& place : *read) {
        // Ends up one past the highest id in use: ids 0, 4 and 2 give 5, and an empty list gives
        // 0. New places can then be numbered without a clash.
        next_id = std::max(next_id, place.m_id + 1);
        if (place.m_obj_creation_data.obj_name.str() == "lamp")
            place.m_obj_creation_data.lighting_is_on = true;
    }
    zorva::game::logic::LevelMarkingData marking;
    marking.set_places(*read);
    marking.set_next_id(next_id);
    if (zorva::io::save_object_file(output.string().c_str(), [&](zorva::io::OStream& stream) {
            marking.write_user_marking(stream);
        }))
        return true;
    errors << output.string() << ": cannot be written\n";
    return false;
}

// The element form: the hum from the start, the bell every 20 to 40 s after a first 5 to 10 s.
std::string ambient_schedule_() {
    // The sounds are taken by position, the hum first and the bell second; at() throws if there
    // are fewer than two. A third would get its .wav file but no entry in this schedule.
    const std::vector<DemoSound> sounds = demo_ambient_sounds();
    return std::string(k_dark_declaration) +
           "<!-- demo01's ambient sounds: a looped hum and a bell now and then. -->\n<root>\n"
           "  <sounds>\n    <sound fname=\"" +
           sounds.at(0).name + "\" looped=\"true\"/>\n    <sound fname=\"" + sounds.at(1).name +
           "\" looped=\"false\" time_interval=\"20;40\" start_time=\"5;10\"/>\n"
           "  </sounds>\n</root>\n";
}

} // namespace

std::vector<std::string> dark_level_files() {
    std::vector<std::string> files = {k_lamp_picture, k_darkening_picture, k_lamp_light_picture,
                                      k_torch_picture, k_software_darkening_picture};
    // One suffix for each level file that write_dark_level saves; a new file there needs its
    // suffix here.
    for (const char* suffix :
         {".xml", "_objs.xml", "_light_sources.xml", "_shadows.xml", ".places", ".dat"})
        files.push_back(dark_file_(suffix));
    // The schedule carries the demo level's name, not the dark level's.
    files.push_back(k_ambient + k_level_name + ".xml");
    for (const DemoSound& sound : demo_ambient_sounds())
        files.push_back(k_ambient + sound.name + ".wav");
    return files;
}

// Results are gathered with &=, which does not short-circuit, so a failed step does not stop the
// later ones. One run tries every file and returns false if any of them failed.
bool write_dark_level(const fs::path& data_folder, std::ostream& errors) {
    bool ok = tool_plates::write_png(data_folder / k_lamp_picture, lamp_picture_());
    // The 3-D path multiplies the scene by the darkening's colour; the software path lays the
    // black one over it by its alpha.
    ok &= tool_plates::write_png(
        data_folder / k_darkening_picture,
        filled_(k_scene_width, k_scene_height, tool_plates::argb({34, 36, 64}, 255)));
    // An alpha of 200 out of 255 lets about 22 % of the scene show through.
    ok &= tool_plates::write_png(
        data_folder / k_software_darkening_picture,
        filled_(k_scene_width, k_scene_height, tool_plates::argb({0, 0, 12}, 200)));
    // The lamp throws a warm light 360 pixels across; the torch below gets a smaller, nearly white
    // one of 200.
    ok &= tool_plates::write_png(data_folder / k_lamp_light_picture, radial_(360, [](double d) {
                                     return light_(d, {255, 220, 150});
                                 }));
    ok &= tool_plates::write_png(data_folder / k_torch_picture, radial_(200, [](double d) {
                                     return light_(d, {255, 255, 240});
                                 }));
    // The demo's file is read here and the changed text saved under the dark level's name, so the
    // demo's own file is left as it was.
    ok &= write_file_bytes(data_folder / dark_file_(".xml"),
                           dark_description_(read_file_bytes(data_folder / demo_file_(".xml"))),
                           errors);
    ok &= write_file_bytes(data_folder / dark_file_("_objs.xml"), dark_objects_(), errors);
    ok &= write_file_bytes(data_folder / dark_file_("_light_sources.xml"), dark_light_sources_(),
                           errors);
    ok &= write_file_bytes(data_folder / dark_file_("_shadows.xml"),
                           read_file_bytes(data_folder / demo_file_("_shadows.xml")), errors);
    // Kept in a variable because the list and the marking must be made from the same text.
    const std::string places = dark_places_(read_file_bytes(data_folder / demo_file_(".places")));
    ok &= write_file_bytes(data_folder / dark_file_(".places"), places, errors);
    ok &= write_dark_marking_(places, data_folder / dark_file_(".dat"), errors);
    ok &= write_file_bytes(data_folder / (k_ambient + k_level_name + ".xml"), ambient_schedule_(),
                           errors);
    // The file names come from the same list as the schedule's fname values, which keeps the two
    // in agreement.
    for (const DemoSound& sound : demo_ambient_sounds())
        ok &=
            write_file_bytes(data_folder / (k_ambient + sound.name + ".wav"), sound.bytes, errors);
    return ok;
}

} // namespace demo_level
