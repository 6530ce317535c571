/*
 * Follows an application object from construction to destruction and checks what it sets up, what
 * it answers in between and what it leaves behind. Tests put members straight into the state they
 * need, such as loading counts or a recording flag, and then ask the object or let it go.
 * Construction fills process-wide places, among them the global application pointer, the image
 * services and the library handles, and destruction takes them back. That is why several tests end
 * the object in an inner scope or with a reset and look again afterwards.
 */
#include "framework/app/app_fixture.h"

#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/resources/ResourceManager.h"

#include <memory>

namespace {

using lumo_test::AppTest;
using lumo_test::TestApp;

// Pins the values a derived game gets when it sets nothing itself. The global application pointer
// is already set when the constructor returns.
TEST_F(AppTest, AFreshObjectHoldsItsDefaults) {
    TestApp app;
    EXPECT_EQ(Lumo::g_app, &app);
    EXPECT_EQ(app.m_width, 640);
    EXPECT_EQ(app.m_height, 480);
    EXPECT_EQ(app.m_product_name, "Product");
    EXPECT_EQ(app.m_title, L"LumoApp");
    EXPECT_TRUE(app.m_company_name.empty());
    EXPECT_TRUE(app.m_registry_key.empty());
    EXPECT_DOUBLE_EQ(app.get_music_volume(), 0.85);
    EXPECT_DOUBLE_EQ(app.get_sfx_volume(), 0.85);
    EXPECT_EQ(app.m_preferred_x, -1);
    EXPECT_EQ(app.m_preferred_y, -1);
    EXPECT_EQ(app.m_frame_time, 10);
    EXPECT_EQ(app.m_refresh_rate, 100);
    EXPECT_EQ(app.m_aspect_ratio, std::make_pair(4, 3));
    EXPECT_EQ(app.m_demo_prefix, "lumoapp");
    EXPECT_EQ(app.m_demo_file_name, "lumoapp.dmo");
    EXPECT_TRUE(app.m_demo_need_header);
    EXPECT_TRUE(app.m_last_shutdown_clean);
    EXPECT_TRUE(app.m_want_3d);
    EXPECT_TRUE(app.m_windowed);
    EXPECT_EQ(app.m_fullscreen_bits, 32);
    EXPECT_FALSE(app.is_screensaver_mode());
    // The folder of the running program, without its last separator.
    EXPECT_EQ(app.m_change_dir, m_sandbox->program_folder());
    // Indexes 0 to 255 give themselves and higher ones give 255: entry 200 is 200, entry 300 is
    // 255. The 512 entries therefore cover the sum of two bytes, which is 510 at most, without a
    // range check.
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(app.m_saturation_table[i], i < 256 ? i : 255) << i;
}

TEST_F(AppTest, TheStringTableHoldsTheFrameworkTextsAndSetStringReplaces) {
    TestApp app;
    const std::pair<const char*, const wchar_t*> entries[] = {
        {"DIALOG_BUTTON_OK", L"OK"},
        {"DIALOG_BUTTON_CANCEL", L"CANCEL"},
        {"UPDATE_CHECK_TITLE", L"Update Check"},
        {"UPDATE_CHECK_BODY", L"Checking if there are any updates available for this product ..."},
        {"UP_TO_DATE_TITLE", L"Up to Date"},
        {"UP_TO_DATE_BODY", L"There are no updates available for this product at this time."},
        {"NEW_VERSION_TITLE", L"New Version"},
        {"NEW_VERSION_BODY", L"There is an update available for this product.  Would you like "
                             L"to visit the web site to download it?"},
    };
    EXPECT_EQ(app.m_string_table.size(), 8u);
    // The fallback passed here differs from the expected texts, so an id missing from the table
    // would show up as "default".
    for (const auto& [id, text] : entries)
        EXPECT_EQ(app.get_string(id, L"default"), text) << id;
    // An id that is not in the table gives the caller's fallback. The lookup adds nothing: the
    // size is still 8 at the end of the test.
    EXPECT_EQ(app.get_string("FATAL_ERROR", L"FATAL ERROR"), L"FATAL ERROR");
    app.set_string("UP_TO_DATE_TITLE", L"Aktuell");
    EXPECT_EQ(app.get_string("UP_TO_DATE_TITLE", L"x"), L"Aktuell");
    EXPECT_EQ(app.m_string_table.size(), 8u);
}

TEST_F(AppTest, LoadingProgressIsZeroThenACappedFractionThenOne) {
    TestApp app;
    // One of four parts done gives 0.25 once the thread is marked as started. Nine of four would
    // be 2.25 and is capped at 1.
    app.m_loading_total = 4;
    app.m_loading_done = 1;
    EXPECT_EQ(app.get_loading_progress(), 0); // the loading thread has not started
    app.m_loading_thread_started = true;
    EXPECT_DOUBLE_EQ(app.get_loading_progress(), 0.25);
    app.m_loading_done = 9;
    EXPECT_EQ(app.get_loading_progress(), 1);
    // A total of 0 must not be divided by: the answer is 0 although nine parts count as done. The
    // loaded mark then wins over the counts and gives 1.
    app.m_loading_total = 0;
    EXPECT_EQ(app.get_loading_progress(), 0);
    app.m_loaded = true;
    EXPECT_EQ(app.get_loading_progress(), 1);
    app.m_loading_thread_completed = true; // lets the destructor's wait end
}

// Two dialog buttons are passed on: 1000 becomes 2000 plus the dialog's id and 1001 becomes 3000
// plus it, so dialog 5 gives 2005 and 3005. Buttons 7 and 1002 leave no event.
TEST_F(AppTest, DialogButtonsReachTheApplicationsButtonsShifted) {
    TestApp app;
    app.dialog_button_press(5, 1000);
    app.dialog_button_press(5, 1001);
    app.dialog_button_press(5, 7);
    app.dialog_button_release(6, 1000);
    app.dialog_button_release(6, 1001);
    app.dialog_button_release(6, 1002);
    app.button_press(9, 2); // the two-argument press forwards to the one-argument one
    EXPECT_EQ(app.m_events, (std::vector<std::string>{"press 2005", "press 3005", "release 2006",
                                                      "release 3006", "press 9"}));
}

TEST_F(AppTest, DestructionWritesTheSettingsThenIs3DThenTheDemo) {
    std::vector<std::string> writes;
    // Notes the name of a value at the moment it is written, and whether the global application
    // pointer is still set then. Other registry calls are passed over, so the list holds writes
    // alone.
    win::set_registry_observer([&](const win::RegistryCall& call) {
        if (call.call == "RegSetValueExA")
            writes.push_back(call.value + (Lumo::g_app ? " (app set)" : " (app gone)"));
    });
    {
        TestApp app;
        app.m_registry_key = "Maker\\Game";
        app.read_registry_settings();
        app.m_3d_changed = true;
        app.m_recording_demo = true;
        app.m_demo_file_name = path("end.dmo");
        // Drops whatever the set-up may have written, so that the list holds the writes of the
        // destruction that follows.
        writes.clear();
    }
    EXPECT_EQ(Lumo::g_app, nullptr);
    // The order counts here. "Is3D" comes last, and the global pointer is still set during these
    // writes, though it is null once the destruction is over.
    EXPECT_EQ(writes, (std::vector<std::string>{
                          "MusicVolume (app set)", "SfxVolume (app set)", "Muted (app set)",
                          "PreferredX (app set)", "PreferredY (app set)", "CustomCursors (app set)",
                          "InProgress (app set)", "WaitForVSync (app set)", "Is3D (app set)"}));
    EXPECT_EQ(read_file("end.dmo").substr(0, 4), std::string("\x78\xEF\xBE\x42", 4));

    // Without a switch of the 3D mode, "Is3D" is not written.
    writes.clear();
    {
        // Unlike the first object, this one has neither read its settings nor switched its 3D
        // mode. Its end writes no value at all, although it has a registry key.
        TestApp app;
        app.m_registry_key = "Maker\\Game";
    }
    EXPECT_TRUE(writes.empty());
}

TEST_F(AppTest, ScreensaverModeLogsBoxesToTheErrorFileInsteadOfShowingThem) {
    {
        TestApp app;
        app.m_screensaver_mode = true;
        // In this mode the call returns 1 at once, even for a box that asks yes or no, as nobody
        // is there to answer it.
        EXPECT_EQ(app.message_box("first", "caption", win::MB_YESNO), 1);
        app.popup_fatal_error_w(L"second");
    }
    EXPECT_TRUE(boxes().empty());
    std::string log = m_sandbox->read_file(m_sandbox->current_folder() + "/ScrError.txt");
    // The message and its blank take positions 0 to 5 and the two digits of the hour 6 and 7, so
    // the colons of the time are at 8 and 11. The second message starts on a line of its own.
    EXPECT_EQ(log.substr(0, 6), "first ");
    EXPECT_NE(log.find("\nsecond "), std::string::npos);
    // "first hh:mm:ss ticks\n"
    EXPECT_EQ(log[8], ':');
    EXPECT_EQ(log[11], ':');
}

TEST_F(AppTest, AFatalErrorBoxHasTheLocalisedCaptionUnlessShuttingDown) {
    TestApp app;
    app.set_string("FATAL_ERROR", L"\x0421\x0431\x043E\x0439");
    app.popup_fatal_error("broken");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "broken");
    // The wide caption from the string table reaches the box as single bytes of code page 1251:
    // U+0421 becomes D1, U+0431 E1, U+043E EE and U+0439 E9.
    EXPECT_EQ(boxes()[0].caption, "\xD1\xE1\xEE\xE9");
    EXPECT_EQ(boxes()[0].type, win::MB_ICONERROR);
    // Once shutdown has begun, a fatal error opens no further box, so the count stays at 1.
    app.m_shutdown = true;
    app.popup_fatal_error_w(L"ignored");
    EXPECT_EQ(boxes().size(), 1u);
}

} // namespace

namespace {

TEST_F(AppTest, TheDisplayAndSoundLibrariesAreBoundForTheObjectsLifeWhenPresent) {
    // Both are built in; "dsound.dll" is taken away.
    win::remove_module("dsound.dll");
    {
        TestApp app;
        EXPECT_NE(Lumo::g_ddraw_module, nullptr);
        EXPECT_EQ(Lumo::g_dsound_module, nullptr); // missing: a null handle, nothing else
    }
    EXPECT_EQ(Lumo::g_ddraw_module, nullptr);
    // Puts "dsound.dll" back for the tests that run after this one.
    win::restore_modules();
}

} // namespace

namespace {

TEST_F(AppTest, TheApplicationServesImagesWhileItLives) {
    auto app = std::make_unique<TestApp>();
    EXPECT_EQ(&Lumo::image_services(), app.get());
    EXPECT_EQ(Lumo::image_services().saturation_table(), app->m_saturation_table.data());
    {
        // An image enters the application's set when it is constructed and leaves it when
        // destroyed, without any call by the test.
        Lumo::MemoryImage first;
        Lumo::MemoryImage second;
        EXPECT_EQ(app->m_memory_images.size(), 2u);
        EXPECT_EQ(app->m_memory_images.count(&first), 1u);
    }
    EXPECT_TRUE(app->m_memory_images.empty());
    app.reset();
    // With the application gone the image services fall back to the default ones, so the reference
    // never leads to the destroyed object.
    EXPECT_EQ(&Lumo::image_services(), &Lumo::default_image_services());
}

// The application makes its resource manager and deletes it while the shared images and the
// sound manager its records hold still exist.
TEST_F(AppTest, TheResourceManagerLivesWithTheApplication) {
    auto app = std::make_unique<TestApp>();
    Lumo::ResourceManager* manager = app->m_resource_manager;
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->m_app, app.get());
    write_file("res.xml", "<ResourceManifest><Resources id=\"G\"><Image path=\"!scratch\"/>"
                          "</Resources></ResourceManifest>");
    ASSERT_TRUE(manager->parse_resources_file(path("res.xml")));
    ASSERT_TRUE(manager->load_group("G"));
    // The manifest entry has no id, so the image is asked for by its path. The handle returned is
    // a temporary one: after this line the test keeps a bare pointer and no hold on the image.
    Lumo::MemoryImage* image = manager->get_image("!scratch").get();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(app->m_memory_images.count(image), 1u);
    app.reset();
}

} // namespace
