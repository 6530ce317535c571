// The screen data of a mini-game over a level: the mini-game's type number (the index of its
// type name among the mini-game types) and the mini-game's name. The desktop asks for one when
// the level game prepares or runs a mini-game; the mini-game host's builder makes its screen.
#pragma once

#include "gui/screen_data/ScreenDataBasic.h"

#include <memory>
#include <string>

namespace zorva::game::gui {

class MiniGameBasicScreenData : public ScreenDataBasic {
public:
    // The types 0 to 14 have a screen; any other number names no mini-game.
    static constexpr int k_type_count = 15;

    MiniGameBasicScreenData(ScreenSystem* screen_system, int type, std::string name);
    ~MiniGameBasicScreenData() override;

    // The data of the type and name.
    static std::shared_ptr<MiniGameBasicScreenData> create(ScreenSystem* screen_system, int type,
                                                           const std::string& name);

    // The same class, type and name.
    bool equals(const ScreenDataBasic& other) const override;
    // Nothing is loaded ahead yet.
    void prepare() override;
    // "MiniGameBasicScreenData(" + name + ")".
    std::string description() const override;

    int type() const { return m_type; }
    const std::string& name() const { return m_name; }
    // A type the host can play.
    bool has_screen() const { return m_type >= 0 && m_type < k_type_count; }

private:
    int m_type;
    std::string m_name;
};

} // namespace zorva::game::gui
