// The effects' demo tool: the committed data is what the tool writes, on every run; the level
// "demo_fx" places objects its objects file holds, and the rain's, the torch-lit picture's and
// the cyclic strip's presentations and pictures are what their effects read; the blot penalty's
// ink splashes lie where it looks for them, and its eraser is where the desktop reads it.
#include "logic/demo_level/demo_level_fixture.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objdata/strokes/BrushStroke.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "make_demo_level/marking_places.h"
#include "make_fx_demo/fx_demo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using demo_level_test::DemoLevelTest;
using demo_level_test::k_data;

using zorva::BasicStrDup;

// Adds the effect level's objects to those the base fixture has read. They go in through the
// reader, and m_manager finds them because it works over the reader's tables.
class FxDemoDataTest : public DemoLevelTest {
protected:
    // The base goes first: it sets the objects folder, reads the common objects and creates
    // m_manager. The level's file is then loaded on top of them.
    void SetUp() override {
        DemoLevelTest::SetUp();
        zorva::game::logic::LevelDataFiles files;
        files.objs_data_file = demo_level_test::k_levels + "/demo_fx_objs.xml";
        m_objs_reader.try_load_level_objs(files);
    }
    // The tests assert that the result is not null before they read it, so an unknown name fails
    // there and does not crash.
    std::shared_ptr<zorva::game::logic::PresentationData> shown(const char* id) const {
        return m_manager->presentation_data(BasicStrDup(id));
    }
};

TEST_F(FxDemoDataTest, TheCommittedDataIsWhatTheToolWritesOnEveryRun) {
    // Lives outside the loop so that the second run is compared with what the first one left in
    // it. Inside, it would be empty each time and the two runs would never meet.
    std::map<std::string, std::string> first;
    for (const char* run : {"first", "second"}) {
        SCOPED_TRACE(run);
        // Each run has a folder of its own, so files left by the first run cannot stand in for
        // ones the second failed to write.
        const fs::path folder = fs::path(m_sandbox->temp_folder()) / run;
        std::ostringstream errors;
        const fx_demo::FxDemoResult result = fx_demo::write_fx_demo(folder, errors);
        ASSERT_TRUE(result.ok) << errors.str();
        EXPECT_EQ(errors.str(), "");
        // The byte comparison below goes only over the files the tool reports, so a file dropped
        // from the report would go unnoticed. These four names must therefore be in it.
        for (const char* file : {"logic/levels/demo_fx.xml", "logic/levels/demo_fx_objs.xml",
                                 "logic/levels/demo_fx.dat", "fx/skin.xml"})
            EXPECT_NE(std::find(result.files.begin(), result.files.end(), file), result.files.end())
                << file;
        demo_level_test::expect_written_as_committed(*m_sandbox, folder, result.files, first);
    }
}

TEST_F(FxDemoDataTest, EachPlaceOfTheLevelShowsAnObjectOfItsObjectsFile) {
    std::istringstream text(m_sandbox->read_file(demo_level_test::k_levels + "/demo_fx.places"));
    std::ostringstream errors;
    const auto places = demo_level::read_places(text, errors);
    ASSERT_TRUE(places) << errors.str();
    std::set<std::string> names;
    for (const zorva::game::logic::Place& place : *places) {
        const BasicStrDup& name = place.m_obj_creation_data.obj_name;
        // insert() gives false in second when the name is already in the set, which is how a
        // second place for the same object is found.
        EXPECT_TRUE(names.insert(name.str()).second) << name.str() << " placed twice";
        const auto obj = m_manager->obj_data(name);
        ASSERT_NE(obj, nullptr) << name.str();
        // Guards states[0] just below. Only the presentation of the first state is looked up, so
        // later states are not covered here.
        ASSERT_FALSE(obj->states.empty()) << name.str();
        EXPECT_NE(m_manager->presentation_data(obj->states[0].presentation_name), nullptr)
            << name.str();
    }
    // The loop above would also pass on a short or empty list of places; this makes sure that the
    // three effects are really among them.
    for (const char* name : {"fx_rain", "fx_torch_room", "fx_clouds"})
        EXPECT_TRUE(names.count(name)) << name;
}

TEST_F(FxDemoDataTest, TheRainTheTorchLitRoomAndTheCloudsReadAsTheirKinds) {
    namespace logic = zorva::game::logic;
    const auto rain = shown("fx_rain");
    ASSERT_TRUE(rain);
    EXPECT_EQ(rain->out_type, logic::OutType::rain);
    const logic::presentation_data::RainData& data = rain->rain_data;
    // Counted from data/Gui/Objects, the two steps up lead to data/fx, where the picture test
    // below reads rain_drop.png and rain_splash.png. Moving the pictures means changing both.
    EXPECT_EQ(data.drop_image_path, "../../fx/rain_drop");
    EXPECT_EQ(data.drop_landing_image_path, "../../fx/rain_splash");
    EXPECT_GT(data.num_per_sec, 0.0f);
    EXPECT_GT(data.speed_interval.x, 0.0f);
    EXPECT_GT(data.angle_interval.x, 0.01f);
    EXPECT_LT(data.angle_interval.y, 3.13f);
    EXPECT_EQ(data.raining_time_interval, (zorva::math::Vector2<float>(0, 0)));
    EXPECT_EQ(data.darkening_animation_data.size(), 3u);

    const auto room = shown("fx_torch_room");
    ASSERT_TRUE(room);
    EXPECT_EQ(room->out_type, logic::OutType::usual);
    EXPECT_EQ(room->out_mask_type, logic::OutMaskType::by_torch);

    const auto clouds = shown("fx_clouds");
    ASSERT_TRUE(clouds);
    EXPECT_EQ(clouds->out_type, logic::OutType::cyclic);
    EXPECT_EQ(clouds->cyclic_out_data.cycle_time, 4.0f);
    // The output is as high as the cloud_strip picture, 96, but narrower: 320 of its 512 pixels in
    // width.
    EXPECT_EQ(clouds->cyclic_out_data.output_size, (zorva::math::Vector2<int>(320, 96)));
}

TEST_F(FxDemoDataTest, ThePicturesHaveTheirSizesAndTheMaskItsFourAlphas) {
    const struct {
        const char* file;
        int width, height;
    } pictures[] = {
        {"rain_mask", 1024, 768},  {"rain_drop", 3, 14},   {"rain_splash", 64, 8},
        {"torch_light", 160, 160}, {"torch_room", 96, 64}, {"cloud_strip", 512, 96},
    };
    for (const auto& row : pictures) {
        SCOPED_TRACE(row.file);
        const auto picture = ImageLib::read_png(k_data + "/fx/" + row.file + ".png");
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->m_width, row.width);
        EXPECT_EQ(picture->m_height, row.height);
    }
    const auto mask = ImageLib::read_png(k_data + "/fx/rain_mask.png");
    ASSERT_TRUE(mask);
    std::map<std::uint32_t, int> alphas;
    // A pixel is one 32-bit value with alpha in its top byte, so the shift by 24 leaves alpha
    // alone, from 0 to 255.
    for (std::int64_t i = 0; i < mask->pixel_count(); ++i)
        ++alphas[mask->m_bits[static_cast<std::size_t>(i)] >> 24];
    // The set is collected before alphas[100] and alphas[200] are read below, since operator[] on
    // a map adds a missing key. It must match exactly: one smoothed edge pixel with an alpha of
    // 150 would fail it.
    std::set<std::uint32_t> seen;
    for (const auto& [alpha, count] : alphas)
        seen.insert(alpha);
    EXPECT_EQ(seen, (std::set<std::uint32_t>{0, 100, 200, 255}));
    // The cast keeps this from being an integer division. With 1000 pixels of alpha 200, 1050 of
    // alpha 100 give 1.05 and pass, while 1150 give 1.15 and fail.
    EXPECT_NEAR(static_cast<double>(alphas[100]) / alphas[200], 1.0, 0.1)
        << "roofs of about one size";
}

TEST_F(FxDemoDataTest, TheBrushStrokesReadBackAsASwipeOfOneSecondAndASpiral) {
    struct Case {
        const char* file;
        int width, height;
        float length;
    };
    for (const Case& c : {Case{"fx/brush/brush_data.dat", 108, 140, 1.0f},
                          Case{"fx/push_brush/brush_data.dat", 800, 600, 1.2f}}) {
        SCOPED_TRACE(c.file);
        zorva::game::logic::BrushStroke stroke;
        ASSERT_TRUE(zorva::game::logic::load_brush_stroke(k_data + "/" + c.file, stroke));
        EXPECT_EQ(stroke.size, (zorva::math::Dimensions2<int>(c.width, c.height)));
        EXPECT_GT(stroke.brush.size, 0.0f);
        // With no angle or alpha keys, the time range read below comes from the positions alone.
        // At least two of them are needed for a stroke that lasts from 0 to its length.
        EXPECT_TRUE(stroke.keys.angles.empty() && stroke.keys.alphas.empty());
        ASSERT_GE(stroke.keys.positions.size(), 2u);
        const auto [first, last] = stroke.keys.time_range();
        EXPECT_FLOAT_EQ(first, 0.0f);
        EXPECT_NEAR(last, c.length, 1e-5f);
    }
}

TEST_F(FxDemoDataTest, TheBlotsAreInkSplashesWithSoftEdgesNumberedFromZeroAndAnEraser) {
    // The penalty looks its pictures up by number from 0 and stops at the first missing one.
    const std::string folder = k_data + "/Gui/Game/Fouls/FoulBlot/blot_";
    for (const char* n : {"0", "1"}) {
        SCOPED_TRACE(n);
        const auto blot = ImageLib::read_png(folder + n + ".png");
        ASSERT_TRUE(blot);
        std::int64_t opaque = 0, soft = 0;
        for (std::int64_t i = 0; i < blot->pixel_count(); ++i) {
            const std::uint32_t alpha = blot->m_bits[static_cast<std::size_t>(i)] >> 24;
            opaque += alpha == 255;
            soft += alpha > 0 && alpha < 255;
        }
        // The shares are integer divisions. In a picture of 10000 pixels more than 2000 must be
        // opaque, and with 2500 opaque ones more than 125 must be partly transparent. The first
        // pixel, a corner, must be fully clear.
        EXPECT_GT(opaque, blot->pixel_count() / 5) << "a body of ink";
        EXPECT_GT(soft, opaque / 20) << "edges that fade out";
        EXPECT_EQ(blot->m_bits[0] >> 24, 0u) << "clear round the splash";
    }
    // The search by number ends here, so blots 0 and 1 are the whole set. A third picture needs
    // its number in the loop above and this line moved on to 3.
    EXPECT_FALSE(fs::exists(folder + "2.png"));
    zorva::lumo::XmlAttributesReader skin;
    ASSERT_TRUE(skin.load(k_data + "/" + fx_demo::k_fx_skin_file));
    // Without a size the eraser would be the default one.
    EXPECT_GT(skin.get<float>("game/fouls/FoulBlot/BrushParams/@size", 0.0f), 0.0f);
    // The fallback of -1 lies outside the accepted range, above 0 and up to 1, so a missing
    // attribute fails the test and is not taken for a valid share.
    const float need = skin.get<float>("game/fouls/FoulBlot/@erased_part_need", -1.0f);
    EXPECT_GT(need, 0.0f);
    EXPECT_LE(need, 1.0f);
}

} // namespace
