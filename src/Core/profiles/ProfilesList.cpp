/*
 * Holds the profiles in memory and moves them to and from one file, with the saves service doing
 * the replacing and the setting aside. The path set by open governs the rest: while it is empty,
 * load, save and the destructor touch no file. load and save share one sequence, a version, a
 * count and then the profiles, so they must change together.
 */
#include "Core/profiles/ProfilesList.h"

#include "Core/core_log.h"
#include "Core/profiles/Profile.h"
#include "Core/session/SavesService.h"
#include "zorva/io/archives/IArcStream.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/string_vector.h"

#include <exception>

namespace zorva::game::core {

namespace {
constexpr std::uint32_t k_profiles_version = 0;
constexpr std::uint32_t k_profiles_read_mode = 1;
} // namespace

ProfilesList::ProfilesList() = default;

ProfilesList::~ProfilesList() {
    // At exit nothing is left to take a throw: std::terminate would lose the log too.
    try {
        if (!save())
            return; // the saver logged why
    } catch (const std::exception& error) {
        log_profiles.message("The profiles were not saved to ")
            << m_path << ": " << error.what() << std::endl;
    } catch (...) {
        log_profiles.message("The profiles were not saved to ") << m_path << std::endl;
    }
}

void ProfilesList::open(const std::string& path) {
    m_path = path;
    load();
}

void ProfilesList::load() {
    if (m_path.empty() || !file_exists(m_path.c_str()))
        return;
    // Stays false when anything below throws, so a throw and a stream left not good both end in
    // the same step after the try.
    bool whole = false;
    try {
        io::IArcStream in(m_path.c_str(), k_profiles_read_mode, io::Stream::k_default_exceptions);
        std::uint32_t version = 0;
        in >> version;
        // Cleared only once the stream is open: if opening throws, the list in memory stays as it
        // was.
        m_profiles.clear();
        std::int32_t count = 0;
        if (io::read_vector_count(in, count)) {
            // One by one: a damaged count claims no more than the file holds.
            for (std::int32_t i = 0; i < count && in.good(); ++i) {
                std::shared_ptr<Profile> profile;
                in >> profile;
                // An empty pointer is skipped and does not count as damage; index_of dereferences
                // every entry without a test.
                if (in.good() && profile)
                    m_profiles.push_back(std::move(profile));
            }
        }
        whole = in.good();
    } catch (const std::exception&) {
        whole = false;
    }
    if (!whole)
        saves_service().keep_damaged(m_path, "The profiles file");
}

bool ProfilesList::save() const {
    if (m_path.empty())
        return true;
    return saves_service().write(m_path, [this](io::OStream& out) {
        out << k_profiles_version << static_cast<std::uint32_t>(m_profiles.size());
        for (const std::shared_ptr<Profile>& profile : m_profiles)
            out << profile;
    });
}

std::shared_ptr<Profile> ProfilesList::profile(std::size_t index) const {
    return index < m_profiles.size() ? m_profiles[index] : nullptr;
}

std::size_t ProfilesList::index_of(const std::string& name) const {
    for (std::size_t i = 0; i < m_profiles.size(); ++i)
        if (m_profiles[i]->name() == name)
            return i;
    // The count lies just outside the range profile() accepts, so profile_by_name turns a miss
    // into an empty pointer.
    return m_profiles.size();
}

void ProfilesList::add(std::shared_ptr<Profile> profile) {
    if (!profile || exists(profile->name()))
        return;
    m_profiles.push_back(std::move(profile));
}

void ProfilesList::remove(std::size_t index) {
    if (index >= m_profiles.size())
        return;
    // For the last index this is a self-move, which shared_ptr allows. Removing index 0 of A, B, C
    // leaves C, B, so an index held from before may name another profile.
    m_profiles[index] = std::move(m_profiles.back());
    m_profiles.pop_back();
}

} // namespace zorva::game::core
