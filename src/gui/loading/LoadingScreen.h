// The screen the game shows right after its logos: a worker thread of its own loads the resource
// group "Common" one resource at a time while the screen shows the progress (a progress picture,
// or the skin's loading drawers); once every resource is loaded the screen builds the main menu,
// and when the drawers' minimum time has passed too it closes itself (or shows a continue
// button), pops itself and hands its loading data, which carries the main menu, to the
// completion callback. The single-session controller makes it on "menu/loading" and pushes it.
//
// Threads: the worker only loads resources and reads the stop flag; everything else, the main
// menu's construction included, runs on the main thread, which joins the worker on the exit
// command and in the destructor.
#pragma once

#include "gui/loading/loading_helpers.h"
#include "gui/screens/BasicScreen.h"
#include "logic/actions/GamePacketClient.h"

#include "platform/core/types.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace zorva::lumo {
class ImagePushButton;
class StaticImage;
} // namespace zorva::lumo

namespace zorva::game::gui {

class LoadingDrawer;
class VeilworkLoading;

class LoadingScreen : public BasicScreen {
public:
    // Shared by the screen and its worker.
    struct ScreenLoadingData {
        std::shared_ptr<BasicScreen> next_screen; // the main menu once built; main thread only
        std::atomic<bool> stop{false};            // set by the main thread to end the worker
        // The worker's report, written before it sets ended and read once it has been joined.
        std::atomic<bool> ended{false};
        std::atomic<bool> loaded{false}; // every resource of the group was loaded
        bool failed = false;             // a resource could not be loaded
        std::string error_text;          // the resource manager's, when one failed
    };
    using CompletionCallback = std::function<void(ScreenLoadingData&)>;

    // Starts the group "Common" and the worker.
    LoadingScreen(ScreenSystem& system, const std::string& skin_path);
    // Stops and joins the worker first.
    ~LoadingScreen() override;

    // Called once, on the main thread, after the screen has popped itself.
    void set_completion_callback(CompletionCallback callback) {
        m_completion_callback = std::move(callback);
    }
    // Sets the stop flag and waits, without a time-out, for the resource being loaded; the main
    // menu is then never built.
    void stop_and_join();

    // Loaded resources, plus one once the main menu exists; and all of them, plus one.
    std::pair<unsigned, unsigned> progress_counts() const;
    // Whether the worker has ended, for good or not; it may still wait to be joined.
    bool worker_ended() const { return m_loading_data->ended.load(); }
    bool has_worker() const { return m_worker != win::INVALID_HANDLE_VALUE; }
    bool finished() const { return m_finished; }
    bool close_requested() const { return m_close_requested; }
    ScreenLoadingData& loading_data() const { return *m_loading_data; }
    lumo::StaticImage& progress_image() const { return *m_progress_image; }
    lumo::ImagePushButton& continue_button() const { return *m_continue_button; }
    LoadingDrawer* loading_drawer() const { return m_loading_drawer.get(); }
    VeilworkLoading* veilwork_drawer() const { return m_veilwork_drawer.get(); }

protected:
    // Hides the cursor when it shows, and the retrace waits.
    void on_activated() override;
    void on_deactivated() override;
    // The close, the worker's end and the main menu, the progress, the finish.
    void on_calculate() override;

public:
    // The screen, the drawers, the debug counter; then 50 ms of sleep for the worker.
    void on_screen_control_draw(Lumo::Graphics& g) override;

private:
    void join_worker_();
    // The worker has ended: a failure is raised here, on the main thread; else the main menu is
    // built unless the loading was stopped.
    void on_worker_ended_();
    void request_close_();

    logic::GamePacketClient m_packet_client; // the exit command
    CompletionCallback m_completion_callback;
    bool m_close_requested = false;
    win::HANDLE m_worker = win::INVALID_HANDLE_VALUE; // the invalid value once joined
    std::shared_ptr<ScreenLoadingData> m_loading_data;
    std::unique_ptr<lumo::StaticImage> m_progress_image;
    bool m_cursor_hidden = false; // by this screen, which shows it again
    bool m_finished = false;      // loading and the minimum times are over
    std::unique_ptr<lumo::ImagePushButton> m_continue_button;
    std::shared_ptr<LoadingDrawer> m_loading_drawer;    // only when the skin enables it
    std::shared_ptr<VeilworkLoading> m_veilwork_drawer; // only when the skin enables it
    SavedRetraceFlags m_saved_retrace;                  // the framework's, as activation found them
    bool m_worker_reported = false;                     // the worker's end was taken in
};

namespace testing {
// Builds the main menu in place of the game's own; empty for the game's own.
void set_main_menu_maker(std::function<std::shared_ptr<BasicScreen>(ScreenSystem&)> maker);
// Called on the worker at each turn of its loop, before it looks at the counters: before each
// resource it loads and before it ends; empty for none.
void set_loading_step_hook(std::function<void(const LoadingScreen::ScreenLoadingData&)> hook);
} // namespace testing

} // namespace zorva::game::gui
