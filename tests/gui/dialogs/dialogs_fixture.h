// The dialogs description's and the localisation dump's world: the files of
// tests/fixtures/gui/dialogs in the levels folder below the sandbox's current folder, the
// language skin over their texts, and 4 × 4 pictures of the orchard level's objects.
#pragma once

#include "lumo/gui/skin_fixture.h"
#include "zorva/log_capture.h"

#include "Core/campaign/campaign_xml.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/gui/skin_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace gui_test {

inline const std::string k_dialogs_fixtures = std::string(LUMO_FIXTURES_DIR) + "/gui/dialogs";

class DialogsTest : public lumo_test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        set_levels_dir("data/logic/levels");
        zorva::game::core::testing::reset_campaign_xml();
        copy("texts_en.xml", "texts_en.xml");
        zorva::lumo::set_language_text_file_path("texts_en.xml");
        language_skin();
    }
    void TearDown() override {
        zorva::game::core::testing::reset_campaign_xml();
        SkinTest::TearDown();
    }

    static void set_levels_dir(const std::string& dir) {
        zorva::lumo::app_config().set<std::string>("levels/@dir", dir);
        zorva::lumo::app_config().sync_values();
    }
    // A fixture file at a path below the current folder, its folders made.
    void copy(const std::string& fixture, const std::string& relative) const {
        std::filesystem::create_directories(std::filesystem::path(native(relative)).parent_path());
        std::filesystem::copy_file(k_dialogs_fixtures + "/" + fixture, native(relative),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void put_dialogs() const { copy("dialogs.xml", "data/logic/levels/dialogs.xml"); }
    void put_localised_dialogs() const {
        copy("dialogs_localised.xml", "data/en/logic/levels/dialogs.xml");
    }
    // The one-level campaign with its objects and their pictures: apple and pear have titles,
    // stone has none, plum's presentation is no picture.
    void put_orchard() const {
        for (const char* name : {"campaign.xml", "orchard.xml", "orchard_objs.xml"})
            copy(name, std::string("data/logic/levels/") + name);
        put_picture("apple", 0xFFC01010);
        put_picture("pear", 0xFF30B040);
        put_picture("stone", 0xFF808080);
        put_picture("plum", 0xFF602080);
    }
    // A 4 × 4 picture of one colour in the objects images folder.
    void put_picture(const std::string& name, std::uint32_t colour) const {
        const std::string path = native("data/Gui/Objects/" + name + ".png");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        auto image = ImageLib::Image::create(4, 4);
        for (std::int64_t i = 0; i < image->pixel_count(); ++i)
            image->m_bits[i] = colour;
        ASSERT_TRUE(ImageLib::write_png(path, *image));
    }

    zorva::testing::LogCapture m_log;
};

} // namespace gui_test
