/*
 * Reads the painter's settings by name: the inherited values first, then the image folder from
 * that entry's graphics_dir attribute.
 */
#include "minigames/mini_game_painter/MiniGamePainterSettings.h"

#include "lumo/config/config_readers.h"

namespace zorva::mini_game_painter {

void MiniGamePainterSettings::load(const lumo::XmlAttributesReader& values,
                                   const std::string& name) {
    MiniGameSettingsBase::load(values, name);
    m_graphics_dir = lumo::config_string(values, name + "/@graphics_dir");
}

} // namespace zorva::mini_game_painter
