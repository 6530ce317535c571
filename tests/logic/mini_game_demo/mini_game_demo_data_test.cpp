// The mini-games' demo tool: the committed data is what the tool writes, on every run; laid into
// a copy of the data, its nodes give the host screen's buttons their faces and places over the
// language skin's own, and every face they name is a picture of the data.
#include "logic/demo_level/demo_level_fixture.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "make_mini_game_demo/mini_game_demo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using demo_level_test::k_data;

class MiniGameDemoDataTest : public logic_test::LogicTest {
protected:
    // The language skin, properties and manifest of data/ in the sandbox, the node files laid in.
    fs::path laid_in_copy() const {
        const fs::path copy = fs::path(m_sandbox->temp_folder()) / "laid_in";
        for (const char* file :
             {"skin_en.xml", "common_skin.xml", "properties_en.xml", "resources.xml",
              mini_game_demo::k_skin_file, mini_game_demo::k_common_skin_file,
              mini_game_demo::k_properties_file, mini_game_demo::k_resources_file}) {
            fs::create_directories((copy / file).parent_path());
            fs::copy_file(k_data + "/" + file, copy / file);
        }
        return copy;
    }
};

TEST_F(MiniGameDemoDataTest, TheCommittedDataIsWhatTheToolWritesOnEveryRun) {
    std::map<std::string, std::string> first;
    for (const char* run : {"first", "second"}) {
        SCOPED_TRACE(run);
        const fs::path folder = fs::path(m_sandbox->temp_folder()) / run;
        std::ostringstream errors;
        const mini_game_demo::MiniGameDemoResult result =
            mini_game_demo::write_mini_game_demo(folder, errors);
        ASSERT_TRUE(result.ok) << errors.str();
        EXPECT_EQ(errors.str(), "");
        for (const char* file :
             {"Gui/MiniGames/screen_frame.png", "Gui/MiniGames/progress.png",
              "Gui/MiniGames/progress_patch.png", "sound/game/mini_game_complete.wav",
              "Gui/MiniGames/Pipe/bend_3.png", "Gui/MiniGames/Pipe/sink_activation.png",
              "Gui/MiniGames/Pipe/background.png", "sound/game/pipe/rotation.wav",
              "Gui/MiniGames/Carving1/original.png", "Gui/MiniGames/Carving1/skip_progress.a3d",
              "Gui/MiniGames/Carving1/Instrument_1/mark_shadow.png", mini_game_demo::k_skin_file,
              mini_game_demo::k_common_skin_file,
              mini_game_demo::k_properties_file, mini_game_demo::k_resources_file,
              mini_game_demo::k_descriptions_file})
            EXPECT_NE(std::find(result.files.begin(), result.files.end(), file), result.files.end())
                << file;
        demo_level_test::expect_written_as_committed(*m_sandbox, folder, result.files, first);
    }
}

TEST_F(MiniGameDemoDataTest, TheFrameCoversTheScreenWithItsMiddleClear) {
    const auto frame = ImageLib::read_png(k_data + "/Gui/MiniGames/screen_frame.png");
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->m_width, 1024);
    ASSERT_EQ(frame->m_height, 768);
    const auto alpha = [&](int x, int y) {
        return frame->m_bits[static_cast<std::size_t>(y * frame->m_width + x)] >> 24;
    };
    // The four bands, the buttons' panel at the bottom, and the middle the game shows through.
    const struct {
        int x, y;
        std::uint32_t alpha;
    } points[] = {{4, 384, 255},   {1019, 384, 255}, {512, 4, 255},
                  {512, 740, 255}, {512, 384, 0},    {40, 600, 0}};
    for (const auto& point : points)
        EXPECT_EQ(alpha(point.x, point.y), point.alpha) << point.x << ", " << point.y;
}

TEST_F(MiniGameDemoDataTest, LaidInTheNodesGiveTheButtonsTheirFacesAndPlaces) {
    const fs::path copy = laid_in_copy();
    std::string errors;
    ASSERT_TRUE(mini_game_demo::lay_in_mini_game_nodes(copy, errors)) << errors;
    zorva::lumo::XmlAttributesReader skin, properties;
    ASSERT_TRUE(skin.load((copy / "skin_en.xml").string()));
    ASSERT_TRUE(properties.load((copy / "properties_en.xml").string()));
    ASSERT_FALSE(skin.damaged() || properties.damaged());
    // The properties' first node of a path is the one read: the mini-games' screen comes first,
    // its own after it.
    const std::string properties_text = m_sandbox->read_file((copy / "properties_en.xml").string());
    const std::size_t first = properties_text.find("<MiniGameScreen");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(properties_text.find("<close position=\"884; 712\"/>", first), std::string::npos);
    EXPECT_LT(properties_text.find("<close position=\"884; 712\"/>", first),
              properties_text.find("<MiniGameScreen", first + 1));
    // The skin's own nodes stay: the close button keeps its caption, the default template.
    EXPECT_EQ(skin.value_or_empty("MiniGameScreen/close/@text_path"), "close");
    EXPECT_TRUE(skin.exist("buttons/default/normal/@color"));
    // The entries of the manifest's group loaded at the start, resource id → path.
    const std::string manifest = m_sandbox->read_file((copy / "resources.xml").string());
    const std::size_t init = manifest.find("<Resources id=\"Init\">");
    ASSERT_NE(init, std::string::npos);
    const std::string group = manifest.substr(init, manifest.find("</Resources>", init) - init);
    std::map<std::string, std::string> faces;
    const std::regex entry("<(Image|Font) path=\"([^\"]+)\" id=\"([^\"]+)\"/>");
    for (auto it = std::sregex_iterator(group.begin(), group.end(), entry);
         it != std::sregex_iterator(); ++it)
        faces[(*it)[3]] = (*it)[2];
    // The host's own screen, and the pipe boards' screen over their ground.
    EXPECT_EQ(skin.value_or_empty("Pipe/@background"), "data/Gui/MiniGames/Pipe/background");
    EXPECT_TRUE(ImageLib::read_png(k_data + "/Gui/MiniGames/Pipe/background.png"));
    EXPECT_FALSE(skin.exist("MiniGameScreen/@background"));
    for (const std::string node :
         {"MiniGameScreen/close", "MiniGameScreen/test_button", "MiniGameScreen/help_button",
          "MiniGameScreen/mini_game_skip/button", "Pipe/close", "Pipe/test_button",
          "Pipe/help_button", "Pipe/mini_game_skip/button", "Carving/close",
          "Carving/mini_game_skip/button"}) {
        SCOPED_TRACE(node);
        const std::string& path = node;
        const std::string type = skin.value_or_empty(path + "/@type");
        ASSERT_EQ(type.rfind("mini_game_", 0), 0u) << type;
        EXPECT_TRUE(properties.exist(path + "/@position"));
        for (const char* state : {"normal", "active", "selected", "disabled"}) {
            const std::string id = "menu/buttons/" + type + "/" + state;
            ASSERT_TRUE(faces.count(id)) << id;
            // The manifest's paths are below the program folder, whose data/ this is.
            const std::string file = faces[id].substr(std::string("data/").size());
            const auto face = ImageLib::read_png(k_data + "/" + file);
            ASSERT_TRUE(face) << file;
            EXPECT_GT(face->m_width, 0);
        }
        EXPECT_TRUE(faces.count("menu/buttons/" + type + "/font"));
    }
}

TEST_F(MiniGameDemoDataTest, AFileWithoutAPlaceForTheNodesIsRefusedAndNothingIsLaidIn) {
    const fs::path copy = laid_in_copy();
    m_sandbox->write_file((copy / "properties_en.xml").string(), "<?xml version=\"1.0\"?>\n");
    std::string errors;
    EXPECT_FALSE(mini_game_demo::lay_in_mini_game_nodes(copy, errors));
    EXPECT_NE(errors.find("properties_en.xml"), std::string::npos) << errors;
    // Nothing laid in: the skin, found fit before the properties were looked at, is as it was.
    EXPECT_EQ(m_sandbox->read_file((copy / "skin_en.xml").string()),
              m_sandbox->read_file(k_data + "/skin_en.xml"));
}

} // namespace
