// The maker's application, between the framework's application base and the game's own: it
// runs the fixed-step tick inside every framework update (input delivery and the screen system's
// calculate), queues the window's input for it through a subclassed window procedure, loads the
// configuration files, keeps the window position for developers who use the property window,
// answers the F9 and Ctrl+H developer keys and owns the property managers, the visual holders
// manager and the application's resource manager. The game derives from it and supplies the
// three operations it leaves open. Main thread only.
#pragma once

#include "framework/app/LumoAppBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zorva::lumo {

class App_Impl_;
class ResourceManager;
class ScreenSystem;

class App : public Lumo::LumoAppBase {
public:
    // Installs the application's resource manager in place of the framework's.
    App();
    // Keeps the window position, gives the window its procedure back, deletes every widget,
    // saves the user configuration.
    ~App() override;

    // The tick, then the framework's update.
    bool try_update() override;
    // Subclasses the new window, asks for hover and leave notifications, fits it to the work
    // area when windowed.
    void make_window() override;
    // The configuration and the step length, the framework, then the screen system, the visual
    // holders and the property managers.
    void init() override;
    void do_main_loop() override;
    // The framework's pass, then the inactive sleep.
    bool UpdateApp() override;
    // A played-back input goes to the screen system as the window's own messages do.
    void on_demo_input(win::UINT message, win::WPARAM wparam, win::LPARAM lparam) override;

    // Whether to shut down now; asked after every tick.
    virtual bool should_quit() = 0;
    // The game's screen system, over the framework's widget manager and resource_manager().
    virtual ScreenSystem* create_screen_system() = 0;
    // Asked when the user closes the window.
    virtual bool may_close();

    // The length of the current (last) step.
    std::uint64_t tick_step_ms() const;
    // Null before init.
    ScreenSystem* screen_system() const;
    ResourceManager* resource_manager() const;
    // Before init.
    void set_config_name(const std::string& name);
    void set_common_property_file(const std::string& path);
    void set_language_property_file(const std::string& path);
    float fps() const;
    float min_fps() const;
    // Once; later calls do nothing.
    void load_configuration();

    // Installed by make_window; finds the application in the window's user-data slot.
    static win::LRESULT window_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                                    win::LPARAM lparam);

    // The private part, for the layer's own units and its tests.
    App_Impl_& impl() const { return *m_impl; }

private:
    // Into the input queue that the screens read, unless there is no screen system, the visual
    // holders have the input or the message is not one the screens take.
    void queue_input_(win::UINT message, win::WPARAM wparam, win::LPARAM lparam);

    std::unique_ptr<App_Impl_> m_impl;
};

// The one application as the maker's; null while there is none or it is not one.
App* app();

} // namespace zorva::lumo
