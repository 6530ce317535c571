// The private part of the application: the tick's clock and step lengths, the input queue, the
// registries it owns and the window helpers. Only App and the tests use it.
#pragma once

#include "lumo/app/FrameRateMeter.h"
#include "lumo/app/MessageEntry.h"
#include "lumo/config/configuration_files.h"
#include "lumo/editor/LumoVisualHoldersManager.h"
#include "lumo/properties/property_managers.h"
#include "zorva/profile/Stopwatch.h"

#include "platform/win32/window.h"

#include <cstdint>
#include <list>
#include <optional>
#include <string>

namespace zorva::lumo {

class App;
class ResourceManager;
class ScreenSystem;

class App_Impl_ {
public:
    explicit App_Impl_(App* owner);
    // Removes the two property managers and unpublishes the registry and the holders manager.
    ~App_Impl_();
    App_Impl_(const App_Impl_&) = delete;
    App_Impl_& operator=(const App_Impl_&) = delete;

    // One framework update's worth of simulation: as many steps as the time since the last tick
    // holds (at most three), then the question whether to quit.
    void tick();
    // The queued messages, oldest first, to the screen system; the queue is emptied either way.
    void process_input();
    // `app/@dt` in whole milliseconds, half rounded up, at least 1.
    static std::uint64_t step_from_seconds(float seconds);
    // The activity bookkeeping of one main-loop pass; true when the pass is to sleep (inactive
    // for more than five seconds).
    bool inactive_pass(bool active);
    // F9: hides or shows the property window, keeping the window position.
    void toggle_property_window();
    // The window position under "Software\Zorvaline\CommonParam\AppPos".
    void write_window_position();
    void read_window_position();
    // Keeps the client's aspect inside the desktop's work area, centred.
    void fit_to_work_area();
    const ConfigurationFiles& files();

    App* owner;                                  // the application
    ScreenSystem* screen_system = nullptr;       // from create_screen_system; not owned
    ResourceManager* resource_manager = nullptr; // owned by the framework once installed
    PropertyManagerRegistry property_managers;   // published while this lives
    LumoVisualHoldersManager visual_holders;     // registered only when configured
    Stopwatch activity;                          // how long the application has been inactive
    Stopwatch tick_clock;                        // the tick's time; never paused
    std::uint64_t step_ms = 10;                  // the current step
    std::uint64_t configured_step_ms = 10;       // the configured fixed step
    std::uint64_t accumulator_ms = 0;            // time not yet simulated
    std::uint64_t last_reading_ms = 0;           // tick_clock at the previous tick
    bool dt_fixed = true;                        // fixed steps; else the whole time as one step
    bool configuration_loaded = false;
    FrameRateMeter frame_rate;
    win::WNDPROC previous_proc = nullptr; // replaced by the subclassing; set means subclassed
    std::string config_name = "config";
    std::string common_property_file = "xml/properties.xml";
    std::string language_property_file;
    std::list<MessageEntry> input_queue; // waiting for the next tick

private:
    void run_step_();

    std::optional<ConfigurationFiles> m_files; // computed once
};

} // namespace zorva::lumo
