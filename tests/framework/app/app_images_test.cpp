// The application's images and sound points: shared images by upper-cased name and variant,
// their clean-up, part copies, and samples through the sound manager.
#include "framework/app/app_fixture.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/imagefiles/image_test_files.h"
#include "framework/services/sound/SoundInstance.h"
#include "framework/services/sound/SoundManager.h"
#include "support/thread_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Gives a test its own application and a small picture file, 4 by 2 pixels, written before the
// test body runs. The application is made after the base set-up and destroyed before the base
// tear-down, so it lives wholly inside the surroundings the base provides.
class AppImagesTest : public lumo_test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        m_app = std::make_unique<Lumo::LumoAppBase>();
        std::vector<std::uint32_t> stored;
        // Opaque pixels with blue values 16, 32 and so on up to 128. With the bottom row stored
        // first, the bottom row of the picture holds 16, 32, 48, 64 and the top row 80, 96, 112,
        // 128, so a position can be told from its blue value.
        for (std::uint32_t i = 0; i < 8; ++i)
            stored.push_back(0xFF000000u | ((i + 1) * 16));
        // Blue 16 apart per pixel, stored bottom row first.
        lumo_test::write_bytes(path("art/Tile.tga"),
                               lumo_test::make_tga({.width = 4, .height = 2}, stored));
    }
    void TearDown() override {
        m_app.reset();
        AppTest::TearDown();
    }
    std::unique_ptr<Lumo::LumoAppBase> m_app;
};

// The key of a shared image is its name together with its variant, both compared without regard to
// case. The flag passed by pointer is written on a hit as well as on a miss, which is why one
// variable serves the calls in turn.
TEST_F(AppImagesTest, SharedImagesFoldCaseKeepVariantsApartAndMakeEmptyBangImages) {
    bool is_new = false;
    Lumo::SharedImageHandle first = m_app->get_shared_image(path("art/Tile.tga"), "v", &is_new);
    EXPECT_TRUE(is_new);
    ASSERT_TRUE(first.get());
    EXPECT_EQ(first.get()->get_width(), 4);
    Lumo::SharedImageHandle second = m_app->get_shared_image(path("ART/tile.TGA"), "V", &is_new);
    EXPECT_FALSE(is_new);
    EXPECT_EQ(second.get(), first.get());
    Lumo::SharedImageHandle other = m_app->get_shared_image(path("art/Tile.tga"), "w", &is_new);
    EXPECT_TRUE(is_new);
    EXPECT_NE(other.get(), first.get());
    // A name that begins with "!" needs no file: the answer is a real image of width 0, not an
    // empty handle. It becomes the third entry, beside the "V" and "W" variants of the tile.
    Lumo::SharedImageHandle empty = m_app->get_shared_image("!scratch", "", &is_new);
    ASSERT_TRUE(empty.get());
    EXPECT_EQ(empty.get()->get_width(), 0);
    EXPECT_EQ(m_app->m_shared_images.size(), 3u);
}

// An application whose first image load waits until a second asker of the same name is done,
// as a slow decode on the loading thread meets the main thread asking for the same image.
class SlowFirstLoadApp : public Lumo::LumoAppBase {
public:
    Lumo::DDImage* get_image(const std::string& path, bool commit_bits) override {
        // The count rises before the wait begins, so the test can see that the first load is under
        // way while it is held here. A later call finds a count above 0 and goes straight to the
        // base.
        if (m_loads++ == 0) {
            std::unique_lock lock(m_lock);
            // The predicate is checked before sleeping and after waking, so neither a signal that
            // comes early nor a spurious wake-up lets the first load pass at the wrong time. The
            // lock ends with this block and is not held during the base load.
            m_changed.wait(lock, [&] { return m_second_done; });
        }
        return Lumo::LumoAppBase::get_image(path, commit_bits);
    }
    void second_done() {
        {
            // The flag changes under the lock the waiter checks it with. Otherwise the change and
            // its signal could fall between the waiter's check and its sleep, and the first load
            // would stay asleep.
            std::lock_guard lock(m_lock);
            m_second_done = true;
        }
        m_changed.notify_all();
    }

    // Atomic because the test polls it without the lock while the loading thread counts it up.
    std::atomic<int> m_loads{0};
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_second_done = false;
};

TEST_F(AppImagesTest, TwoThreadsAskingForOneImageBothGetIt) {
    m_app.reset(); // one application at a time
    SlowFirstLoadApp app;
    const std::string name = path("art/Tile.tga");
    Lumo::SharedImageHandle first;
    bool first_new = false;
    std::thread loading([&] { first = app.get_shared_image(name, "", &first_new); });
    // Makes sure the second request meets a first one that is already inside its load. Without
    // this wait the two could simply run one after the other and the test would show nothing.
    ASSERT_TRUE(lumo_test::wait_until([&] { return app.m_loads != 0; })) << "the first load";
    bool second_new = false;
    // This call must return while the first load is still held. If it waited for the first asker,
    // neither would go on, as the release comes after it.
    Lumo::SharedImageHandle second = app.get_shared_image(name, "", &second_new);
    // What the second asker has the moment it is answered, while the first still loads.
    Lumo::MemoryImage* seen = second.get();
    app.second_done();
    // The handle and the flag of the first asker are written on the other thread, so they are read
    // after the join.
    loading.join();
    ASSERT_NE(seen, nullptr);
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(second.get()->get_width(), 4);
    EXPECT_NE(first_new, second_new); // one entry, made by one of them
    EXPECT_EQ(app.m_shared_images.size(), 1u);
    first = Lumo::SharedImageHandle();
    second = Lumo::SharedImageHandle();
}

TEST_F(AppImagesTest, CleanSharedImagesActsOnlyWhenChangedAndOnlyOnUnheldEntries) {
    Lumo::SharedImageHandle kept = m_app->get_shared_image("!kept", "", nullptr);
    { Lumo::SharedImageHandle dropped = m_app->get_shared_image("!dropped", "", nullptr); }
    // Letting go of the last handle does not remove an entry: "!dropped" stays in the map until a
    // clean-up takes it out.
    ASSERT_EQ(m_app->m_shared_images.size(), 2u);
    ASSERT_TRUE(m_app->m_shared_images_changed);
    // With the mark cleared by hand, the clean-up leaves even the unheld entry alone. Once the
    // mark is set again the same call removes "!dropped", keeps the held "!KEPT" and clears the
    // mark.
    m_app->m_shared_images_changed = false;
    m_app->clean_shared_images();
    EXPECT_EQ(m_app->m_shared_images.size(), 2u);
    m_app->m_shared_images_changed = true;
    m_app->clean_shared_images();
    EXPECT_EQ(m_app->m_shared_images.size(), 1u);
    EXPECT_EQ(m_app->m_shared_images.count({"!KEPT", ""}), 1u);
    EXPECT_FALSE(m_app->m_shared_images_changed);
}

TEST_F(AppImagesTest, CopyImagePartDrawsTheRectangleAndCopiesTheCels) {
    std::unique_ptr<Lumo::DDImage> source(m_app->get_image(path("art/Tile.tga"), false));
    ASSERT_TRUE(source);
    // Cel counts set by hand, so that the 2 rows found in the part below can be told to come from
    // the source.
    source->m_rows = 2;
    source->m_columns = 1;
    std::unique_ptr<Lumo::DDImage> part(
        m_app->copy_image_part(source.get(), Lumo::Rect(1, 1, 2, 1)));
    ASSERT_EQ(part->get_width(), 2);
    ASSERT_EQ(part->get_height(), 1);
    // The blend of an opaque pixel may round its channels down by one.
    auto blue = [](Lumo::Image& image, int x, int y) {
        return int(image.get_pixel(x, y).to_argb() & 0xFF);
    };
    // Neighbouring source pixels differ by 16 and the tolerance is 1, so a part shifted by a
    // single pixel fails. The rectangle starts at column 1 of the bottom row: part pixels 0 and 1
    // are expected near 32 and 48.
    EXPECT_NEAR(blue(*part, 0, 0), blue(*source, 1, 1), 1);
    EXPECT_NEAR(blue(*part, 1, 0), blue(*source, 2, 1), 1);
    EXPECT_EQ(part->m_rows, 2);
    std::unique_ptr<Lumo::DDImage> whole(m_app->copy_image(source.get()));
    EXPECT_NEAR(blue(*whole, 3, 0), blue(*source, 3, 0), 1);
}

// Logs releases, pan changes and plays, in order, into a list that belongs to the sound manager;
// the other calls have no effect. That list must outlive the instance.
class RecordingInstance : public Lumo::SoundInstance {
public:
    explicit RecordingInstance(std::vector<std::string>* log) : m_log(log) {}
    void release() override { m_log->push_back("release"); }
    void set_base_volume(double) override {}
    void set_base_pan(int) override {}
    void fade_out(bool, double, bool) override {}
    void fade_in(double) override {}
    void set_auto_release(bool) override {}
    void set_position(float) override {}
    float get_length() override { return 0; }
    void adjust_pitch(double) override {}
    void set_volume(double) override {}
    void set_pan(int pan) override { m_log->push_back("pan " + std::to_string(pan)); }
    bool play(bool looping, bool auto_release) override {
        m_log->push_back(std::string("play") + (looping ? " looping" : "") +
                         (auto_release ? " auto" : ""));
        return true;
    }
    void stop() override {}
    bool is_playing() override { return false; }
    bool is_released() override { return false; }
    double get_volume() override { return 0; }
    void update() override {}
    std::vector<std::string>* m_log;
};

// A sound manager that knows the single sound 7 and gives a null instance for other numbers. The
// instances are kept through pointers, so one handed out earlier stays where it is when the vector
// grows.
class RecordingSounds : public Lumo::SoundManager {
public:
    bool initialized() override { return true; }
    int load_sound_file(const std::string&) override { return -1; }
    bool load_sound(int, const std::string&) override { return false; }
    void release_sound(int) override {}
    float get_sound_length(int) override { return 0; }
    void set_volume(double) override {}
    bool set_base_volume(int, double) override { return false; }
    bool set_base_pan(int, int) override { return false; }
    Lumo::SoundInstance* get_sound_instance(int id) override {
        if (id != 7)
            return nullptr;
        m_instances.push_back(std::make_unique<RecordingInstance>(&m_log));
        return m_instances.back().get();
    }
    void release_sounds() override {}
    void release_channels() override {}
    double get_master_volume() override { return m_master; }
    void set_master_volume(double volume) override { m_master = volume; }
    void update() override {}
    void reserved() override {}
    void set_cooperation(win::HWND, int) override {}
    void stop_all_sounds() override {}
    int get_free_sound_id() override { return -1; }
    int get_num_sounds() override { return 0; }
    void get_channel_stats(int&, int&, int&) override {}
    std::vector<std::string> m_log;
    std::vector<std::unique_ptr<RecordingInstance>> m_instances;
    double m_master = 1;
};

TEST_F(AppImagesTest, SamplesPlayOnceAndReleaseThemselvesAndTheMasterVolumeIsStored) {
    auto* sounds = new RecordingSounds;
    m_app->m_sound_manager = sounds;
    m_app->play_sample(7);
    m_app->play_sample(7, -300);
    m_app->play_sample(8);
    // Sound 8 has no instance and leaves no trace. For sound 7 the pan is set before the play
    // starts, and the play is asked not to loop and to release itself.
    EXPECT_EQ(sounds->m_log, (std::vector<std::string>{"play auto", "pan -300", "play auto"}));
    // The argument is not the mute state: after this call with false, the application still
    // reports itself muted at the end of the test.
    m_app->mute(false);
    m_app->set_master_volume(0.25);
    EXPECT_DOUBLE_EQ(sounds->m_master, 0.25);
    EXPECT_DOUBLE_EQ(m_app->get_master_volume(), 0.25);
    // Stored without the mute: the mute applies only when the volume is handed on.
    EXPECT_DOUBLE_EQ(m_app->m_sfx_volume, 0.25);
    EXPECT_TRUE(m_app->is_muted());
}

} // namespace
