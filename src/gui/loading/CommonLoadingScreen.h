// The loading screen shown while one screen's data is prepared by the screen-data loader: it
// loads nothing itself, shows the preparation's progress with a loading drawer, and once the
// data is prepared and the drawer's minimum time has passed it pops itself, takes and pushes the
// prepared screen when it was made to, and calls its completion callback. The level-action
// runner shows it on "menu/LevelLoadingScreen" before a level, the game desktop before the next
// level. Main thread only.
#pragma once

#include "gui/loading/loading_helpers.h"
#include "gui/screens/BasicScreen.h"
#include "logic/actions/GamePacketClient.h"

#include <functional>
#include <memory>
#include <string>

namespace zorva::lumo {
class StaticImage;
}

namespace zorva::game::gui {

class LoadingDrawer;
class ScreenDataBasic;
class ScreenDataRequests;

class CommonLoadingScreen : public BasicScreen {
public:
    // On the application's screen system; the requests list holds the watched data (or will:
    // data nobody requested is requested by the screen itself, in the background).
    CommonLoadingScreen(const std::string& skin_path, ScreenDataRequests* requests,
                        std::shared_ptr<ScreenDataBasic> data, bool take_when_done);
    ~CommonLoadingScreen() override;

    // The screen with the completion callback, when one is given; the creator pushes it.
    static std::shared_ptr<CommonLoadingScreen> create(const std::string& skin_path,
                                                       ScreenDataRequests* requests,
                                                       std::shared_ptr<ScreenDataBasic> data,
                                                       bool take_when_done,
                                                       std::function<void()> completion);

    // Called after the base's step before the screen's background goes in.
    void set_attach_callback(std::function<void()> callback) {
        m_attach_callback = std::move(callback);
    }
    void attach_background() override;

    // 1 once the data is prepared and the screen is closing; before, the requests' progress.
    float progress() const;
    // "loading_progress: " and the progress in whole percent, rounded.
    std::wstring progress_text() const;
    bool done() const { return m_done; }
    // The watched data and the list that holds it (empty without one).
    const std::shared_ptr<ScreenDataBasic>& data() const { return m_data; }
    ScreenDataRequests* requests() const { return m_requests; }
    bool close_requested() const { return m_close_requested; }
    LoadingDrawer& loading_drawer() const { return *m_loading_drawer; }

protected:
    // Hides the cursor and the retrace waits.
    void on_activated() override;
    void on_deactivated() override;
    // The close, the drawer's progress, the data's state and the drawer's minimum time.
    void on_calculate() override;

public:
    // The screen, the drawer, the developers' overlay; then 50 ms of sleep for the loader.
    void on_screen_control_draw(Lumo::Graphics& g) override;

private:
    void close_();

    logic::GamePacketClient m_packet_client; // the exit command, which changes nothing here
    ScreenDataRequests* m_requests;          // holds the watched data; not owned
    std::shared_ptr<ScreenDataBasic> m_data;
    bool m_take_when_done;
    std::function<void()> m_attach_callback;
    std::function<void()> m_completion_callback;
    bool m_close_requested = false;
    std::unique_ptr<lumo::StaticImage> m_progress_image;
    bool m_done = false; // the data is prepared and the minimum time over
    std::shared_ptr<LoadingDrawer> m_loading_drawer;
    SavedRetraceFlags m_saved_retrace; // the framework's, as activation found them
    bool m_self_requested = false;     // nobody had requested the data
};

} // namespace zorva::game::gui
