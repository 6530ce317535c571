/*
 * Redirects the process into a new temporary tree: it saves the environment variables and the
 * current folder, builds the folders, then points the variables, the current folder and the module
 * path at them. The destructor undoes this and deletes the tree. All of this state belongs to the
 * whole process, so every thread sees the change. The file helpers take native paths as given;
 * path makes one below the root.
 */
#include "platform/testing/Sandbox.h"

#include "platform/fs/folders.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace win::testing {

namespace {

std::string real_program_name_() {
    char path[PATH_MAX];
    // readlink adds no terminating null, so the text is built from the returned length. If the
    // link cannot be read the name is "test"; having no slash, it passes whole through the line
    // below, as npos + 1 is 0.
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    std::string full = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "test";
    return full.substr(full.find_last_of('/') + 1);
}

} // namespace

Sandbox::Sandbox()
    : m_program_name(real_program_name_()), m_saved{{"TMPDIR", false, {}},
                                                    {"XDG_DATA_HOME", false, {}},
                                                    {"XDG_CONFIG_HOME", false, {}},
                                                    {"HOME", false, {}},
                                                    {"XDG_RUNTIME_DIR", false, {}}} {
    // Read before any variable is changed. was_set tells a variable that was set but empty from
    // one that was not set, which the destructor must unset again.
    for (SavedVariable& saved : m_saved)
        if (const char* value = std::getenv(saved.name)) {
            saved.was_set = true;
            saved.value = value;
        }
    // Relies on TMPDIR being the first entry of m_saved.
    std::string base = m_saved[0].was_set && !m_saved[0].value.empty() ? m_saved[0].value : "/tmp";
    std::string pattern = base + "/lumo-sandbox-XXXXXX";
    // mkdtemp replaces the six X's in place, so pattern holds the real folder name afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a sandbox under " + base);
    m_root = pattern;
    for (const std::string& folder :
         {program_folder(), app_data_folder(), config_folder(), temp_folder(), runtime_folder(),
          home_folder(), current_folder()})
        std::filesystem::create_directories(folder);

    ::setenv("TMPDIR", temp_folder().c_str(), 1);
    ::setenv("XDG_DATA_HOME", app_data_folder().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config_folder().c_str(), 1);
    ::setenv("HOME", home_folder().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime_folder().c_str(), 1);
    // Must be read before the move below, or there would be nothing to go back to.
    m_previous_folder = std::filesystem::current_path().string();
    std::filesystem::current_path(current_folder());
    override_module_path(program_path());
}

Sandbox::~Sandbox() {
    override_module_path("");
    // Errors are collected here and passed over, so that cleaning up does not throw out of the
    // destructor.
    std::error_code ignored;
    // Leaves the tree before it is removed.
    std::filesystem::current_path(m_previous_folder, ignored);
    for (const SavedVariable& saved : m_saved) {
        if (saved.was_set)
            ::setenv(saved.name, saved.value.c_str(), 1);
        else
            ::unsetenv(saved.name);
    }
    // Give back every write permission a test took, then remove it all.
    for (auto it = std::filesystem::recursive_directory_iterator(
             m_root, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    // Comes after the permissions are given back: entries cannot be deleted from a folder without
    // write permission.
    std::filesystem::remove_all(m_root, ignored);
}

std::string Sandbox::program_path() const {
    return program_folder() + "/" + m_program_name;
}

std::string Sandbox::path(std::string_view relative) const {
    return m_root + "/" + std::string(relative);
}

void Sandbox::write_file(const std::string& native_path, std::string_view content) const {
    std::filesystem::path file(native_path);
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    std::ofstream out(native_path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A failed open shows here too, since the stream stays failed through the write.
    if (!out)
        throw std::runtime_error("cannot write " + native_path);
}

// A file that cannot be opened reads as empty text, with no error; exists tells the two apart.
std::string Sandbox::read_file(const std::string& native_path) const {
    std::ifstream in(native_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Sandbox::exists(const std::string& native_path) const {
    std::error_code ignored;
    // Looks at the link itself, not its target, so a dangling symbolic link counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(native_path, ignored));
}

void Sandbox::set_writable(const std::string& native_path, bool writable) const {
    using std::filesystem::perms;
    // Not symmetric: taking away clears write for owner, group and others, giving back restores it
    // to the owner alone. Mode 664 becomes 444, then 644.
    std::filesystem::permissions(
        native_path,
        writable ? perms::owner_write
                 : perms::owner_write | perms::group_write | perms::others_write,
        writable ? std::filesystem::perm_options::add : std::filesystem::perm_options::remove);
}

} // namespace win::testing
