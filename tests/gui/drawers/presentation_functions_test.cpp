// The presentation and object-view functions: the current drawer's screen corner and snapshot,
// the clock queries, a presentation's picture path and image parameters (from the committed
// frame-animated picture; the defaults for what has none), and the cached object-data document:
// loaded once per path, dropped by a path that fails, and one step per lookup under two threads.
#include "gui/drawers/image_drawer_fixture.h"

#include "Core/objdata/ObjsDataReader.h"
#include "framework/graphics/drawing/Graphics.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Box = zorva::math::Box2<float>;
using Point = zorva::math::Point2<float>;
using zorva::BasicStrDup;

// LUMO_FIXTURES_DIR is a macro set by the build, so the pictures and documents are found whatever
// the working directory is.
const std::filesystem::path k_fixtures = std::filesystem::path(LUMO_FIXTURES_DIR) / "gui/drawers";

// A box of the size given; draws one opaque pixel at its corner.
class BoxDrawer : public gui::PresentationDrawer {
public:
    explicit BoxDrawer(Box at_origin) : m_box(at_origin) {}
    void draw(Lumo::Graphics& g, const Point& position) override {
        g.set_color(Lumo::Color(255, 255, 255, 255));
        // The casts cut towards zero, so the pixel falls exactly on the corner only when position
        // plus box corner is whole. For the box starting at (-2, -3), a position of (2, 3) puts it
        // at (0, 0).
        g.fill_rect(static_cast<std::int32_t>(position.x + m_box.left),
                    static_cast<std::int32_t>(position.y + m_box.top), 1, 1);
    }
    Box box(const Point& position) const override {
        return {position.x + m_box.left, position.y + m_box.top, position.x + m_box.right,
                position.y + m_box.bottom};
    }
    unsigned pixel_alpha(const Point&) const override { return 0; }
    Point presentation_point(const Point& point) const override { return point; }

private:
    Box m_box;
};

class PresentationFunctionsTest : public gui_test::ImageDrawerTest {
protected:
    // The committed lamp picture and its frames under the objects images folder.
    void put_lamp() const {
        const std::filesystem::path folder = program() / "data/Gui/Objects";
        // The folder must exist before the copies, and overwrite_existing lets the files be put
        // again without copy_file reporting an error.
        std::filesystem::create_directories(folder);
        for (const char* name : {"lamp.png", "lamp_anim.dat"})
            std::filesystem::copy_file(k_fixtures / name, folder / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    // Writes the fixture document under the given file name with its object renamed, and returns
    // the full path for the lookups. Calling it again with the same name rewrites the file, which
    // is how a changed document on disk is staged.
    std::string put_document(const std::string& name, const std::string& obj_name) const {
        std::ifstream in(k_fixtures / "lamp_objs.xml", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string from = "<name value=\"lamp\"/>";
        // Only the first match is replaced. The fixture must contain this exact text: find would
        // otherwise give npos, and replace throws std::out_of_range for a position past the end.
        text.replace(text.find(from), from.size(), "<name value=\"" + obj_name + "\"/>");
        const std::filesystem::path file = program() / "data/logic/levels" / name;
        m_sandbox->write_file(file.string(), text);
        return file.string();
    }
};

TEST_F(PresentationFunctionsTest, TheCurrentDrawersCornerAndSnapshot) {
    gui::GameDesktop& level = pushed_level("0;0");
    gui::ObjDrawer drawer(level);
    // Before the first update there is no current drawer, and the queries must answer with a zero
    // point, null and an empty picture instead of reaching through it.
    EXPECT_EQ(gui::current_drawer_position(drawer), Point(0, 0)) << "not updated yet";
    EXPECT_EQ(gui::current_drawer(drawer), nullptr);
    EXPECT_FALSE(gui::current_drawer_image(drawer));
    drawer.update(BasicStrDup("ring"), {300, 300}, {}, {}, 0.0f, nullptr);
    ASSERT_TRUE(gui::current_drawer(drawer));
    // The position is the picture's corner, not the point passed in: 300 less a junction of 20 on
    // each axis gives 280.
    EXPECT_EQ(gui::current_drawer_position(drawer), Point(280, 280)) << "less the junction";
    const auto picture = gui::current_drawer_image(drawer);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_width(), 40);
    EXPECT_FALSE(gui::compound_presentation_image(drawer)) << "a picture, not a compound";
    EXPECT_EQ(gui::compound_drawer_position(drawer), Point(0, 0));

    // Negative corners and fractional edges on purpose: the width is 8.4 + 2 = 10.4 and the height
    // 7.6 + 3 = 10.6, so one rounds down and the other up.
    BoxDrawer odd({-2.0f, -3.0f, 8.4f, 7.6f});
    const auto snapshot = gui::drawer_snapshot(odd);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->get_width(), 10) << "10.4 rounded";
    EXPECT_EQ(snapshot->get_height(), 11) << "10.6 rounded";
    // The top byte is the alpha. BoxDrawer paints a single pixel at its corner, so an opaque first
    // pixel shows that the snapshot was shifted by the box's negative corner.
    EXPECT_EQ(snapshot->GetBits()[0] >> 24, 255u) << "the box's corner at (0, 0)";
}

TEST_F(PresentationFunctionsTest, TheAnimatedFixturesFramesGiveItsImageParametersAndClock) {
    put_lamp();
    logic::ObjsDataManager manager;
    // Registers a presentation in the manager under its id, as the lookups by id need. They all
    // share the lamp picture and junction, so different answers below come from the type alone.
    const auto add = [&](const std::string& id, logic::OutType type) {
        auto data = presentation(id);
        data->file_name = "lamp";
        data->junction_point = {12, 12};
        data->out_type = type;
        data->play_time = 0.3f;
        manager.data()->presentations[data->id] = data;
        return data;
    };
    const auto lamp = add("lamp_on", logic::OutType::usual);
    for (const auto type :
         {logic::OutType::cyclic, logic::OutType::rain, logic::OutType::animation_3d})
        add("lamp_" + std::to_string(static_cast<int>(type)), type);

    const logic::ObjDrawingImageParams defaults;
    // The junction (12, 12) over the 24 by 24 canvas gives the two fractions: 12 / 24 = 0.5.
    EXPECT_EQ(gui::drawing_image_params_of(manager, BasicStrDup("lamp_on")),
              (logic::ObjDrawingImageParams{24, 24, 0.5f, 0.5f}))
        << "the frames' canvas";
    EXPECT_EQ(gui::drawing_image_params_of(manager, BasicStrDup("unknown")), defaults);
    // The same picture lies behind these ids, but for these out types it is not used to work out
    // parameters, so the defaults come back.
    for (const auto type :
         {logic::OutType::cyclic, logic::OutType::rain, logic::OutType::animation_3d})
        EXPECT_EQ(gui::drawing_image_params_of(
                      manager, BasicStrDup("lamp_" + std::to_string(static_cast<int>(type)))),
                  defaults)
            << static_cast<int>(type);
    EXPECT_EQ(gui::presentation_image_path(*lamp), "data\\Gui\\Objects/lamp");

    // Drawn from the language skin's pictures: each frame at its offset in the canvas.
    const auto shown = std::dynamic_pointer_cast<gui::PresentationDrawerImage>(
        gui::make_presentation_drawer(m_game, lamp, {}, {}, nullptr, true));
    ASSERT_TRUE(shown && shown->has_animation());
    shown->start();
    // The junction is taken off and the frame's offset added: 100 - 12 + 4 = 92, and 92 + 16 = 108
    // on both axes.
    EXPECT_EQ(shown->box({100, 100}), Box(92, 92, 108, 108)) << "frame 0: 16 by 16 at (4, 4)";
    EXPECT_FLOAT_EQ(gui::drawer_play_time(*shown), 0.3f);
    EXPECT_FALSE(gui::drawer_animation_finished(*shown));
    // Half of the 0.3 second play time, which brings the second frame: its left edge is 100 - 12 +
    // 6 = 94 and its right 94 + 12 = 106.
    shown->update(m_game, 0.15f, nullptr);
    EXPECT_FLOAT_EQ(gui::drawer_time(*shown), 0.15f);
    EXPECT_EQ(shown->box({100, 100}), Box(94, 92, 106, 108)) << "frame 1: 12 by 16 at (6, 4)";
    // The clock passes 0.3 seconds by far, so the animation counts as finished instead of starting
    // over.
    shown->update(m_game, 1.0f, nullptr);
    EXPECT_TRUE(gui::drawer_animation_finished(*shown));
    // A drawer of a kind without an animation reports neither a finished one nor a play time, so
    // code waiting for the end cannot rely on finished turning true for it.
    BoxDrawer other({0, 0, 1, 1});
    EXPECT_FALSE(gui::drawer_animation_finished(other));
    EXPECT_EQ(gui::drawer_play_time(other), 0.0f);
}

TEST_F(PresentationFunctionsTest, TheDocumentIsLoadedOncePerPathAndAFailedPathDropsIt) {
    const std::string path = put_document("doc_once.xml", "lamp");
    zorva::game::core::ObjsDataReader reader;
    EXPECT_EQ(gui::read_obj_data_from_document(reader, path, "level/dyn_obj0"), "lamp");
    EXPECT_EQ(
        gui::read_presentation_from_document(reader, "lamp", path, "level/extra0/presentation"),
        "lamp_on");
    EXPECT_TRUE(reader.objs_data_manager().presentation_exists(BasicStrDup("lamp_on")));

    // The file on disk changes while the path stays the same, so the old answer "lamp" proves that
    // the held document was used.
    put_document("doc_once.xml", "lantern");
    EXPECT_EQ(gui::read_obj_data_from_document(reader, path, "level/dyn_obj0"), "lamp")
        << "the held document, not loaded again";
    const std::string missing = (program() / "data/logic/levels/doc_missing.xml").string();
    // The failing lookup must come between the two lookups of the good path: it gives an empty
    // string and throws out the held document, which forces the next lookup to read the file again
    // and find "lantern".
    EXPECT_EQ(gui::read_obj_data_from_document(reader, missing, "level/dyn_obj0"), "");
    EXPECT_EQ(gui::read_presentation_from_document(reader, "lamp", missing, "level/extra0"), "");
    EXPECT_EQ(gui::read_obj_data_from_document(reader, path, "level/dyn_obj0"), "lantern")
        << "loaded again after the failure";
}

TEST_F(PresentationFunctionsTest, TwoThreadsLookingUpTwoDocumentsEachGetTheirOwnAnswers) {
    const std::string lamp = put_document("doc_lamp.xml", "lamp");
    const std::string lantern = put_document("doc_lantern.xml", "lantern");
    int wrong[2] = {0, 0};
    // Each thread has its own reader, so what the two share is the held document. With two paths
    // in turn they keep displacing each other's document, and a lookup that loaded and read in
    // separate steps could answer from the other file. Each mismatch adds 1, the bool converted to
    // int.
    const auto look_up = [](const std::string& path, const std::string& expected,
                            int& wrong_count) {
        zorva::game::core::ObjsDataReader reader;
        for (int i = 0; i < 40; ++i)
            wrong_count +=
                gui::read_obj_data_from_document(reader, path, "level/dyn_obj0") != expected;
    };
    // std::thread copies its arguments, so the counter needs std::ref to reach the array. The
    // strings and counters outlive the threads because both are joined before the function ends,
    // and each thread writes its own counter, so no lock is needed.
    std::thread first(look_up, std::cref(lamp), "lamp", std::ref(wrong[0]));
    std::thread second(look_up, std::cref(lantern), "lantern", std::ref(wrong[1]));
    first.join();
    second.join();
    EXPECT_EQ(wrong[0], 0);
    EXPECT_EQ(wrong[1], 0);
}

} // namespace
