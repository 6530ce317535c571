/*
 * Turns the skin's foul word into its kind and reads the cursor-hide value from the common skin.
 */
#include "Core/session/FoulParams.h"

#include "Core/session/word_tables.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::game::core {

std::int32_t foul_type_of(const std::string& word) {
    // The words stand in the order of the foul_type constants, from "empty" as 0 to
    // "cursor_take_away" as 5.
    return kind_of_word({"empty", "ghosts", "score", "cursor_hide", "blot", "cursor_take_away"},
                        word, "foul");
}

FoulParamsBase::~FoulParamsBase() = default;

void FoulCursorHideParams::load(const std::string& path) {
    value = lumo::skin_common().float_value(path, "value");
}

} // namespace zorva::game::core
