// The framework's application object: one per process. It owns the windows, the display, the
// sound and music, the widget tree, the dialogs and the string table, carries every setting and
// counter of the main loop, keeps the registry settings and records and replays demos. The
// application layer derives its application from it, and the game its own from that.
#pragma once

#include "framework/app/app_pointer.h"
#include "framework/app/cursor_numbers.h"
#include "framework/app/demo_records.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/ImageServices.h"
#include "framework/graphics/images/SharedImageHandle.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/DialogListener.h"
#include "platform/core/module.h"
#include "platform/core/types.h"
#include "platform/registry/registry.h"
#include "platform/sys/critical_section.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace win {
struct HICON__;
using HCURSOR = HICON__*; // as platform/win32/window.h has it
} // namespace win

namespace ImageLib {
class Image;
}

namespace Lumo {

class WidgetManager;
class Widget;
class Dialog;
class DDInterface;
class DDImage;
class Graphics;
class MemoryImage;
class SoundManager;
class MusicInterface;
class ResourceManager;

// "ddraw.dll" and "dsound.dll", bound by the application's constructor; null when missing.
extern win::HMODULE g_ddraw_module;
extern win::HMODULE g_dsound_module;

// The system ticks of the last monitor-power request the window procedure saw; the screen-saver
// filter lets the monitor's waking up pass for a second after it.
struct MonitorPowerRequest {
    bool seen = false;
    std::uint32_t tick = 0;
};
extern MonitorPowerRequest g_last_monitor_power_request;

// The phase of update_app_step: messages → process one → (process two after an update) →
// process done → messages. The numbers are the stored ones.
enum class UpdateAppState : int {
    messages = 0,
    process_one = 1,
    process_two = 2,
    process_done = 3,
};

// Single-step mode, set by the debug keys. The numbers are the stored ones.
enum class StepMode : int {
    run = 0,
    one_step = 1,           // one step requested
    stopped_after_step = 2, // stopped after a step; each pass only waits one frame time
};

class LumoAppBase : public ButtonListener, public DialogListener, public ImageServices {
public:
    LumoAppBase();

    // --- Buttons: the application listens to its own buttons and dialogs.
    void button_press(int id, int click_count) override;
    void button_press(int id) override;
    void button_release(int id) override;
    void button_held(int id) override;
    void button_mouse_enter(int id) override;
    void button_mouse_leave(int id) override;
    void button_mouse_move(int id, int x, int y) override;

    // --- Main loop.
    virtual bool update_frame(bool allow_sleep);
    virtual void run_update();
    virtual bool try_update();
    virtual void update_fraction(float fraction);
    virtual void make_window();
    virtual void update_cursor();
    virtual void reinit_images();
    virtual void release_image_buffers();
    virtual void release_image_3d_data();
    virtual void on_loading_completed();
    ~LumoAppBase() override;
    virtual MusicInterface* create_music_interface(win::HWND window);
    virtual void on_init_done();
    virtual void on_shutdown();
    virtual void on_loop_ended();
    virtual void load_in_thread();
    virtual void write_registry_settings();
    virtual void read_registry_settings();
    virtual Dialog* create_dialog(int id, bool modal, const std::wstring& header,
                                  const std::wstring& lines, const std::wstring& footer,
                                  int button_mode);
    virtual void on_window_classes_made();
    virtual void begin_popup();
    virtual void end_popup();
    virtual int message_box_w(const std::wstring& text, const std::wstring& caption,
                              win::UINT type);
    virtual int message_box(const std::string& text, const std::string& caption, win::UINT type);
    virtual void popup_fatal_error_w(const std::wstring& text);
    virtual void popup_fatal_error(const std::string& text);
    virtual void log_screensaver_error(const std::string& text);
    // Forgets that this process began the screen-saver error log, so that the next line empties
    // it again, as at the start of a run (tests).
    static void reset_screensaver_log();
    virtual void safe_delete(Widget* object);
    virtual void on_url_open_failed(const std::string& address);
    virtual void on_url_opened(const std::string& address);
    virtual bool open_url(const std::string& address, bool shutdown_after);
    virtual std::string get_product_version(const std::string& file_path);
    virtual void enter_fatal_error_state();
    virtual std::string get_crash_info();
    virtual void add_crash_report_fields(std::map<std::string, std::string>& fields);
    virtual void shutdown();
    virtual void read_command_line();
    virtual void split_arguments(const std::string& text);
    virtual void parse_command_line(const std::string& name, const std::string& value);
    virtual void on_instance_notify(win::WPARAM wparam, win::LPARAM lparam);
    virtual void on_second_instance();
    virtual void start();
    virtual void init();
    virtual void on_before_display_init();
    virtual void on_after_display_init();
    virtual bool change_directory(const std::string& folder);
    virtual void play_sample(int sound_id, int pan);
    virtual void play_sample(int sound_id);
    virtual double get_master_volume();
    virtual double get_music_volume();
    virtual double get_sfx_volume();
    virtual bool is_muted();
    virtual void set_master_volume(double volume);
    virtual void set_music_volume(double volume);
    virtual void set_sfx_volume(double volume);
    virtual void mute(bool automatic);
    virtual void unmute(bool automatic);
    virtual double get_loading_progress();
    virtual DDImage* get_image(const std::string& path, bool commit_bits);
    // An image of the display holding the file's pixels, as get_image makes it from a file read
    // elsewhere (on a loader thread); the main thread's.
    DDImage* image_from_file(const ImageLib::Image& file, const std::string& path,
                             bool commit_bits);
    DDImage* copy_image_part(Image* image, const Rect& rect);
    DDImage* copy_image(Image* image);
    void clean_shared_images();
    void release_all_textures();
    virtual SharedImageHandle get_shared_image(const std::string& path, const std::string& variant,
                                               bool* created);
    virtual void switch_screen_mode(bool windowed, bool is_3d, bool force);
    virtual void switch_screen_mode_keep_3d(bool windowed);
    virtual void reapply_screen_mode();
    virtual void set_screen_image_option(bool on);
    virtual Dialog* do_dialog(int id, bool modal, const std::wstring& header,
                              const std::wstring& lines, const std::wstring& footer,
                              int button_mode);
    virtual Dialog* get_dialog(int id);
    virtual void add_dialog(Dialog* dialog);
    virtual void add_dialog_with_id(int id, Dialog* dialog);
    virtual bool kill_dialog(Dialog* dialog);
    virtual bool kill_dialog_by_id(int id);
    virtual bool kill_dialog_ex(int id, bool remove_widget, bool delete_dialog);
    virtual int get_dialog_count();
    virtual void on_modal_dialog_added();
    virtual void on_modal_dialog_removed();
    virtual void on_got_focus();
    virtual void on_lost_focus();
    virtual bool swallow_sys_char(int character);
    virtual bool debug_key_down(int key);
    virtual bool intercept_key_down(int key, bool ctrl, bool alt);
    virtual void on_close_requested();
    // Kept for its slot; nothing calls it.
    virtual void unnamed_hook();
    virtual std::string get_crash_extra_info();
    // Kept for its slot; nothing calls it.
    virtual bool unnamed_query(int first, int second);
    virtual bool draw_dirty();
    virtual void redraw(const win::RECT* rect);
    virtual void on_before_registry_read();
    virtual void do_main_loop();
    virtual bool update_app_step(bool* updated);
    virtual bool UpdateApp();
    virtual bool is_window_enabled();
    // Over the finished frame, into the screen image, right before draw_dirty presents it:
    // what must lie above every widget (the game's own cursor). Nothing here.
    virtual void draw_over_frame(Graphics& g);
    // A played-back input record as the window message it stands for, right after the widget
    // manager has had it, for a layer above that reads its input from the window's messages.
    // Nothing here.
    virtual void on_demo_input(win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
    // Recording or playing a demo: the run then goes update by update, the same in the recording
    // and in every replay, whatever the machine's pace. Its clocks read demo_time_ms, the time
    // of the updates run so far, instead of the machine's.
    bool demo_in_step() const { return m_recording_demo || m_playing_demo; }
    std::uint64_t demo_time_ms() const {
        return static_cast<std::uint64_t>(m_update_count) *
               static_cast<std::uint64_t>(m_frame_time);
    }

    // --- Dialog buttons: 1000 and 1001 become the application's buttons id + 2000 and + 3000.
    void dialog_button_press(int dialog_id, int button_id) override;
    void dialog_button_release(int dialog_id, int button_id) override;

    // --- Main loop bookkeeping.
    void update_pending_time();
    // After anything that stalls the loop: the stalled time is not caught up.
    void reset_timing();
    void reset_frame_stats();

    // --- Display mode.
    std::int32_t init_display();
    void set_3d_acceleration(bool on, bool reinit);
    bool is_3d_supported() const { return true; }
    bool is_3d_recommended() const { return true; }

    // --- Window procedure and deferred input.
    static win::LRESULT window_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                                    win::LPARAM lparam);
    bool process_deferred_messages(bool single);
    void process_demo();
    void rehup_focus();
    void clear_keys();
    void process_safe_deletes();

    bool is_screensaver_mode() const { return m_screensaver_mode; }
    // Waits while the loading thread has started and not completed, then joins it.
    void wait_for_loading_thread();
    // Ends the framework threads before anything they use goes: waits for the loading thread,
    // then has the cursor thread end and joins it. Every destructor of the application's chain
    // calls it first, while the parts the threads reach (the derived application's included)
    // are all there; a second call does nothing.
    void end_threads();

    // --- The framework threads. Each starts once; starting either raises the main thread to
    // above-normal priority. The cursor thread ends at shutdown, which joins it.
    void start_cursor_thread();
    void start_loading_thread();
    // What the cursor thread keeps between its passes: the position it last had the display draw
    // the cursor at (before any frame is presented; afterwards the display's own drawn position).
    struct CursorTrack {
        int x = 0;
        int y = 0;
        bool sent = false; // a position was sent
    };
    // One pass of the cursor thread, which makes one every 10 ms.
    void cursor_thread_pass(CursorTrack& track);
    // Image cursors (m_cursor_images) in place of the system cursors, then update_cursor.
    void set_custom_cursors(bool on);
    // The cursor by number (cursor_numbers.h), then update_cursor.
    void set_cursor(int number);
    int get_cursor() const { return m_cursor_num; }

    // --- The clipboard, for the main window. Neither is touched during demo playback; the read
    // text takes part in a demo (recorded, or replaced by the recorded text). A clipboard that
    // cannot be opened is left as it is and reads as "".
    void copy_to_clipboard(const std::string& text);
    std::string get_clipboard();
    void exit_process(int code);
    bool is_3d_accelerated() const override;

    // --- What images ask of the application (the display parts answer once a display exists).
    void add_memory_image(MemoryImage* image) override;
    void remove_memory_image(MemoryImage* image) override;
    const std::uint8_t* saturation_table() const override { return m_saturation_table.data(); }
    NativeDisplay* native_display() override;
    void release_image_data(MemoryImage* image) override;
    bool copy_texture_to_bits(MemoryImage* image) override;
    void set_shared_images_changed() override { m_shared_images_changed = true; }
    void add_shared_texture_use(Image* texture) override;
    void release_shared_texture(Image* texture) override;

    // --- The string table: localised texts by identifier, each use with its built-in default.
    std::wstring get_string(const std::string& id, const std::wstring& default_text) const;
    void set_string(const std::string& id, const std::wstring& text);

    // --- Registry settings under HKEY_CURRENT_USER\SOFTWARE\<m_registry_key>. A value name with
    // a '\' names a subkey. Every read and write takes part in a demo.
    bool reg_write_value(const std::string& name, win::DWORD type, const win::BYTE* data,
                         win::DWORD size);
    bool reg_write_string(const std::string& name, const std::string& text);
    bool reg_write_integer(const std::string& name, int value);
    bool reg_write_boolean(const std::string& name, bool value);
    bool reg_read_value(const std::string& name, win::DWORD* type, win::BYTE* data,
                        win::DWORD* size);
    bool reg_read_value_root(const std::string& name, win::DWORD* type, win::BYTE* data,
                             win::DWORD* size, win::HKEY root);
    bool reg_read_integer(const std::string& name, int* value);
    bool reg_read_boolean(const std::string& name, bool* value);
    void reg_erase_value(const std::wstring& name);

    // --- Demo recording and playback.
    bool read_demo_file(std::string* error);
    void write_demo_file();
    void begin_demo_record();
    bool read_demo_header();
    void sync_demo_buffer(Buffer& buffer);
    void sync_demo_string(std::string& text);
    bool read_file_to_buffer(const std::string& path, Buffer& buffer, bool skip_demo);

    // --- Developer tools, reached through the debug keys; both write into the application-data
    // folder and report nothing.
    // The screen (or, without a display surface, the widget tree) as the next "imageN.png" in
    // "_screenshots".
    void take_screenshot();
    // Rewrites "_dump": "imagelist.html" with each memory image's memory, and every image with
    // its thumbnail.
    void dump_images();
    // "Video Stats": the 3D mode, image and sound counts, video and texture memory by format.
    void show_video_stats();

    // --- Moving around in a demo being played back: system dialogs owned by the main window.
    // "Marker List": the markers ahead of the current update; a double click jumps to one.
    int show_marker_list();
    // "Jump To Time": a time before the demo's end as "h:m:s" (or "m:s", "s"), kept in the
    // registry value "DemoJumpTime" between uses.
    int show_jump_to_time();
    // Silences music and effects, or gives back the volumes it took.
    void toggle_demo_sound();

    // --- Screen-saver mode: sees every message first; true when it took the message, whose
    // result is then in *result. Small mouse jitters and the monitor waking up do not end the
    // screen saver; input does, after the system's password check where one is set.
    bool screensaver_filter(win::HWND window, win::UINT message, win::WPARAM wparam,
                            win::LPARAM lparam, win::LRESULT* result);
    // Forgets the filter's process-wide state, as at the start of a run (tests).
    static void reset_screensaver_filter();

    // --- Debug overlays, drawn at the bottom right by draw_dirty while m_show_fps is set.
    // Kind 0: counts a frame; once a second redraws the frame rate and the drawing statistics.
    void draw_fps_overlay();
    // Kind 1: the position, redrawn on every call.
    void draw_mouse_overlay(int x, int y);
    // The time left in the demo being played, redrawn once a second of play.
    void draw_demo_overlay();
    // The next frame-rate overlay shows 0 and starts a new measurement; for the key that turns
    // the overlay on.
    void restart_fps_overlay();

    // --- Idle watch: while the windowed program is left alone longer than the system's
    // screen-saver timeout allows, the loop suspends so that the screen saver can start.
    // draw_dirty calls it at most once a second with the multimedia clock.
    void idle_watch(std::uint32_t now);
    bool is_idle_suspended() const;

    // --- Command line.
    int find_demo_number(const std::string& base, int count, bool delete_oldest);

    // Identity, set by the derived classes before init.
    std::uint32_t m_random_seed = 0; // seed of the framework's random generator; kept in demos
    std::string m_company_name;      // the maker's name
    std::string m_product_name;      // crash information, the application-data folder
    std::wstring m_title;            // window title
    std::string m_registry_key;      // key under "SOFTWARE\" of the registry settings
    std::string m_change_dir;        // folder made current by init
    std::string m_product_version;   // crash information, demo files
    int m_width = 640;               // logical screen size
    int m_height = 480;
    int m_preferred_x = -1; // window position to restore; -1 means none
    int m_preferred_y = -1;

    // Sound.
    double m_music_volume = 0.85; // volumes from 0 to 1
    double m_sfx_volume = 0.85;
    double m_saved_music_volume = 0; // held while the demo's sound toggle keeps them at 0
    double m_saved_sfx_volume = 0;
    int m_mute_count = 0;      // nesting of mute; both volumes apply as 0 while above 0
    int m_auto_mute_count = 0; // the part of m_mute_count that is automatic muting
    bool m_use_fmod = false;   // the FMOD music library instead of BASS; never set here

    win::CRITICAL_SECTION m_critical_section;           // the framework lock
    std::array<std::uint8_t, 512> m_saturation_table{}; // clamps sums of two colour channels

    // Owned parts.
    WidgetManager* m_widget_manager = nullptr; // root of the widget tree
    std::map<int, Dialog*> m_dialog_map;       // dialogs by id
    std::list<Dialog*> m_dialog_list;          // the same dialogs in order of addition
    DDInterface* m_display = nullptr;          // created by init
    MusicInterface* m_music_interface = nullptr;
    SoundManager* m_sound_manager = nullptr;
    ResourceManager* m_resource_manager = nullptr;
    // The statistics image the frame-rate and mouse-position overlays share, and the demo
    // image; surface images of the display, made on first use. Both go before the display.
    DDImage* m_fps_overlay_image = nullptr;
    DDImage* m_demo_overlay_image = nullptr;

    // Threads and times.
    win::DWORD m_main_thread_id = 0; // the thread that ran init; 0 before
    std::uint32_t m_time_loaded = 0; // system ticks at construction

    bool m_screensaver_mode = false;    // running as a screen saver
    bool m_registry_read = false;       // the settings were read; they are written back at shutdown
    bool m_last_shutdown_clean = true;  // the previous run ended normally
    bool m_custom_cursors = false;      // image cursors instead of system cursors
    bool m_wait_for_vsync = false;      // wait for the vertical retrace
    bool m_vsync_suppressed = false;    // the loading screens hold the retrace wait off
    bool m_3d_changed = false;          // the 3D mode was switched during this run
    bool m_want_3d = true;              // 3D acceleration wanted
    bool m_page_flip = true;            // flip pages in full screen; off on tablets
    bool m_tablet = false;              // a tablet computer; never on this platform
    bool m_hack_aspect = false;         // draw to the aspect ratio below instead of the screen's
    bool m_hack_aspect_resize = false;  // the hack aspect may resize the draw buffer
    bool m_video_memory = false;        // images in video memory; nothing sets it
    bool m_screen_image_option = false; // a display option passed to the display interface
    bool m_refresh_rate_unreliable = false;   // the display's refresh rate is unknown or odd
    int m_fullscreen_bits = 32;               // colour depth in full screen
    int m_refresh_rate = 100;                 // Hz
    std::pair<int, int> m_aspect_ratio{4, 3}; // handed to the display interface
    win::RECT m_presentation_rect;            // where the display presents the game area
    bool m_wireframe = false;                 // a developer key draws 3D as wire frames

    // Images and cursors.
    std::array<SharedImageHandle, cursor_number::count>
        m_cursor_images;                    // image cursor per cursor number
    std::set<MemoryImage*> m_memory_images; // every memory image of the process
    std::map<std::pair<std::string, std::string>, SharedImageEntry*> m_shared_images; // by name
    std::atomic<bool> m_shared_images_changed{
        false};           // a shared image lost its last holder; set by loading threads too
    int m_cursor_num = 0; // current cursor number, 0 to 12
    win::HCURSOR m_override_cursor = nullptr; // replaces the system cursors while set
    win::HCURSOR m_hand_cursor = nullptr;     // cursors 1 and 2, made by init
    win::HCURSOR m_dragging_cursor = nullptr;
    int m_cursor_area_width = 64; // the display's cursor save area
    int m_cursor_area_height = 64;
    win::RECT m_viewport; // where the logical screen lies in a larger display

    std::map<std::string, std::wstring> m_string_table; // localised framework texts

    // Debug overlays and drawing statistics.
    bool m_show_fps = false;
    int m_fps_overlay_kind = 0;
    bool m_collect_3d_stats = false;
    int m_frame_triangles = 0;
    float m_frame_pixels = 0;
    float m_frame_texels = 0;
    int m_frame_draw_calls = 0;
    int m_peak_triangles = 0;
    float m_peak_pixels = 0;
    float m_peak_texels = 0;
    int m_peak_draw_calls = 0;
    int m_peak_countdown = 0; // frames until the maxima are cleared

    // Loading.
    int m_loading_total = 0; // loading progress counts
    int m_loading_done = 0;
    std::atomic<bool> m_loading_thread_started{false};
    std::atomic<bool> m_loading_thread_completed{false}; // written by the loading thread
    bool m_loaded = false;                               // the main thread saw the completion
    bool m_loading_priority_boost = false;
    bool m_loading_thread_auto_start = true;          // start starts the loading thread
    std::atomic<bool> m_cursor_thread_running{false}; // cleared by the cursor thread at its end
    std::atomic<bool> m_threads_ending{false};        // the application is being destroyed
    win::HANDLE m_cursor_thread = nullptr;            // joined by shutdown
    win::HANDLE m_loading_thread = nullptr;           // joined once it completed

    // Main loop.
    int m_frame_time = 10; // ms per update
    double m_update_multiplier = 1.0;
    int m_update_count = 0;
    int m_draw_count = 0;
    int m_sleep_count = 0;
    int m_draw_time = 0;
    int m_screen_blt_time = 0;
    UpdateAppState m_update_app_state = UpdateAppState::messages;
    int m_update_app_depth = 0;
    int m_non_draw_count = 0;
    double m_pending_time = 0; // ms not yet consumed by updates; at most 200
    std::uint32_t m_last_time = 0;
    bool m_paused = false;
    StepMode m_step_mode = StepMode::run;
    bool m_has_pending_draw = true;
    bool m_last_draw_skipped = false;
    bool m_drawing = false;
    bool m_force_draw = false;
    // Written by the main thread, read by the cursor thread.
    std::atomic<std::uint32_t> m_last_present_time{0};
    std::atomic<std::uint32_t> m_next_draw_time{0}; // the next allowed present
    std::atomic<bool> m_frame_presented{false};     // a frame went to the display
    bool m_windowed = true;
    bool m_running_windowed = true;
    bool m_active = true;
    bool m_minimised = false;
    std::atomic<bool> m_shutdown{false};
    bool m_exit_to_top = false;
    std::atomic<bool> m_shutdown_requested{false}; // set by other threads
    bool m_loop_running = false;
    int m_demo_target_update = 0;
    bool m_demo_fast_forward = false;
    bool m_demo_step_draw = false;
    bool m_demo_muted = false;

    // Window procedure.
    struct DeferredMessage {
        win::HWND hwnd;
        win::UINT message;
        win::WPARAM wparam;
        win::LPARAM lparam;
    };
    struct SafeDelete {
        int depth;      // m_update_app_depth when it was queued
        Widget* object; // deleted through its virtual destructor
    };
    std::list<DeferredMessage> m_deferred_messages; // waiting for the main loop, oldest first
    std::list<SafeDelete> m_safe_deletes;
    // The main window; a screen-mode switch makes it anew while the cursor thread reads it.
    std::atomic<win::HWND> m_hwnd{nullptr};
    win::HWND m_invisible_window = nullptr; // the hidden window
    win::UINT m_notify_message = 0;         // what a second instance broadcasts
    bool m_in_system_popup = false;         // a system pop-up is over the full-screen display
    bool m_fatal_error = false;             // a fatal error is reported: painting and input stop
    bool m_initialized = false;
    bool m_disabled = false;
    bool m_has_focus = true;
    bool m_mute_on_lost_focus = true;
    bool m_mouse_in = false;
    bool m_ctrl_down = false;
    bool m_alt_down = false;
    bool m_debug_keys_enabled = false;
    bool m_force_fullscreen = false;
    bool m_force_windowed = false;
    bool m_allow_monitor_power_off = true;
    bool m_wide_window = false;
    std::uint32_t m_last_timer_tick = 0;
    std::uint32_t m_timer_activity_start = 0;
    std::uint32_t m_last_input_time = 0;
    bool m_url_open_pending = false;
    bool m_shutdown_after_url = false;
    std::string m_pending_url;
    std::uint32_t m_url_open_time = 0;

    // Initialisation.
    bool m_command_line_parsed = false;
    bool m_exit_on_second_instance = true;
    win::HANDLE m_mutex = nullptr; // the single-instance mutex

    // Demo.
    bool m_recording_demo = false;
    std::atomic<bool> m_playing_demo{false}; // also read by the cursor thread
    bool m_closed_by_window = false; // after a window close, replayed reads fail or do nothing
    std::string m_demo_prefix;       // base name of demo files
    std::string m_demo_file_name;
    Buffer m_demo_buffer;  // the record stream
    int m_demo_length = 0; // during playback: the update count at which the recording ended
    // The last mouse position written to or read from the stream; read by the cursor thread.
    std::atomic<int> m_demo_last_x{0};
    std::atomic<int> m_demo_last_y{0};
    int m_demo_record_update = 0; // update count of the last record written or header read
    bool m_demo_need_header = true;
    bool m_demo_short_record = false;
    int m_demo_command = 0;
    bool m_demo_loading_completed = false;
    std::list<std::pair<std::string, int>> m_demo_markers; // named positions of a demo file

private:
    // The display's lock over the image set and the shared images; the framework lock while no
    // display exists.
    class ImageSetLock {
    public:
        explicit ImageSetLock(LumoAppBase& app);
        ~ImageSetLock();
        ImageSetLock(const ImageSetLock&) = delete;
        ImageSetLock& operator=(const ImageSetLock&) = delete;

    private:
        LumoAppBase& m_app;
        DDInterface* m_display; // the one locked, kept so both ends take the same lock
    };
    template <typename Operation>
    void for_each_memory_image_(Operation operation) {
        ImageSetLock lock(*this);
        for (MemoryImage* image : m_memory_images)
            operation(image);
    }
    // The window message of a played-back button record; 0 for an unknown button.
    static win::UINT demo_button_message_(bool down, int button);
    // The played-back mouse position in the window's client area, as a message carries it.
    win::LPARAM demo_client_point_() const;
    static win::DWORD cursor_thread_entry_(void* self);
    static win::DWORD loading_thread_entry_(void* self);
    void join_cursor_thread_();
    void make_cursors_();
    void destroy_cursors_();
    win::HCURSOR table_cursor_(int number) const;
    void demo_key_(int character);
    void play_menu_command_sound_();
    // The closing step of the screen-saver filter; false: the message goes on as usual.
    bool screensaver_close_(win::HWND window, win::UINT message);
    void record_deferred_(const DeferredMessage& deferred);
    void set_minimised_(bool minimised);
    void check_mouse_in_();
    [[noreturn]] void fail_display_(std::int32_t result);
    bool registry_location_(const std::string& name, std::string* key_path,
                            std::string* value_name) const;
    void record_demo_result_(DemoCommand kind, bool result);
    // The overlay images and fonts; by the destructor, while the display still exists.
    void release_overlays_();
    // Onto the screen image at the bottom right.
    void draw_overlay_images_();
    // No update is due for this long: waits for input or the time (counted as a sleep).
    void wait_for_update_(double milliseconds);
};

} // namespace Lumo
