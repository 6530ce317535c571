/*
 * Carries the application object that the framework reaches through g_app, from loading libraries
 * and default texts to an ordered teardown. In between it shows system message boxes and its own
 * dialogs, which are kept by id and handed to the widget manager. Volume changes are remembered
 * here and passed on as zero while a mute is in force. Images are shared through a table keyed by
 * path and variant, which threads enter under ImageSetLock and which a separate sweep empties of
 * unused entries. Several members have empty bodies or fixed answers and do nothing here.
 */
#include "framework/app/LumoAppBase.h"

#include "framework/app/bound_libraries.h"

#include "framework/services/crash/CrashCatcher.h"

#include "framework/display/ImageLinkCache.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/get_image.h"
#include "framework/graphics/imagefiles/j2k_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/core/ascii.h"
#include "platform/crt/stdlib.h"

#include "framework/services/music/BassMusicInterface.h"
#include "framework/services/music/FModMusicInterface.h"
#include "framework/services/resources/ResourceManager.h"
#include "framework/services/sound/SoundInstance.h"
#include "framework/services/sound/SoundManager.h"
#include "framework/services/text/strings.h"
#include "platform/core/codepage.h"
#include "platform/core/fatal_exit.h"
#include "platform/core/filetime.h"
#include "platform/fs/folders.h"
#include "platform/fs/path_resolver.h"
#include "platform/sys/clock.h"
#include "platform/sys/kernel_object.h"
#include "platform/sys/thread.h"
#include "platform/win32/message_box.h"
#include "platform/win32/shell.h"
#include "platform/win32/window.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace Lumo {

// Set at the start of the constructor and cleared late in the destructor, so widgets, dialogs and
// images deleted during teardown can still reach the application.
LumoAppBase* g_app = nullptr;

win::HMODULE g_version_module = nullptr;
win::HMODULE g_user32_module = nullptr;
// Points into user32.dll; null when that library or the function is not available. It has to be
// cleared whenever the module is freed.
win::FARPROC g_get_last_input_info = nullptr;

namespace {

bool g_screensaver_log_started = false; // the error log was emptied once in this process

} // namespace

win::HMODULE g_ddraw_module = nullptr;
win::HMODULE g_dsound_module = nullptr;

// The critical section is made first because ImageSetLock falls back on it while there is no
// display. g_app and the image services are set before the widget and resource managers are made.
LumoAppBase::LumoAppBase() {
    win::InitializeCriticalSection(&m_critical_section);
    g_app = this;
    set_image_services(this);
    g_version_module = win::LoadLibraryA("version.dll");
    g_ddraw_module = win::LoadLibraryA("ddraw.dll");
    g_dsound_module = win::LoadLibraryA("dsound.dll");
    g_user32_module = win::LoadLibraryA("user32.dll");
    g_get_last_input_info =
        g_user32_module ? win::GetProcAddress(g_user32_module, "GetLastInputInfo") : nullptr;
    ImageLib::load_j2k_codec();

    wchar_t module_path[4096] = {};
    win::GetModuleFileNameW(nullptr, module_path, 4096);
    std::string program = wstring_to_string(module_path);
    m_product_version = get_product_version(program);
    // Either kind of slash ends the folder: "C:\Games\demo.exe" gives "C:\Games". A path with no
    // slash at all gives an empty folder.
    std::size_t separator = program.find_last_of("\\/");
    m_change_dir = separator == std::string::npos ? std::string() : program.substr(0, separator);

    m_time_loaded = win::GetTickCount();
    m_product_name = "Product";
    m_title = L"LumoApp";
    // One reading serves all four clocks, so they start out equal.
    const std::uint32_t now = win::GetTickCount();
    m_last_present_time = now;
    m_next_draw_time = now;
    m_last_timer_tick = now;
    m_last_input_time = now;

    // Indexes 0 to 255 map to themselves and 256 to 511 map to 255, so a sum of two bytes, at most
    // 510, can be clamped by a lookup: 200 + 100 = 300 gives 255.
    for (int i = 0; i < 512; ++i)
        m_saturation_table[i] = static_cast<std::uint8_t>(i < 256 ? i : 255);

    // These are only defaults: set_string replaces the text under an id, so a later call with the
    // same id wins.
    set_string("DIALOG_BUTTON_OK", L"OK");
    set_string("DIALOG_BUTTON_CANCEL", L"CANCEL");
    set_string("UPDATE_CHECK_TITLE", L"Update Check");
    set_string("UPDATE_CHECK_BODY",
               L"Checking if there are any updates available for this product ...");
    set_string("UP_TO_DATE_TITLE", L"Up to Date");
    set_string("UP_TO_DATE_BODY", L"There are no updates available for this product at this time.");
    set_string("NEW_VERSION_TITLE", L"New Version");
    set_string("NEW_VERSION_BODY", L"There is an update available for this product.  Would you "
                                   L"like to visit the web site to download it?");

    m_demo_prefix = "lumoapp";
    // Put together once from the prefix; changing m_demo_prefix afterwards does not change the
    // file name.
    m_demo_file_name = m_demo_prefix + ".dmo";

    m_widget_manager = new WidgetManager(this);
    m_resource_manager = new ResourceManager(this);
    // Last, so that a crash during construction finds no half-made application.
    crash_state().app = this;
}

// The order is the point here. Threads end first, dialogs go before the widget manager, shared
// images before the display, and the critical section last, because ImageSetLock uses it again
// once m_display is null.
LumoAppBase::~LumoAppBase() {
    end_threads();
    // A demo's seed pinned at the start holds no longer than its program.
    win::pin_random_seed(std::nullopt);
    // These handles refer to entries of m_shared_images, so they let go while the entries still
    // exist; the table is emptied further down without looking at reference counts.
    m_cursor_images.fill(SharedImageHandle());
    shutdown();
    // Must run before the display is deleted: without a display is_3d_accelerated answers false
    // and that would be what the registry keeps.
    if (m_3d_changed)
        reg_write_boolean("Is3D", is_3d_accelerated());
    for (auto& [id, dialog] : m_dialog_map) {
        // The manager must not be left with a pointer to a deleted widget, so a dialog it still
        // holds is taken out first. One already removed is only deleted.
        if (m_widget_manager->has_widget(dialog))
            m_widget_manager->remove_widget(dialog);
        delete dialog;
    }
    m_dialog_map.clear();
    m_dialog_list.clear();
    delete m_widget_manager;
    m_widget_manager = nullptr;
    // Its records hold shared images and sound ids: it goes before the tables they live in.
    delete m_resource_manager;
    m_resource_manager = nullptr;
    release_overlays_();
    // Widgets killed during the last pass of the loop were never reached by its safe deletes.
    for (const SafeDelete& pending : m_safe_deletes)
        delete pending.object;
    m_safe_deletes.clear();
    // Entries go whatever their reference count, so by now no handle may be left that would still
    // use one.
    for (auto& [key, entry] : m_shared_images) {
        delete entry->m_image;
        delete entry;
    }
    m_shared_images.clear();
    // Once the pointer is null, image locks switch to the critical section and texture releases do
    // nothing.
    delete m_display;
    m_display = nullptr;
    delete m_music_interface;
    m_music_interface = nullptr;
    delete m_sound_manager;
    m_sound_manager = nullptr;
    destroy_cursors_();
    // The exchange makes m_hwnd read as null before its window is destroyed. Clearing the user
    // data matters because DestroyWindow sends messages to the window procedure while it runs, and
    // they must not find this object there.
    for (win::HWND window : {m_hwnd.exchange(nullptr), m_invisible_window}) {
        if (window) {
            win::SetWindowLongPtrW(window, win::GWLP_USERDATA, 0);
            win::DestroyWindow(window);
        }
    }
    m_invisible_window = nullptr;
    if (m_mutex)
        win::CloseHandle(m_mutex);
    m_mutex = nullptr;
    g_app = nullptr;
    // A fault after this point must not reach a destroyed application.
    if (crash_state().app == this)
        crash_state().app = nullptr;
    set_image_services(nullptr);
    write_demo_file();
    // Each handle is nulled as its library is freed, and the function pointer taken from user32 is
    // dropped with them.
    for (win::HMODULE* module :
         {&g_ddraw_module, &g_dsound_module, &g_version_module, &g_user32_module}) {
        if (*module)
            win::FreeLibrary(*module);
        *module = nullptr;
    }
    g_get_last_input_info = nullptr;
    win::DeleteCriticalSection(&m_critical_section);
}

// --- Buttons and dialogs.

void LumoAppBase::button_press(int id, int click_count) {
    (void)click_count;
    // The click count is dropped, so a double click ends in the same handler as a single one.
    button_press(id);
}
void LumoAppBase::button_press(int) {}
void LumoAppBase::button_release(int) {}
void LumoAppBase::button_held(int) {}
void LumoAppBase::button_mouse_enter(int) {}
void LumoAppBase::button_mouse_leave(int) {}
void LumoAppBase::button_mouse_move(int, int, int) {}

// Turns the two standard dialog buttons into ordinary button ids: for dialog 5, button 1000
// arrives as 2005 and button 1001 as 3005. Other buttons are ignored. Dialog ids 1000 apart would
// collide, since button 1000 of dialog 1005 is 3005 as well.
void LumoAppBase::dialog_button_press(int dialog_id, int button_id) {
    if (button_id == 1000)
        button_press(dialog_id + 2000);
    else if (button_id == 1001)
        button_press(dialog_id + 3000);
}

// Uses the same offsets as dialog_button_press, so a press and its release reach the handlers
// under one id.
void LumoAppBase::dialog_button_release(int dialog_id, int button_id) {
    if (button_id == 1000)
        button_release(dialog_id + 2000);
    else if (button_id == 1001)
        button_release(dialog_id + 3000);
}

// --- Main loop, window and display.

void LumoAppBase::update_fraction(float) {}

void LumoAppBase::reinit_images() {
    for_each_memory_image_([](MemoryImage* image) { image->delete_native_data(); });
}
void LumoAppBase::release_image_buffers() {
    for_each_memory_image_([](MemoryImage* image) { image->delete_native_buffers(); });
}
void LumoAppBase::release_image_3d_data() {
    for_each_memory_image_([](MemoryImage* image) { image->delete_all_buffers(); });
}
void LumoAppBase::on_loading_completed() {}
// Gives an object in every case: the plain MusicInterface stands in when there is no working sound
// device, so the caller needs no null check. The destructor deletes the one kept in
// m_music_interface.
MusicInterface* LumoAppBase::create_music_interface(win::HWND window) {
    // Without a sound device there is no sound to play music through either.
    if (!m_sound_manager || !m_sound_manager->initialized())
        return new MusicInterface;
    if (m_use_fmod)
        return new FModMusicInterface(window);
    return new BassMusicInterface(window);
}
void LumoAppBase::on_init_done() {}
void LumoAppBase::on_shutdown() {}
void LumoAppBase::on_loop_ended() {}
void LumoAppBase::load_in_thread() {}
Dialog* LumoAppBase::create_dialog(int id, bool modal, const std::wstring& header,
                                   const std::wstring& lines, const std::wstring& footer,
                                   int button_mode) {
    return new Dialog(nullptr, nullptr, id, modal, header, lines, footer, button_mode);
}
void LumoAppBase::on_window_classes_made() {}

// In full screen the system's box is drawn on the GDI surface, so the display flips to it first.
void LumoAppBase::begin_popup() {
    if (!m_running_windowed && m_display && m_display->m_dd) {
        m_display->m_dd->FlipToGDISurface();
        m_in_system_popup = true;
    }
}

// Pairs with begin_popup and must follow it on every path. The system box runs its own message
// loop, so key and button releases may never have reached the application; the keys are cleared,
// held widget buttons released and the mouse capture given up so that nothing stays pressed.
void LumoAppBase::end_popup() {
    if (!m_running_windowed)
        m_in_system_popup = false;
    reset_timing();
    clear_keys();
    if (m_widget_manager && m_widget_manager->m_buttons_down != 0) {
        m_widget_manager->release_held_buttons();
        win::ReleaseCapture();
    }
}

// In screensaver mode no box appears: the text goes to the log and the answer is 1, the value
// MessageBoxW returns for OK. A caller that offers Yes and No must expect this third answer.
int LumoAppBase::message_box_w(const std::wstring& text, const std::wstring& caption,
                               win::UINT type) {
    if (m_screensaver_mode) {
        log_screensaver_error(wstring_to_string(text));
        return 1;
    }
    begin_popup();
    int answer = win::MessageBoxW(m_hwnd, text.c_str(), caption.c_str(), type);
    end_popup();
    return answer;
}

int LumoAppBase::message_box(const std::string& text, const std::string& caption, win::UINT type) {
    if (m_screensaver_mode) {
        log_screensaver_error(text);
        return 1;
    }
    begin_popup();
    int answer = win::MessageBoxA(m_hwnd, text.c_str(), caption.c_str(), type);
    end_popup();
    return answer;
}

// After m_shutdown is set the box is left out, but begin_popup and end_popup still run as a pair.
void LumoAppBase::popup_fatal_error_w(const std::wstring& text) {
    if (m_screensaver_mode) {
        log_screensaver_error(wstring_to_string(text));
        return;
    }
    begin_popup();
    if (!m_shutdown)
        win::MessageBoxW(m_hwnd, text.c_str(), get_string("FATAL_ERROR", L"FATAL ERROR").c_str(),
                         win::MB_ICONERROR);
    end_popup();
}

void LumoAppBase::popup_fatal_error(const std::string& text) {
    if (m_screensaver_mode) {
        log_screensaver_error(text);
        return;
    }
    begin_popup();
    if (!m_shutdown) {
        // The string table holds wide text, while MessageBoxA needs the caption in the same narrow
        // form as the message.
        std::string caption = wstring_to_string(get_string("FATAL_ERROR", L"FATAL ERROR"));
        win::MessageBoxA(m_hwnd, text.c_str(), caption.c_str(), win::MB_ICONERROR);
    }
    end_popup();
}

// The first error in a process empties the file and later ones are appended. The flag is set even
// when the file cannot be opened, so the next attempt appends. A line holds the text, the local
// time and the tick count, such as "No device 09:05:03 123456".
void LumoAppBase::log_screensaver_error(const std::string& text) {
    std::FILE* file = std::fopen(win::resolve_path("ScrError.txt").c_str(),
                                 g_screensaver_log_started ? "a" : "w");
    g_screensaver_log_started = true;
    if (!file)
        return;
    win::SYSTEMTIME local;
    win::GetLocalTime(&local);
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.wHour, local.wMinute, local.wSecond);
    std::fprintf(file, "%s %s %u\n", text.c_str(), clock, win::GetTickCount());
    std::fclose(file);
}

// Makes the next logged error start the file afresh instead of appending to it.
void LumoAppBase::reset_screensaver_log() {
    g_screensaver_log_started = false;
}

void LumoAppBase::on_url_open_failed(const std::string&) {
    m_url_open_pending = false;
}

// The pending mark is cleared before shutdown, so the request no longer counts as open while the
// application closes.
void LumoAppBase::on_url_opened(const std::string&) {
    m_url_open_pending = false;
    if (m_shutdown_after_url)
        shutdown();
}

// Asking again for an address that is still pending returns true without a second launch, and the
// new shutdown_after is then ignored. A different address takes over the pending slot. After a
// successful launch the request stays pending until on_url_opened or on_url_open_failed is called.
bool LumoAppBase::open_url(const std::string& address, bool shutdown_after) {
    if (m_url_open_pending && m_pending_url == address)
        return true;
    m_shutdown_after_url = shutdown_after;
    m_url_open_pending = true;
    m_pending_url = address;
    m_url_open_time = win::GetTickCount();
    win::HINSTANCE result =
        win::ShellExecuteA(m_hwnd, "open", address.c_str(), nullptr, nullptr, win::SW_SHOWNORMAL);
    // ShellExecuteA reports success by a value above 32; it is not a real module handle, so it is
    // compared as a number.
    if (reinterpret_cast<std::intptr_t>(result) <= 32) {
        on_url_open_failed(address);
        return false;
    }
    return true;
}

// The zero replaces the remembered music volume, so a later unmute does not bring the music back.
void LumoAppBase::enter_fatal_error_state() {
    set_music_volume(0);
    if (m_hwnd)
        win::ShowWindow(m_hwnd, win::SW_HIDE);
    m_fatal_error = true;
    update_cursor();
}

std::string LumoAppBase::get_crash_info() {
    // Ticks are milliseconds. A run of 3,725,000 ticks is 3725 seconds and prints as 01:02:05.
    std::uint32_t seconds = (win::GetTickCount() - m_time_loaded) / 1000;
    char loaded[32];
    std::snprintf(loaded, sizeof loaded, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    char thread[32];
    std::snprintf(thread, sizeof thread, "%X", static_cast<unsigned>(m_main_thread_id));
    return "Product: " + m_product_name + "\r\nVersion: " + m_product_version +
           "\r\nTime Loaded: " + loaded + "\r\nFullscreen: " + (m_windowed ? "No" : "Yes") +
           "\r\nPrimary ThreadId: " + thread + "\r\n";
}

void LumoAppBase::add_crash_report_fields(std::map<std::string, std::string>&) {}

void LumoAppBase::on_instance_notify(win::WPARAM, win::LPARAM) {}
void LumoAppBase::on_before_display_init() {}
void LumoAppBase::on_after_display_init() {}
bool LumoAppBase::change_directory(const std::string&) {
    return false;
}

// --- Sound.

void LumoAppBase::play_sample(int sound_id, int pan) {
    if (!m_sound_manager)
        return;
    if (SoundInstance* instance = m_sound_manager->get_sound_instance(sound_id)) {
        instance->set_pan(pan);
        instance->play(false, true);
    }
}
void LumoAppBase::play_sample(int sound_id) {
    if (!m_sound_manager)
        return;
    if (SoundInstance* instance = m_sound_manager->get_sound_instance(sound_id))
        instance->play(false, true);
}
double LumoAppBase::get_master_volume() {
    return m_sound_manager ? m_sound_manager->get_master_volume() : 0;
}
double LumoAppBase::get_music_volume() {
    return m_music_volume;
}
double LumoAppBase::get_sfx_volume() {
    return m_sfx_volume;
}
bool LumoAppBase::is_muted() {
    return m_mute_count > 0;
}
void LumoAppBase::set_master_volume(double volume) {
    if (m_sound_manager)
        m_sound_manager->set_master_volume(volume);
    m_sfx_volume = volume;
}
// The wanted volume is remembered even while muted, and only the music interface is given 0.
// Setting 0.8 during a mute stays silent, and the last unmute then sends 0.8.
void LumoAppBase::set_music_volume(double volume) {
    m_music_volume = volume;
    if (m_music_interface)
        m_music_interface->set_volume(m_mute_count > 0 ? 0 : volume);
}
// Works as set_music_volume does, with the sound manager as the receiver.
void LumoAppBase::set_sfx_volume(double volume) {
    m_sfx_volume = volume;
    if (m_sound_manager)
        m_sound_manager->set_volume(m_mute_count > 0 ? 0 : volume);
}

// Mutes nest: two calls need two unmutes before sound returns. The count goes up before the
// setters are called because they read it to choose between 0 and the remembered volume.
void LumoAppBase::mute(bool automatic) {
    ++m_mute_count;
    if (automatic)
        ++m_auto_mute_count;
    set_music_volume(m_music_volume);
    set_sfx_volume(m_sfx_volume);
}

// A call without a matching mute leaves both counts alone and merely sends the remembered volumes
// again.
void LumoAppBase::unmute(bool automatic) {
    if (m_mute_count > 0) {
        --m_mute_count;
        if (automatic)
            --m_auto_mute_count;
    }
    set_music_volume(m_music_volume);
    set_sfx_volume(m_sfx_volume);
}

// A finished load gives 1 whatever the counters say. A total of 0 is answered before the division,
// and a count that overshoots its estimate, such as 12 of 10, is held at 1.
double LumoAppBase::get_loading_progress() {
    if (m_loaded)
        return 1;
    if (!m_loading_thread_started || m_loading_total == 0)
        return 0;
    double fraction = static_cast<double>(m_loading_done) / m_loading_total;
    return fraction > 1 ? 1 : fraction;
}

// An image link for the path is preferred to reading the file. The result is null when neither
// gives an image; otherwise it belongs to the caller, as get_shared_image shows by deleting a
// surplus one.
DDImage* LumoAppBase::get_image(const std::string& path, bool commit_bits) {
    if (DDImage* linked = load_image_link(path, commit_bits))
        return linked;
    std::unique_ptr<ImageLib::Image> file = ImageLib::get_image(path, true);
    if (!file)
        return nullptr;
    return image_from_file(*file, path, commit_bits);
}

DDImage* LumoAppBase::image_from_file(const ImageLib::Image& file, const std::string& path,
                                      bool commit_bits) {
    auto* image = new DDImage(m_display);
    image->m_file_path = path;
    image->set_bits(file.m_bits.get(), file.m_width, file.m_height, commit_bits);
    return image;
}

// Drawing the source at a negative offset brings the wanted corner to the origin: for a rectangle
// at (10, 20) of 32 by 16, source pixel (10, 20) lands on (0, 0) of a 32 by 16 copy. The caller
// owns the copy.
DDImage* LumoAppBase::copy_image_part(Image* image, const Rect& rect) {
    auto* copy = new DDImage(m_display);
    copy->Create(rect.m_width, rect.m_height);
    {
        // The inner block ends the Graphics object before the cel and animation data are copied
        // and the image is handed out.
        Graphics graphics(copy);
        graphics.draw_image(image, -rect.m_x, -rect.m_y);
    }
    copy->copy_cels_and_animation(*image);
    return copy;
}

DDImage* LumoAppBase::copy_image(Image* image) {
    return copy_image_part(image, Rect(0, 0, image->get_width(), image->get_height()));
}

// Keys fold ASCII letters only, never by the process locale. The image is made outside the
// image-set lock and the entry goes into the table with its image set: a second thread asking for
// the same name meanwhile (the loading thread, a font, the skin) never finds an entry without its
// image. Two first askers both load; the one that comes back second takes the other's entry and
// drops its own image.
SharedImageHandle LumoAppBase::get_shared_image(const std::string& path, const std::string& variant,
                                                bool* created) {
    // Path and variant both count: "Images/Logo" and "images/logo" share an entry when their
    // variants match, while another variant gets its own. The file itself is still opened by the
    // path as given.
    const std::pair<std::string, std::string> key(win::ascii_upper(path),
                                                  win::ascii_upper(variant));
    SharedImageHandle handle;
    {
        ImageSetLock lock(*this);
        auto found = m_shared_images.find(key);
        if (found != m_shared_images.end()) {
            handle = found->second;
            if (created)
                *created = false;
            return handle;
        }
    }
    MemoryImage* image = nullptr;
    // A name starting with '!' is never looked up on disk. It gets a new blank image, and the
    // created flag tells the caller that it is the one to fill it.
    if (!path.empty() && path[0] == '!')
        image = new DDImage(m_display);
    else
        image = get_image(path, true);
    bool is_new = false;
    {
        ImageSetLock lock(*this);
        // Indexing adds a null slot when the key is absent, so a slot that is not null means
        // another asker finished first. When loading gave no image the entry is still made, and
        // later askers get that null without a new attempt.
        SharedImageEntry*& slot = m_shared_images[key];
        if (!slot) {
            slot = new SharedImageEntry;
            slot->m_image = image;
            image = nullptr;
            is_new = true;
        }
        // Taken while the lock is held, so clean_shared_images cannot drop the entry before this
        // handle refers to it.
        handle = slot;
    }
    delete image; // another asker's came first
    if (created)
        *created = is_new;
    return handle;
}

// Drops the entries no handle refers to. It works in two steps: under the lock, unused entries
// leave the table and their images are collected; the images are deleted once the lock is
// released.
void LumoAppBase::clean_shared_images() {
    std::vector<MemoryImage*> unused;
    {
        ImageSetLock lock(*this);
        // With no change marked since the last sweep, a call costs only the lock and skips the
        // walk over the table.
        if (!m_shared_images_changed)
            return;
        for (auto it = m_shared_images.begin(); it != m_shared_images.end();) {
            if (it->second->m_ref_count == 0) {
                unused.push_back(it->second->m_image);
                delete it->second;
                // Erasing invalidates the current iterator, so the walk goes on from the one erase
                // returns.
                it = m_shared_images.erase(it);
            } else {
                ++it;
            }
        }
        m_shared_images_changed = false;
    }
    // Deleting an image takes the image-set lock itself; the lock is recursive, but the images
    // go after the table is consistent.
    for (MemoryImage* image : unused)
        delete image;
}

void LumoAppBase::release_all_textures() {
    if (m_display)
        m_display->release_textures();
}

void LumoAppBase::add_memory_image(MemoryImage* image) {
    ImageSetLock lock(*this);
    m_memory_images.insert(image);
}

// The image leaves the set first, so a walk over the registered images cannot meet it while its
// texture is being released. The lock is let go before the display is called.
void LumoAppBase::remove_memory_image(MemoryImage* image) {
    {
        ImageSetLock lock(*this);
        m_memory_images.erase(image);
    }
    release_image_data(image);
}

NativeDisplay* LumoAppBase::native_display() {
    return m_display;
}

// Without a display there is no texture to forget, which lets images be unregistered before the
// display is made and after it is deleted.
void LumoAppBase::release_image_data(MemoryImage* image) {
    if (m_display)
        m_display->forget_image_texture(image);
}

bool LumoAppBase::copy_texture_to_bits(MemoryImage* image) {
    return m_display && m_display->read_back_image(image);
}

void LumoAppBase::add_shared_texture_use(Image* texture) {
    image_link_cache().add_shared_texture_use(texture);
}

// Qualified: the unqualified name is this member and would recurse.
void LumoAppBase::release_shared_texture(Image* texture) {
    Lumo::release_shared_texture(texture);
}

// Remembers which display it found, so the destructor leaves the very lock entered here even if
// the application's m_display changes in between.
LumoAppBase::ImageSetLock::ImageSetLock(LumoAppBase& app) : m_app(app), m_display(app.m_display) {
    if (m_display)
        m_display->m_lock.enter();
    else
        win::EnterCriticalSection(&m_app.m_critical_section);
}

LumoAppBase::ImageSetLock::~ImageSetLock() {
    if (m_display)
        m_display->m_lock.leave();
    else
        win::LeaveCriticalSection(&m_app.m_critical_section);
}

// --- Dialogs.

Dialog* LumoAppBase::do_dialog(int id, bool modal, const std::wstring& header,
                               const std::wstring& lines, const std::wstring& footer,
                               int button_mode) {
    // The old dialog with this id goes before the new one is made. If create_dialog returns null,
    // none is left under the id.
    kill_dialog_by_id(id);
    Dialog* dialog = create_dialog(id, modal, header, lines, footer, button_mode);
    if (dialog)
        add_dialog_with_id(id, dialog);
    return dialog;
}
Dialog* LumoAppBase::get_dialog(int id) {
    auto found = m_dialog_map.find(id);
    return found == m_dialog_map.end() ? nullptr : found->second;
}
void LumoAppBase::add_dialog(Dialog* dialog) {
    add_dialog_with_id(dialog->m_id, dialog);
}

// A dialog already under the id is killed first, so the one passed in must not be registered there
// already: it would be queued for deletion and then added again.
void LumoAppBase::add_dialog_with_id(int id, Dialog* dialog) {
    kill_dialog_by_id(id);
    // A width of 0 means no size was given, so a default is worked out: on an 800 by 600 screen
    // the dialog is 400 wide at x 200, y 120, as high as its content asks for.
    if (dialog->m_width == 0) {
        int width = m_width / 2;
        int height = dialog->get_preferred_height(width);
        dialog->resize((m_width - width) / 2, m_height / 5, width, height);
    }
    m_dialog_map[id] = dialog;
    m_dialog_list.push_back(dialog);
    m_widget_manager->add_widget(dialog);
    if (dialog->is_modal()) {
        m_widget_manager->add_base_modal(dialog);
        on_modal_dialog_added();
    }
}

// Looks the dialog up by its own m_id; one registered under another id through add_dialog_with_id
// has to be killed by that id.
bool LumoAppBase::kill_dialog(Dialog* dialog) {
    return kill_dialog_by_id(dialog->m_id);
}

bool LumoAppBase::kill_dialog_by_id(int id) {
    return kill_dialog_ex(id, true, true);
}

// Returns false when no dialog has the id. Asking for deletion also removes the widget, whatever
// remove_widget says, since the manager must not keep a dialog that is about to go.
bool LumoAppBase::kill_dialog_ex(int id, bool remove_widget, bool delete_dialog) {
    auto found = m_dialog_map.find(id);
    if (found == m_dialog_map.end())
        return false;
    Dialog* dialog = found->second;
    // A result still at -1 becomes 0, while one already set is kept for whoever reads it.
    if (dialog->m_result == -1)
        dialog->m_result = 0;
    // Taken out of both collections before the modal hook runs, so get_dialog_count no longer
    // includes it there.
    m_dialog_list.remove(dialog);
    m_dialog_map.erase(found);
    if (remove_widget || delete_dialog)
        m_widget_manager->remove_widget(dialog);
    if (dialog->is_modal()) {
        on_modal_dialog_removed();
        m_widget_manager->remove_base_modal(dialog);
    }
    // Goes through safe_delete instead of a plain delete because the kill may come from the
    // dialog's own button handler, which still has to return.
    if (delete_dialog)
        safe_delete(dialog);
    return true;
}
int LumoAppBase::get_dialog_count() {
    return static_cast<int>(m_dialog_map.size());
}
void LumoAppBase::on_modal_dialog_added() {}
void LumoAppBase::on_modal_dialog_removed() {}
void LumoAppBase::on_got_focus() {}
void LumoAppBase::on_lost_focus() {}

// System characters come from keys pressed with Alt, so this answers true for Alt+Enter and for
// Alt+R in either case.
bool LumoAppBase::swallow_sys_char(int character) {
    return character == '\r' || character == 'r' || character == 'R';
}
bool LumoAppBase::intercept_key_down(int, bool, bool) {
    return false;
}
void LumoAppBase::on_close_requested() {}
void LumoAppBase::unnamed_hook() {}
std::string LumoAppBase::get_crash_extra_info() {
    return {};
}
bool LumoAppBase::unnamed_query(int, int) {
    return false;
}
void LumoAppBase::on_before_registry_read() {}

bool LumoAppBase::is_window_enabled() {
    return !m_disabled;
}

void LumoAppBase::set_cursor(int number) {
    m_cursor_num = number;
    update_cursor();
}

void LumoAppBase::set_custom_cursors(bool on) {
    m_custom_cursors = on;
    update_cursor();
}

bool LumoAppBase::is_3d_accelerated() const {
    // The display interface holds the 3D flag; without one nothing runs in 3D.
    return m_display && m_display->m_is_3d;
}

void LumoAppBase::exit_process(int code) {
    plat::fatal_exit(code);
}

// A missing id gives the default and adds nothing to the table; an id set to empty text gives that
// empty text. The fatal error caption relies on the default, as the constructor sets no text for
// it.
std::wstring LumoAppBase::get_string(const std::string& id,
                                     const std::wstring& default_text) const {
    auto found = m_string_table.find(id);
    return found == m_string_table.end() ? default_text : found->second;
}

void LumoAppBase::set_string(const std::string& id, const std::wstring& text) {
    m_string_table[id] = text;
}

} // namespace Lumo
