// What a Flash widget tells the object that listens to it, with the widget's id: its movie ended
// (once, and only when no pause was in force), and a command the movie sent to its host.
#pragma once

#include <string>

namespace Lumo {

class FlashWidgetListener {
public:
    virtual ~FlashWidgetListener() = default;

    virtual void flash_anim_ended(int /*id*/) {}
    virtual void flash_command(int /*id*/, const std::string& /*command*/,
                               const std::string& /*args*/) {}
};

} // namespace Lumo
