// The skin-wide settings and the two process-wide skins. The game's initialisation sets the
// settings, then builds the language skin (with its texts) and the common skin (values only);
// every screen, control and spot reads through them afterwards. Settings are set once on the
// main thread before any loading thread starts.
#pragma once

#include "zorva/math/Dimensions2.h"

#include <string>

namespace Lumo {
class ResourceManager;
}

namespace zorva::lumo {

class Skin;

void set_skin_file_path(const std::string& path);
const std::string& skin_file_path();
void set_common_skin_file_path(const std::string& path);
const std::string& common_skin_file_path();
// The language code the language skin is built for (the localised paths use it too).
void set_skin_language(const std::string& language);
const std::string& skin_language();
void set_language_text_file_path(const std::string& path);
const std::string& language_text_file_path();
// The language skin's manifest; "properties/resources.xml" until set.
void set_resources_file_path(const std::string& path);
const std::string& resources_file_path();
// Put in front of every "path" value; "data/" until set. A "/" is added unless the folder ends
// with "/" or "\".
void set_skin_data_folder(const std::string& folder);
const std::string& skin_data_folder();
// The logical screen size; (0, 0) until set.
void set_screen_size(int width, int height);
const math::Dimensions2<int>& screen_size();
// The load-on-demand setting lives beside the resource manager that reads it too
// (lumo/resources/ResourceManager.h).

// The language skin from the settings, replacing the one before.
void create_skin(Lumo::ResourceManager* resources);
// The common skin from its file and the language code, without texts.
void create_skin_common(Lumo::ResourceManager* resources);
// The same, then the group is loaded on the new skin (errors as load_resources raises them).
void create_skin_and_load(Lumo::ResourceManager* resources, const std::string& group);
void create_skin_common_and_load(Lumo::ResourceManager* resources, const std::string& group);
// The skins; asking for one that is not built raises.
Skin& skin();
Skin& skin_common();
// Whether each skin is built, for readers that can do without it.
bool skin_exists();
bool skin_common_exists();
void destroy_skin();
void destroy_skin_common();

namespace testing {
// Every setting back to its default; the skins are left alone.
void reset_skin_settings();
} // namespace testing

} // namespace zorva::lumo
