// Every profile of the installation, in "saves\profiles.dat" of the application-data folder.
// The application opens the list at start-up and deletes it at exit, which saves it; the
// session saves it when it gives a profile its first campaign player, the level screen when a
// level ends. Saving only writes the file; the player screens add and remove profiles.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zorva::game::core {

class Profile;

class ProfilesList {
public:
    ProfilesList();
    // Saves, when the list was opened; a failure is logged and goes no further.
    ~ProfilesList();
    ProfilesList(const ProfilesList&) = delete;
    ProfilesList& operator=(const ProfilesList&) = delete;

    // Keeps the path and loads the file.
    void open(const std::string& path);
    // A missing file leaves the list as it is. A file that cannot be read to its end gives the
    // profiles before the damage and is set aside beside itself (the saves service's
    // keep_damaged), so that no later save overwrites the players it still holds; when it
    // cannot be set aside, no save of the list goes over it.
    void load();
    // Replaces the file as a whole, or leaves it as it was and answers false. A list never
    // opened has no file and saves nothing.
    [[nodiscard]] bool save() const;

    // Empty for an index beyond the list.
    std::shared_ptr<Profile> profile(std::size_t index) const;
    // Exact bytes; the count when there is none.
    std::size_t index_of(const std::string& name) const;
    bool exists(const std::string& name) const { return index_of(name) < count(); }
    std::shared_ptr<Profile> profile_by_name(const std::string& name) const {
        return profile(index_of(name));
    }
    // A profile whose name is already there is not added.
    void add(std::shared_ptr<Profile> profile);
    // The last profile moves into the hole.
    void remove(std::size_t index);
    std::size_t count() const { return m_profiles.size(); }
    const std::string& path() const { return m_path; }

private:
    std::vector<std::shared_ptr<Profile>> m_profiles; // in insertion order, but for removals
    std::string m_path;                               // empty until open
};

} // namespace zorva::game::core
