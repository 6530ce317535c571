// Where the program finds and keeps its files: the process folder (the executable's, with the
// application configuration below it), the user folder (the system's per-user application-data
// folder) and the product folder inside it (the user configuration, the decoded-sound cache).
// Computed once, at the first call of any of these, and logged on "LumoWrapper.PathManager".
// The game's application sets the postfix in its constructor, before any loading thread runs;
// afterwards the paths are only read.
#pragma once

// The language of the localised paths is the skin-wide setting declared there.
#include "lumo/gui/skin_settings.h"

#include <string>

namespace zorva::lumo {

// The product's folder name below the user folder (it may hold a "/"); then the paths are
// computed. A postfix given after that changes nothing.
void set_path_postfix(const std::string& postfix);
// The product path and the name, or the process path and the name when there is no product
// path; no separator is put between them.
std::string product_file_path(const std::string& name);
// The data path inside the current language's folder: the lower-cased path from its "data" on
// (a "data" of the process folder skipped), with the language code after "data/". A path
// without a "data" is answered unchanged.
std::string resource_local_path(const std::string& path);
// Whether this run may write into the data it reads (the property files, the language texts,
// silent placeholders for missing sounds): only a designer's run, with the developer switch
// "debug/@cheating", "debug/@create_path_in_language_xml" or "debug/@can_edit_text" on. A
// player's game leaves its installation as it was and writes only below the user folder.
bool data_edits_allowed();

namespace testing {
// Forgets the computed paths and the postfix, so that a test can compute them again.
void reset_paths();
} // namespace testing

} // namespace zorva::lumo
