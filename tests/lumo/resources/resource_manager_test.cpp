// The application's resource manager: the counted step of the loading screen, load on demand,
// the error of a failed resource, and localised resource files on disk and in the archive.
#include "framework/services/resources/resource_fixture.h"

#include "framework/services/archive/PakInterface.h"
#include "framework/services/archive/pak.h"
#include "framework/services/archive/pak_writer.h"
#include "lumo/app/app_paths.h"
#include "lumo/resources/ResourceManager.h"
#include "support/thread_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Fixture that puts the application's resource manager in place of the base fixture's. The skin
// language, the load-on-demand flag and the paths are set through free functions and not through
// the manager, so they outlive a test unless TearDown sets them back.
class LumoResourceTest : public lumo_test::ResourceTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the manager below is built over m_host.
        ResourceTest::SetUp();
        zorva::lumo::testing::reset_paths();
        // With the language "en" a resource "data/gfx/pic.png" is looked for as
        // "data/en/gfx/pic.png" first.
        zorva::lumo::set_skin_language("en");
        m_manager = std::make_unique<zorva::lumo::ResourceManager>(m_host.get());
        sounds();
    }
    void TearDown() override {
        // The archive goes first, then the settings that would carry over into the next test, and
        // the base fixture last.
        m_archive.reset();
        zorva::lumo::set_skin_load_on_demand(false);
        zorva::lumo::set_skin_language("");
        zorva::lumo::testing::reset_paths();
        ResourceTest::TearDown();
    }
    zorva::lumo::ResourceManager& lumo() {
        // The cast is unchecked. It holds because SetUp stores the derived manager, so a test that
        // puts another kind in m_manager must not call this.
        return static_cast<zorva::lumo::ResourceManager&>(manager());
    }
    void parse_group(const std::string& elements) {
        // A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_TRUE(parse(group(elements))) << manager().get_error_text();
    }
    // Registers an archive of the files, which then leave the disk.
    void archive(const std::vector<std::string>& names) {
        std::vector<Lumo::PakWriteEntry> entries;
        for (const std::string& name : names) {
            std::string stored = name;
            std::replace(stored.begin(), stored.end(), '/', '\\');
            // The bytes are read before the file is removed. The stored name has backslashes, so
            // "data/en/gfx/packed.png" goes in as "data\en\gfx\packed.png".
            entries.push_back({stored, m_sandbox->read_file(native(name))});
            std::filesystem::remove(native(name));
        }
        std::string error;
        ASSERT_TRUE(Lumo::pak_write_archive(native("main.pak"), entries, &error)) << error;
        m_archive = std::make_unique<PakInterface>();
        ASSERT_TRUE(m_archive->add_pak_file("main.pak"));
    }
    // Needs a loaded image, since the pointer is used without a check. The tests give rival files
    // different widths, so the width tells which file was read.
    int width_of(const std::string& id) { return image_res(id)->m_image.get()->get_width(); }

    std::unique_ptr<PakInterface> m_archive;
};

// Three resources take four calls: three answer true and bring the count to 1, 2 and 3, and the
// fourth answers false and marks the group loaded. A full count is therefore not yet a loaded
// group.
TEST_F(LumoResourceTest, TheStepsCountUpToTheTotalAndMarkTheGroupLoaded) {
    write_opaque_image("a.png", 2, 2);
    write_opaque_image("b.png", 2, 2);
    write_opaque_image("c.png", 2, 2);
    parse_group("<Image id=\"a\" path=\"a.png\"/><Image id=\"b\" path=\"b.png\"/>"
                "<Sound id=\"s\" path=\"s.wav\"/>");
    lumo().start_loading("Main");
    EXPECT_EQ(lumo().loaded_count(), 0);
    EXPECT_EQ(lumo().total_count(), 3);
    EXPECT_FALSE(image_res("a")->m_image.get());
    for (int step = 1; step <= 3; ++step) {
        EXPECT_TRUE(lumo().load_next());
        EXPECT_EQ(lumo().loaded_count(), step);
    }
    EXPECT_FALSE(manager().is_group_loaded("Main"));
    EXPECT_FALSE(lumo().load_next());
    EXPECT_TRUE(manager().is_group_loaded("Main"));
    EXPECT_EQ(lumo().loaded_count(), 3);
    EXPECT_TRUE(image_res("b")->m_image.get());

    // A resource that was there before is skipped, and the counts still meet at the end, so a
    // loading screen waiting for them does not wait for ever.
    parse(group("<Image id=\"c\" path=\"c.png\"/><Image id=\"d\" path=\"c.png\"/>", "Next"),
          "next.xml");
    // Loading c by id before the group starts leaves one resource to do. The total stays 2, so a
    // single true answer has to account for both entries.
    ASSERT_TRUE(manager().load_image_by_id("c").get());
    lumo().start_loading("Next");
    EXPECT_EQ(lumo().total_count(), 2);
    EXPECT_TRUE(lumo().load_next());
    EXPECT_FALSE(lumo().load_next());
    EXPECT_EQ(lumo().loaded_count(), 2);
}

// One thread steps while another polls the counts, as with a loading screen. The count may stand
// still between two polls but must not go back.
TEST_F(LumoResourceTest, TheLoadingThreadStepsWhileTheMainThreadReadsTheCounts) {
    std::string elements;
    for (int i = 0; i < 6; ++i) {
        write_opaque_image("p" + std::to_string(i) + ".png", 8, 8);
        elements += "<Image path=\"p" + std::to_string(i) + ".png\"/>";
    }
    parse_group(elements);
    lumo().start_loading("Main");
    std::thread loader([&] {
        while (lumo().load_next()) {
        }
    });
    int seen = 0;
    EXPECT_TRUE(lumo_test::wait_until([&] {
        const int now = lumo().loaded_count();
        EXPECT_GE(now, seen);
        seen = now;
        return seen >= lumo().total_count();
    })) << "the loader thread's resources";
    // Six counted images do not mean that the loader is done, because the group is marked by the
    // further call that answers false. The join makes sure that call has returned before the group
    // is checked.
    loader.join();
    EXPECT_EQ(seen, 6);
    EXPECT_TRUE(manager().is_group_loaded("Main"));
}

// The first step succeeds and the second throws, so the count stays at 1 and the group stays
// unloaded. The message is joined without a separator: "Can't load resourcesFailed to load image:
// missing.png".
TEST_F(LumoResourceTest, AFailedResourceRaisesTheErrorTextAfterCantLoadResources) {
    write_opaque_image("a.png", 2, 2);
    parse_group("<Image id=\"a\" path=\"a.png\"/><Image id=\"gone\" path=\"missing.png\"/>");
    lumo().start_loading("Main");
    EXPECT_TRUE(lumo().load_next());
    try {
        lumo().load_next();
        // Reached only when load_next returns normally, which would otherwise pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Can't load resources" + manager().get_error_text());
        EXPECT_EQ(manager().get_error_text(), "Failed to load image: missing.png");
    }
    EXPECT_FALSE(manager().is_group_loaded("Main"));

    // The whole-group load keeps its own step: it answers false and raises nothing.
    EXPECT_FALSE(manager().load_group("Main"));
    EXPECT_EQ(lumo().loaded_count(), 1);
}

// One step takes the count from 0 to 2. The missing file raises no error because the step opens no
// image; the cost and any failure move to the first request by id.
TEST_F(LumoResourceTest, WithLoadOnDemandOneStepCountsEverythingAndLoadsNothing) {
    write_opaque_image("a.png", 2, 2);
    parse_group("<Image id=\"a\" path=\"a.png\"/><Image id=\"gone\" path=\"missing.png\"/>");
    zorva::lumo::set_skin_load_on_demand(true);
    EXPECT_TRUE(zorva::lumo::skin_load_on_demand());
    lumo().start_loading("Main");
    EXPECT_TRUE(lumo().load_next());
    EXPECT_EQ(lumo().loaded_count(), 2);
    EXPECT_EQ(lumo().total_count(), 2);
    EXPECT_FALSE(image_res("a")->m_image.get());
    // Asked for by id, the resource loads then.
    EXPECT_TRUE(manager().load_image_by_id("a").get());
}

TEST_F(LumoResourceTest, ALocalisedFileWinsAndTheResourceKeepsItsPath) {
    write_opaque_image("data/gfx/pic.png", 2, 2);
    write_opaque_image("data/en/gfx/pic.png", 5, 1);
    write_opaque_image("data/gfx/packed.png", 2, 2);
    write_opaque_image("data/en/gfx/packed.png", 6, 1);
    write_opaque_image("data/gfx/plain.png", 3, 3);
    // The content is no real sound. The test checks which path is asked for, and the file has only
    // to exist.
    write("data/en/sfx/hit.ogg", "x");
    // Only the localised 6x1 image moves into the archive, while the 2x2 one stays on disk. A
    // lookup that searched the disk alone would end with width 2.
    archive({"data/en/gfx/packed.png"});
    parse_group("<Image id=\"pic\" path=\"data/gfx/pic.png\"/>"
                "<Image id=\"packed\" path=\"data/gfx/packed.png\"/>"
                "<Image id=\"plain\" path=\"data/gfx/plain.png\"/>"
                "<Sound id=\"hit\" path=\"data/sfx/hit\"/>"
                "<Sound id=\"miss\" path=\"data/sfx/miss\"/>");
    ASSERT_TRUE(manager().load_group("Main")) << manager().get_error_text();

    EXPECT_EQ(width_of("pic"), 5);
    EXPECT_EQ(image_res("pic")->m_path, "data/en/gfx/pic.png");
    // Only the archive has it.
    EXPECT_EQ(width_of("packed"), 6);
    EXPECT_EQ(image_res("packed")->m_path, "data/en/gfx/packed.png");
    EXPECT_EQ(width_of("plain"), 3);
    EXPECT_EQ(image_res("plain")->m_path, "data/gfx/plain.png");
    // A sound without extension is localised by a file of any extension.
    EXPECT_EQ(sounds().m_calls,
              (std::vector<std::string>{"load 0 data/en/sfx/hit", "load 1 data/sfx/miss"}));
}

// The image is handed to the caller and needs no resource entry. Width 4 shows the localised file
// winning over the 2 wide one, width 3 the fallback, and with neither file the result is null and
// not an exception.
TEST_F(LumoResourceTest, ALocalImageComesFromTheLocalisedFileElseFromThePath) {
    write_opaque_image("data/one.png", 2, 2);
    write_opaque_image("data/en/one.png", 4, 2);
    write_opaque_image("data/two.png", 3, 2);
    std::unique_ptr<Lumo::DDImage> one = lumo().load_local_image("data/one.png");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->get_width(), 4);
    std::unique_ptr<Lumo::DDImage> two = lumo().load_local_image("data/two.png");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->get_width(), 3);
    EXPECT_FALSE(lumo().load_local_image("data/none.png"));
}

} // namespace
