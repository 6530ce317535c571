// Names that data files give and the program turns into paths it writes: a skin's button sound
// made as a silent placeholder, a sound's or a music's cache file, the language texts saved back.
// Such a name must keep the file below the folder it is joined to. Reads of data-named files are
// not confined; only writes come through here.
#pragma once

#include <string>

namespace Lumo {

// True when the name may be joined to a folder for writing: not empty, no ".." component, not
// absolute, no drive ("C:"), no control character. A refused name is logged on one error line
// saying what it was for.
bool is_writable_data_name(const std::string& name, const char* purpose);

} // namespace Lumo
