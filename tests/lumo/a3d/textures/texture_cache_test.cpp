/*
 * Checks the counted texture cache and the maps that take their images from it. An acquire makes a
 * key from folder and name, asks the image source if the table has no entry for it, and raises the
 * key's count. A release lowers the count, and at zero the entry goes, so that the next acquire
 * loads again. The tests watch both ends, the counts in the table and the paths the source was
 * asked for. The table is static state, which is why the fixture clears it before and after each
 * test.
 */
#include "lumo/a3d/texture_images.h"

#include "lumo/a3d/Map.h"
#include "platform/win32/message_box.h"
#include "zorva/log_capture.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

using zorva::lumo::a3d::Map;
using zorva::lumo::a3d::TextureCache;

class TextureCacheTest : public a3d_test::TextureImages {};

TEST_F(TextureCacheTest, KeysAndCounts) {
    struct Case {
        const char* name;
        const char* folder;
        const char* key;
        int count; // under the key after the acquire
    };
    // The cases run on one table, so order matters: the second has the same key as the first,
    // without the extension, and finds its entry, giving 2. Only the last extension is cut, so
    // "a.b.png" becomes "a.b".
    const Case cases[] = {
        {"quad.png", "data/a/", "data/a/quad", 1},
        {"quad", "data/a/", "data/a/quad", 2},
        {"quad.png", "data/b/", "data/b/quad", 1},
        {"a.b.png", "", "a.b", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextureCache::key(c.name, c.folder), c.key);
        EXPECT_NE(TextureCache::acquire(c.name, c.folder, nullptr, 0), nullptr);
        EXPECT_EQ(TextureCache::count(c.key), c.count);
    }
    // Four acquires but three loads, as "data/a/quad" was already there.
    EXPECT_EQ(asked, (std::vector<std::string>{"data/a/quad", "data/b/quad", "a.b"}));

    bool counted = true;
    // An empty name is refused before any load or count, even in mode 2, which does count missing
    // textures. The flag starts as true so that false proves it was written.
    EXPECT_EQ(TextureCache::acquire("", "data/a/", nullptr, 2, &counted), nullptr);
    EXPECT_FALSE(counted);
    EXPECT_EQ(asked.size(), 3u);

    // The second release must not push the count below zero; at -1, the acquire below would bring
    // it to 0 instead of 1.
    TextureCache::release("a.b.png", "");
    TextureCache::release("a.b.png", ""); // nothing is left to release
    EXPECT_EQ(TextureCache::count("a.b"), 0);
    EXPECT_NE(TextureCache::acquire("a.b.jpg", "", nullptr, 0), nullptr); // loaded again
    EXPECT_EQ(TextureCache::count("a.b"), 1);
    EXPECT_EQ(asked.size(), 4u);
}

TEST_F(TextureCacheTest, MissingTextureByErrorMode) {
    const std::string text = "File :data/a/missing not found!";
    {
        zorva::testing::LogCapture log;
        // Mode 0 logs the missing file and keeps no entry, so the second acquire fails afresh and
        // logs again.
        bool counted = true;
        EXPECT_EQ(TextureCache::acquire("missing.png", "data/a/", nullptr, 0, &counted), nullptr);
        EXPECT_EQ(TextureCache::acquire("missing.png", "data/a/", nullptr, 0), nullptr);
        EXPECT_FALSE(counted);
        EXPECT_EQ(TextureCache::count("data/a/missing"), 0);
        std::string lines = log.text();
        std::size_t first = lines.find("[animationA3d]");
        // Has to hold before the next search: with npos, first + 1 would wrap to 0 and find the
        // first match again.
        ASSERT_NE(first, std::string::npos) << lines;
        EXPECT_NE(lines.find("[animationA3d]", first + 1), std::string::npos);
        EXPECT_NE(lines.find(text), std::string::npos);
    }
    {
        std::vector<win::MessageBoxRequest> boxes;
        // The sink stands in for the real box, so no one has to press a button. It captures a
        // local by reference and is therefore taken out again before the block ends.
        auto previous = win::set_message_box_sink([&](const win::MessageBoxRequest& box) {
            boxes.push_back(box);
            return win::IDOK;
        });
        EXPECT_EQ(TextureCache::acquire("missing.png", "data/a/", nullptr, 1), nullptr);
        win::set_message_box_sink(previous);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_EQ(boxes[0].type, win::MB_OK);
        EXPECT_EQ(TextureCache::count("data/a/missing"), 0);
    }
    {
        // Mode 2 keeps the missing texture as a counted entry without an image and says nothing.
        // The mode 0 acquire after it finds that entry, so it adds to the count and is silent too.
        zorva::testing::LogCapture log;
        bool counted = false;
        EXPECT_EQ(TextureCache::acquire("missing.png", "data/a/", nullptr, 2, &counted), nullptr);
        EXPECT_TRUE(counted);
        EXPECT_EQ(TextureCache::acquire("missing", "data/a/", nullptr, 0), nullptr);
        EXPECT_EQ(TextureCache::count("data/a/missing"), 2);
        EXPECT_EQ(log.text().find("[animationA3d]"), std::string::npos);
    }
}

// The box waits for an answer outside the table's lock: another thread's load and release go
// on meanwhile.
TEST_F(TextureCacheTest, BoxDoesNotHoldTheTable) {
    bool other_finished = false;
    auto previous = win::set_message_box_sink([&](const win::MessageBoxRequest&) {
        auto other = std::async(std::launch::async, [] {
            TextureCache::acquire("quad.png", "data/b/", nullptr, 0);
            TextureCache::release("quad.png", "data/b/");
        });
        // This runs inside the first acquire, which waits for the sink to return. If that acquire
        // held the lock, the other thread could not finish and the wait would time out.
        other_finished = other.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        return win::IDOK;
    });
    TextureCache::acquire("missing.png", "data/a/", nullptr, 1);
    win::set_message_box_sink(previous);
    EXPECT_TRUE(other_finished);
}

TEST_F(TextureCacheTest, TwoThreadsShareOneEntry) {
    TextureCache::Image images[2];
    std::thread first(
        [&] { images[0] = TextureCache::acquire("quad.png", "data/a/", nullptr, 0); });
    std::thread second([&] { images[1] = TextureCache::acquire("quad", "data/a/", nullptr, 0); });
    // Both joins come before the checks, because the images and the list of asked paths are plain
    // variables written by the threads. Whichever thread comes first does the load.
    first.join();
    second.join();
    EXPECT_NE(images[0], nullptr);
    EXPECT_EQ(images[0], images[1]);
    EXPECT_EQ(TextureCache::count("data/a/quad"), 2);
    EXPECT_EQ(asked.size(), 1u);
}

// A slow load, as a big texture decoded on a loading thread, holds no lock: another key's
// acquire and release go on meanwhile, and an asker of the same key waits for the load's result
// instead of loading it again.
TEST_F(TextureCacheTest, ASlowLoadStallsNoOtherKeyAndTheSameKeyWaitsForItsResult) {
    // Two signals steer the slow load: slow_started tells the test that the load is inside the
    // source, and finish_slow lets it return.
    std::promise<void> slow_started;
    std::promise<void> finish_slow;
    std::shared_future<void> finish = finish_slow.get_future().share();
    auto previous = zorva::lumo::a3d::set_shared_image_source(
        [&](zorva::lumo::Skin*, const std::string& path) -> std::shared_ptr<Lumo::DDImage> {
            if (path == "data/a/quad") {
                // A promise can be set only once, so a second load of this key would throw here
                // instead of passing unnoticed.
                slow_started.set_value();
                finish.wait();
            }
            return std::make_shared<Lumo::DDImage>(nullptr);
        });
    TextureCache::Image slow;
    std::thread loading([&] { slow = TextureCache::acquire("quad.png", "data/a/", nullptr, 0); });
    // Without this wait the other key could be done before the slow load began, which would prove
    // nothing.
    slow_started.get_future().wait();
    auto other = std::async(std::launch::async, [] {
        TextureCache::Image image = TextureCache::acquire("quad.png", "data/b/", nullptr, 0);
        TextureCache::release("quad.png", "data/b/");
        return image != nullptr;
    });
    // Kept in a variable and asserted only after the joins: leaving the test here would destroy a
    // running std::thread, which ends the program.
    const bool other_done = other.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    TextureCache::Image same;
    // This thread may ask before or after the load is let go. Either way it must get the same
    // image, by waiting or by finding the entry.
    std::thread waiting([&] { same = TextureCache::acquire("quad", "data/a/", nullptr, 0); });
    finish_slow.set_value();
    loading.join();
    waiting.join();
    // Restored before any check can leave the test, since the source above refers to locals of
    // this function.
    zorva::lumo::a3d::set_shared_image_source(previous);
    ASSERT_TRUE(other_done);
    EXPECT_TRUE(other.get());
    EXPECT_NE(slow, nullptr);
    EXPECT_EQ(same, slow);
    EXPECT_EQ(TextureCache::count("data/a/quad"), 2);
}

TEST_F(TextureCacheTest, AnEndedTableDoesNothing) {
    TextureCache::acquire("quad.png", "data/a/", nullptr, 0);
    // While the table is ended an acquire gives null and a release changes nothing, so the count
    // is still 1 once it is back. Had the release worked, it would be 0.
    TextureCache::end_for_testing(true);
    EXPECT_EQ(TextureCache::acquire("quad.png", "data/a/", nullptr, 0), nullptr);
    TextureCache::release("quad.png", "data/a/");
    TextureCache::end_for_testing(false);
    EXPECT_EQ(TextureCache::count("data/a/quad"), 1);
}

class MapTexturesTest : public a3d_test::TextureImages {};

TEST_F(MapTexturesTest, SetTextureByName) {
    auto image = std::make_shared<Lumo::DDImage>(nullptr);
    struct Case {
        const char* name;
        bool matches;
    };
    // The map's name matches in any letter case, and also without its extension, but a different
    // extension is refused and leaves the map without the image.
    for (Case c : {Case{"quad.png", true}, Case{"QUAD", true}, Case{"quad.jpg", false}}) {
        Map map;
        map.set_texture_name("Quad.PNG");
        EXPECT_EQ(map.set_texture(c.name, image), c.matches) << c.name;
        EXPECT_EQ(map.current_texture() == image, c.matches) << c.name;
    }

    Map frames;
    frames.add_frame("a.png");
    frames.add_frame("b.png");
    // Frame names, unlike the single texture name above, are compared with their letter case.
    EXPECT_FALSE(frames.set_texture("A.png", image));
    EXPECT_TRUE(frames.set_texture("a.png", image));
    EXPECT_EQ(frames.frame_textures().at(0), image);
    EXPECT_EQ(frames.current_texture(), nullptr); // until the next set_frame
    frames.set_frame(0);
    EXPECT_EQ(frames.current_texture(), image);
}

TEST_F(MapTexturesTest, LoadTexturesTakesAndGivesBackItsOwnCounts) {
    {
        // A map with no names must not ask the source for anything.
        Map empty;
        empty.load_textures(nullptr, "data/a/", 0);
        EXPECT_EQ(empty.current_texture(), nullptr);
        EXPECT_TRUE(asked.empty());
    }
    auto first = std::make_unique<Map>();
    first->set_texture_name("quad.png");
    first->load_textures(nullptr, "data/a/", 0);
    first->load_textures(nullptr, "data/a/", 0); // resolved twice: still one count
    EXPECT_EQ(TextureCache::count("data/a/quad"), 1);
    // The name has no extension but gives the same key, so both maps share one image and each
    // holds a count of its own.
    auto second = std::make_unique<Map>();
    second->set_texture_name("quad");
    second->load_textures(nullptr, "data/a/", 0);
    EXPECT_EQ(first->current_texture(), second->current_texture());
    EXPECT_EQ(TextureCache::count("data/a/quad"), 2);
    {
        Map copy(*first); // keeps the image, takes and gives back nothing
        EXPECT_EQ(copy.current_texture(), first->current_texture());
    }
    EXPECT_EQ(TextureCache::count("data/a/quad"), 2);
    // Destroying a map gives back the count it took; the entry outlives the first map because the
    // second still holds one.
    first.reset();
    EXPECT_EQ(TextureCache::count("data/a/quad"), 1);
    second.reset();
    EXPECT_EQ(TextureCache::count("data/a/quad"), 0);

    Map resolved;
    resolved.set_texture_name("quad.png");
    resolved.load_textures(nullptr, "", 0);
    {
        // Has the same key as the map above but never loaded, so its destructor must give nothing
        // back. Otherwise the count would drop to 0 under a map still using the image.
        Map unresolved;
        unresolved.set_texture_name("quad.png");
    }
    EXPECT_EQ(TextureCache::count("quad"), 1);

    Map frames;
    frames.add_frame("a.png");
    frames.add_frame("b.png");
    // Every frame takes its own count, and the first frame becomes the current texture without a
    // set_frame.
    frames.load_textures(nullptr, "", 0);
    EXPECT_EQ(frames.frame_textures().size(), 2u);
    EXPECT_EQ(frames.current_texture(), frames.frame_textures()[0]);
    EXPECT_EQ(TextureCache::count("b"), 1);
}

} // namespace
