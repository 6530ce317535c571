/*
 * Gives a skinned widget its starting colours: two entries are cleared first, then skin colours
 * replace them where the path has any.
 */
#include "lumo/controls/WidgetRegistry.h"

#include "framework/widgets/Widget.h"
#include "lumo/gui/Skin.h"

namespace zorva::lumo {

void read_skin_colors(Skin& skin, Lumo::Widget& widget, const std::string& path, bool has_image,
                      std::initializer_list<SkinColorEntry> entries) {
    const Lumo::Color clear(0, 0, 0, 0);
    widget.set_color(0, clear);
    widget.set_color(1, clear);
    auto read = [&](const char* node, int index) {
        const std::string at = path + node;
        if (skin.attribute_exist(at, "color"))
            widget.set_color(index, skin.color(at));
    };
    if (!has_image) {
        read("/background", 0);
        read("/border", 1);
    }
    // Runs last, so an entry here with index 0 or 1 replaces the colour set above.
    for (const SkinColorEntry& entry : entries)
        read(entry.node, entry.index);
}

} // namespace zorva::lumo
