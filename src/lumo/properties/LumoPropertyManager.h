// The application's property manager: the property sets of one XML property file, which
// designers change while the game runs. The file is written through F.tmp, the earlier content
// kept as F.bak, and F itself is replaced in one step, so that it always exists.
#pragma once

#include "zorva/properties/PropertyManager.h"

#include <string>

namespace zorva::lumo {

class LumoPropertyManager : public properties::PropertyManager {
public:
    LumoPropertyManager();
    // Saves when modified, writable and named.
    ~LumoPropertyManager() override;

    // Adds the file's sets; a set the manager has already keeps its values. Reports nothing. A
    // file that does not read whole is damaged: the sets before the damage are added.
    void load(const char* path) override;
    // A write or a replace that fails is shown in a message box, F stays as it was and no F.tmp
    // is left; a temporary file that cannot be created stops the save silently. A damaged F is
    // first kept as F.broken (nothing is written when that copy cannot be made). Sets and
    // properties whose names cannot be written as XML names are left out (logged).
    void save(const char* path) override;

private:
    std::string m_damaged_file; // the last file that did not load whole; empty when none
};

} // namespace zorva::lumo
