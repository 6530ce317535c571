// What a screen needs before it is shown (skin resources, pictures, sounds, animations and, for a
// level, its object data), prepared ahead of time on a screen-data loader thread or on the spot:
// the base of the screen-data kinds. The request lists keep them, the loader prepares them and
// the screen built from a prepared one takes what it holds.
//
// Threads: prepare runs on whichever thread prepares the data, once; everything else is asked
// only before the preparation starts or after it has ended (the loader's wait for the thread
// orders the two).
#pragma once

#include "lib/images/ImagesCache.h"

#include <string>

namespace zorva::game::gui {

class ScreenSystem;

class ScreenDataBasic {
public:
    // The kinds, by the screen that a prepared data builds.
    static constexpr int k_dialog = 0;
    static constexpr int k_game = 1;
    static constexpr int k_mini_game = 2;
    static constexpr int k_animation = 3;

    // The screen system may be null (then the screen cannot be built).
    ScreenDataBasic(ScreenSystem* screen_system, int kind, std::string skin_path);
    // Gives back the skin group when prepare loaded it, then the images cache.
    virtual ~ScreenDataBasic();
    ScreenDataBasic(const ScreenDataBasic&) = delete;
    ScreenDataBasic& operator=(const ScreenDataBasic&) = delete;

    // Whether the two describe the same screen: the same kind and skin path here; each kind adds
    // its own test.
    virtual bool equals(const ScreenDataBasic& other) const;
    // Loads the language skin's group of the skin path, once per object; each kind goes on
    // after it. A failure raises.
    virtual void prepare();
    // Names the data in the loader's debug overlay.
    virtual std::string description() const = 0;

    ScreenSystem* screen_system() const { return m_screen_system; }
    int kind() const { return m_kind; }
    const std::string& skin_path() const { return m_skin_path; }
    bool resources_loaded() const { return m_resources_loaded; }
    lib::ImagesCache& images_cache() { return m_images_cache; }

private:
    ScreenSystem* m_screen_system; // the system the screen will belong to; not owned
    int m_kind;
    std::string m_skin_path;         // whose resource group prepare loads
    bool m_resources_loaded = false; // the group is loaded and owed back
    lib::ImagesCache m_images_cache; // what prepare loaded for the screen
};

} // namespace zorva::game::gui
