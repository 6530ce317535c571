// The container of the quests by name, with the reading of a quests description (the top-level
// element "quests" holding one element per quest) and of the texts that replace the
// description's per language. The dialogs description loader keeps the one the game uses.
#pragma once

#include "lumo/quests/Quest.h"

#include <map>
#include <memory>
#include <string>

namespace zorva::lumo::quests {

class Quests {
public:
    using Map = std::map<std::string, std::shared_ptr<Quest>>;

    Quests() = default;
    // The quests point back at their container.
    Quests(const Quests&) = delete;
    Quests& operator=(const Quests&) = delete;

    // Null for a name that is not there.
    std::shared_ptr<Quest> find_quest(const std::string& name) const;
    // Stored under its name, replacing a quest of that name.
    void add(const std::shared_ptr<Quest>& quest);
    void remove(const std::string& name);
    void clear() { m_quests.clear(); }
    const Map& quests() const { return m_quests; }

    // Reads the description: each child of "quests" becomes a quest, a later one replacing one
    // of the same name. A file that cannot be read, or has no "quests", changes nothing; nothing
    // is reported.
    void load(const std::string& path);
    // Replaces headers and phrase texts by those the texts document holds at their paths under
    // the base path ("menu/dialogs" in the game): base + "/quests/" + quest, then
    // "/sub_quests/" + sub-quest, then "/dialog/phrase_" + n from 1; each with its attribute
    // "header" or "text". False when the texts document cannot be loaded.
    bool apply_texts(const std::string& texts_path, const std::string& base_path);

private:
    Map m_quests; // by name, in byte order
};

} // namespace zorva::lumo::quests
