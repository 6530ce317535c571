// A fresh temporary root for one test, under which the program's folder, the application data,
// the user configuration, temp, the user's runtime folder, the home folder and the current
// folder live. Everything is put
// back, and the root removed, when the sandbox goes. Tests create one sandbox at a time.
#pragma once

#include <string>
#include <string_view>

namespace win::testing {

class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // Native paths, without a trailing separator.
    const std::string& root() const { return m_root; }
    std::string program_folder() const { return m_root + "/program"; }
    std::string app_data_folder() const { return m_root + "/data"; }
    std::string config_folder() const { return m_root + "/config"; }
    std::string temp_folder() const { return m_root + "/temp"; }
    std::string runtime_folder() const { return m_root + "/runtime"; }
    std::string home_folder() const { return m_root + "/home"; }
    std::string current_folder() const { return m_root + "/current"; }
    // The module path the program reports while the sandbox lives.
    std::string program_path() const;
    // A native path below the root.
    std::string path(std::string_view relative) const;

    // Native file helpers for setting up and checking; folders are made as needed.
    void write_file(const std::string& native_path, std::string_view content) const;
    std::string read_file(const std::string& native_path) const;
    bool exists(const std::string& native_path) const;
    // Takes the write permission away (or gives it back), for files and folders alike.
    void set_writable(const std::string& native_path, bool writable) const;

private:
    struct SavedVariable {
        const char* name;
        bool was_set;
        std::string value;
    };

    std::string m_root;
    std::string m_program_name; // the running program's file name
    std::string m_previous_folder;
    SavedVariable m_saved[5];
};

} // namespace win::testing
