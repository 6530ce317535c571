// The gallery's catalogue: which scenes of the hidden-object levels the current player has
// completed are open as pictures, chapter by chapter, and how a picture is made from a level's
// own data. A picture is the pair chapter (-1 for every chapter) and index, counted from 0 over
// the player's completed level actions in completion order; only full-screen levels count. The
// answer is worked out again from the player's progress on every call, so it never goes stale;
// only each level file's window size is kept for the process. Main thread only.
#pragma once

#include "Core/campaign/LevelActionDescriptor.h"

#include <memory>
#include <string>

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

// The level action of the picture; an empty level id when there is none.
core::LevelActionID picture_key(int chapter, int index);
// The level file name of the picture; empty when there is none.
std::string picture_level_file(int chapter, int index);
bool chapter_has_no_pictures(int chapter);
// Whether any chapter has an open picture.
bool gallery_has_open_pictures();
// The scene of the level (its file name in the levels folder): the picture of the place whose
// first position lies lowest; null without marking, place, object or image presentation.
std::shared_ptr<Lumo::Image> picture_image_of_level(const std::string& level_file);

namespace testing {
// A test that writes a level file anew must not see the size read before.
void forget_gallery_window_sizes();
} // namespace testing

} // namespace zorva::game::gui
