// The application's property manager: the property sets of one XML property file, which
// designers change while the game runs. The file is written through F.tmp, the earlier content
// kept as F.bak, and F itself is replaced in one step, so that it always exists.
#pragma once

#include "zorva/properties/PropertyManager.h"

#include <map>
#include <optional>
#include <string>

namespace zorva::lumo {

class LumoPropertyManager : public properties::PropertyManager {
public:
    // By set, its properties' texts, as a file holds them.
    using Content = std::map<std::string, std::map<std::string, std::string>>;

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

    // True when the sets hold, to the letter, what the manager's file does: as opened, or as the
    // last save wrote it. Never for a file that was missing, damaged or loaded into other sets.
    bool matches_file() const;
    // The property's text in the manager's file, as for matches_file; none when the file has no
    // such property or is not known.
    std::optional<std::string> file_value(const std::string& set,
                                          const std::string& property) const;

private:
    std::string m_damaged_file;            // the last file that did not load whole; empty when none
    std::optional<Content> m_file_content; // what the file holds; none when not known
};

} // namespace zorva::lumo
