// The painter's settings: the folder of its images.
#pragma once

#include "minigames/base/MiniGameSettingsBase.h"

#include <string>

namespace zorva::mini_game_painter {

class MiniGamePainterSettings : public game::lib::MiniGameSettingsBase {
public:
    // The base's load, then name + "/@graphics_dir" (empty when absent).
    void load(const lumo::XmlAttributesReader& values, const std::string& name) override;

    const std::string& graphics_dir() const { return m_graphics_dir; }

private:
    std::string m_graphics_dir; // the folder of the painter's images
};

} // namespace zorva::mini_game_painter
