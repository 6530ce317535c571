// The work made ahead for a level's presentations on the screen-data loader's thread while the
// main thread draws the same level: each record loads into its own cache, and the records are
// whole once the preparation is done.
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/drawers/PrecomputeData.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screen_data/ScreenDataRequests.h"
#include "lib/images/ImagesCache.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/animation_scenes.h"
#include "zorva/io/files/FStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace drawer_work = zorva::game::gui::presentation_drawer;
using zorva::BasicStrDup;

// The cache operations asked from threads other than the one that watches, with their caches.
class OtherThreadCacheCalls {
public:
    struct Call {
        const zorva::game::lib::ImagesCache* cache;
        std::string operation;
    };

    static void watch() {
        std::lock_guard<std::mutex> guard(s_lock);
        s_watcher = std::this_thread::get_id();
        s_calls.clear();
        zorva::game::lib::testing::set_images_cache_observer(&OtherThreadCacheCalls::note);
    }
    static std::vector<Call> stop() {
        zorva::game::lib::testing::set_images_cache_observer(nullptr);
        std::lock_guard<std::mutex> guard(s_lock);
        return s_calls;
    }

private:
    static void note(const zorva::game::lib::ImagesCache& cache, const char* operation) {
        std::lock_guard<std::mutex> guard(s_lock);
        if (std::this_thread::get_id() != s_watcher)
            s_calls.push_back({&cache, operation});
    }

    static inline std::mutex s_lock;
    static inline std::thread::id s_watcher;
    static inline std::vector<Call> s_calls;
};

class PrecomputeOnLoaderTest : public gui_test::DesktopTest {
protected:
    // The field with its bar shown by a 3D animation.
    void SetUp() override {
        DesktopTest::SetUp();
        const std::filesystem::path objects = program() / "data/Logic/Objects/Static.xml";
        std::ifstream in(objects, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string picture = "file_name=\"bar.png\"";
        const std::size_t at = text.find(picture);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, picture.size(), "file_name=\"bar\" out_type=\"animation_3d\"");
        m_sandbox->write_file(objects.string(), text);
        zorva::io::OFStream out;
        ASSERT_TRUE(out.open(bar_file().string().c_str(), 0x12, 13));
        a3d_test::animation_of_length(1.0f)->write(out);
    }
    std::filesystem::path bar_file() const { return program() / "data/Gui/Objects/bar.a3d"; }
    // The other level's preparation run to its end on the loader thread, a frame of the pushed
    // level drawn after each step.
    void prepare_while_drawing(gui::ScreenDataRequests& runner,
                               const std::shared_ptr<gui::GameScreenData>& other,
                               gui::GameDesktop& level) const {
        Lumo::MemoryImage frame;
        frame.Create(1024, 768);
        Lumo::Graphics g(&frame);
        runner.request(other, true);
        int frames = 0;
        while (runner.state(other) != gui::ScreenDataLoader::k_prepared) {
            zorva::game::screen_data_loader()->start_next();
            step();
            level.draw_scene(g, true, true);
            ++frames;
        }
        EXPECT_GT(frames, 0);
    }
};

TEST_F(PrecomputeOnLoaderTest, TheLoaderThreadPreparesTheRecordsWhileTheLevelIsDrawn) {
    start();
    gui::GameDesktop& level = pushed_level("0;0");
    gui::ScreenDataRequests runner;
    const std::shared_ptr<gui::GameScreenData> other = level_data("0;0");
    prepare_while_drawing(runner, other, level);

    const auto& precomputed = other->level_objects().precomputed;
    const auto ring = precomputed.find(BasicStrDup("ring"));
    ASSERT_NE(ring, precomputed.end());
    ASSERT_FALSE(ring->second->drawings.empty());
    for (const auto& [params, work] : ring->second->drawings)
        EXPECT_TRUE(std::dynamic_pointer_cast<drawer_work::ImagePrecomputeData>(work));
    const auto bar = precomputed.find(BasicStrDup("bar"));
    ASSERT_NE(bar, precomputed.end());
    ASSERT_FALSE(bar->second->drawings.empty());
    // Each record holds the animation in its own cache: found there with the file gone.
    std::filesystem::remove(bar_file());
    for (const auto& [params, work] : bar->second->drawings) {
        ASSERT_TRUE(std::dynamic_pointer_cast<drawer_work::A3dPrecomputeData>(work));
        EXPECT_EQ(work->id.str(), std::string("bar"));
        EXPECT_TRUE(work->cache.load_a3d("data\\Gui\\Objects/bar.a3d"));
    }
    runner.release(other);
}

// On the loader thread the records only load, each into its own cache, beside the preparation's
// own loads into the prepared screen data's cache; the level being drawn keeps its caches to the
// main thread.
TEST_F(PrecomputeOnLoaderTest, TheLoaderThreadOnlyLoadsIntoTheRecordsOwnCaches) {
    start();
    gui::GameDesktop& level = pushed_level("0;0");
    gui::ScreenDataRequests runner;
    const std::shared_ptr<gui::GameScreenData> other = level_data("0;0");
    OtherThreadCacheCalls::watch();
    prepare_while_drawing(runner, other, level);
    const std::vector<OtherThreadCacheCalls::Call> calls = OtherThreadCacheCalls::stop();

    std::set<const zorva::game::lib::ImagesCache*> records;
    for (const auto& [id, presentation] : other->level_objects().precomputed)
        for (const auto& [params, work] : presentation->drawings)
            records.insert(&work->cache);
    ASSERT_FALSE(records.empty());
    const zorva::game::lib::ImagesCache* preparation = &other->images_cache();
    const std::set<const zorva::game::lib::ImagesCache*> drawn = {&level.images_cache(),
                                                                  &m_data->images_cache()};
    int record_loads = 0;
    for (const OtherThreadCacheCalls::Call& call : calls) {
        SCOPED_TRACE(call.operation);
        EXPECT_EQ(drawn.count(call.cache), 0u) << "a cache of the level being drawn";
        if (call.cache == preparation)
            continue;
        EXPECT_EQ(records.count(call.cache), 1u) << "a cache that no record owns";
        EXPECT_TRUE(call.operation == "load_image" || call.operation == "load_a3d");
        ++record_loads;
    }
    EXPECT_GT(record_loads, 0) << "the bar's animation is loaded on the loader thread";
    runner.release(other);
}

} // namespace
