// The application's own parts around its threads and images: the JPEG 2000 codec's life, what
// start starts, the image operations of a display change, the memory-image set under the
// display's lock, and manager_to_screen ending on the screen.
#include "framework/app/display_app_fixture.h"
#include "support/blocked_thread.h"

#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/imagefiles/j2k_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/values/CriticalSection.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/sys/thread.h"
#include "platform/win32/window_geometry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using lumo_test::AppTest;
using lumo_test::DisplayAppTest;

TEST_F(AppTest, TheConstructorLoadsTheJpeg2000CodecAndShutdownFreesIt) {
    {
        Lumo::LumoAppBase app;
        // Loaded: freeing it now succeeds; load it again for the shutdown.
        EXPECT_NE(ImageLib::free_j2k_codec(), 0);
        ImageLib::load_j2k_codec();
        app.shutdown();
        EXPECT_EQ(ImageLib::free_j2k_codec(), 0); // nothing left to free
    }
}

// Notes, from inside the loop, which framework threads run.
class StartApp : public Lumo::LumoAppBase {
public:
    void run_update() override {
        Lumo::LumoAppBase::run_update();
        m_cursor_thread_seen = m_cursor_thread_seen || m_cursor_thread_running;
        m_loading_seen = m_loading_seen || m_loading_thread_started;
        shutdown();
    }
    bool m_cursor_thread_seen = false;
    bool m_loading_seen = false;
};

TEST_F(DisplayAppTest, StartStartsTheCursorThreadAndTheLoadingThreadUnlessAutoStartIsOff) {
    for (bool auto_start : {true, false}) {
        SCOPED_TRACE(auto_start);
        StartApp app;
        app.init();
        app.m_loading_thread_auto_start = auto_start;
        app.start();
        EXPECT_TRUE(app.m_cursor_thread_seen);
        EXPECT_EQ(app.m_loading_seen, auto_start);
        // Both are over and joined when start returns.
        EXPECT_FALSE(app.m_cursor_thread_running);
        EXPECT_EQ(app.m_cursor_thread, nullptr);
        EXPECT_EQ(app.m_loading_thread, nullptr);
        EXPECT_EQ(app.m_loading_thread_completed, auto_start);
        unregister_classes();
        win::SetThreadPriority(win::GetCurrentThread(), win::THREAD_PRIORITY_NORMAL);
    }
}

// Counts the three image operations it is given.
class CountingImage : public Lumo::MemoryImage {
public:
    void delete_native_buffers() override {
        ++m_buffers;
        Lumo::MemoryImage::delete_native_buffers();
    }
    void delete_all_buffers() override {
        ++m_all;
        Lumo::MemoryImage::delete_all_buffers();
    }
    void delete_native_data() override {
        ++m_native;
        Lumo::MemoryImage::delete_native_data();
    }
    int m_buffers = 0, m_all = 0, m_native = 0;
};

TEST_F(DisplayAppTest, ADisplayChangeRunsTheImageOperationsOverEveryMemoryImage) {
    Lumo::LumoAppBase app;
    app.init();
    std::vector<std::unique_ptr<CountingImage>> images;
    for (int i = 0; i < 3; ++i)
        images.push_back(std::make_unique<CountingImage>());
    // Switching 3D re-initialises the display: buffers dropped before, native data after.
    app.set_3d_acceleration(!app.is_3d_accelerated(), true);
    for (const auto& image : images) {
        EXPECT_EQ(image->m_buffers, 1);
        EXPECT_EQ(image->m_native, 1);
        EXPECT_EQ(image->m_all, 0);
    }
    app.release_image_3d_data();
    for (const auto& image : images)
        EXPECT_EQ(image->m_all, 1);
    images.clear();
}

TEST_F(DisplayAppTest, TheMemoryImageSetChangesUnderTheDisplaysLockAndARemovalTellsTheDisplay) {
    Lumo::LumoAppBase app;
    app.init();
    const std::size_t before = app.m_memory_images.size();
    // Another thread holds the display's lock: a new image waits for it.
    std::promise<void> held, release;
    std::thread holder([&] {
        Lumo::CriticalSectionLock guard(app.m_display->m_lock);
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    std::atomic<bool> added{false};
    std::atomic<pid_t> maker_id{0};
    std::unique_ptr<Lumo::MemoryImage> image;
    std::thread maker([&] {
        maker_id = lumo_test::current_thread_id();
        image = std::make_unique<Lumo::MemoryImage>();
        added = true;
    });
    EXPECT_TRUE(lumo_test::wait_until_blocked(maker_id));
    EXPECT_FALSE(added);
    release.set_value();
    maker.join();
    holder.join();
    EXPECT_TRUE(added);
    EXPECT_EQ(app.m_memory_images.size(), before + 1);
    EXPECT_EQ(app.m_memory_images.count(image.get()), 1u);
    image.reset();
    EXPECT_EQ(app.m_memory_images.size(), before);
}

TEST_F(DisplayAppTest, ManagerToScreenEndsInTheWindowsClientToScreenOffset) {
    Lumo::LumoAppBase app;
    app.m_preferred_x = 100;
    app.m_preferred_y = 60;
    app.init();
    win::POINT origin{0, 0};
    ASSERT_TRUE(win::ClientToScreen(app.m_hwnd, &origin));
    ASSERT_EQ(origin.x, 100);
    int x = 10, y = 20;
    app.m_widget_manager->manager_to_screen(x, y);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 80);
}

} // namespace
