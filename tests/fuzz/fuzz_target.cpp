/*
 * Holds what the targets share in one process: a table sorted by name, the handler that failed
 * checks go to, and one sandbox for files. Registrations fill the table during static
 * initialisation; a runner then finds a target by name and calls its function. The writing helpers
 * go through the sandbox, which is made by the first call that needs it.
 */
#include "fuzz_target.h"

#include "framework/graphics/imagefiles/get_image.h"
#include "framework/services/archive/pak.h"
#include "zorva/log/LogLevels.h"
#include "zorva/log/LogStream.h"

#include "platform/backend/backend.h"
#include "platform/registry/registry.h"
#include "platform/testing/Sandbox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace lumo_fuzz {

namespace {

// A function-local static is built on its first call, so a registration in another source file
// finds a ready table whichever file is initialised first.
std::vector<Target>& table_() {
    static std::vector<Target> table;
    return table;
}

// The log writes nowhere, from before the first message on: a fuzzer's millions of lines are of
// no use to anyone, and a log file would land outside the private folder.
const bool g_log_silenced = (zorva::main_log_stream()->file_buf()->set_file("", 0), true);

// Made on first use and removed at exit; an input that crashes the process leaves it in temp.
win::testing::Sandbox& sandbox_() {
    static const std::unique_ptr<win::testing::Sandbox> box = [] {
        win::use_backend(&win::headless_backend());
        return std::make_unique<win::testing::Sandbox>();
    }();
    return *box;
}

[[noreturn]] void abort_on_failure_(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// Initialised with a constant address, so it is set before any dynamic initialiser runs and cannot
// overwrite a handler that another file installs during start-up.
FailureHandler g_failure_handler = &abort_on_failure_;

} // namespace

void expect(bool holds, const char* what) {
    if (!holds)
        g_failure_handler(what);
}

void set_failure_handler(FailureHandler handler) {
    g_failure_handler = handler ? handler : &abort_on_failure_;
}

bool register_target(const Target& target) {
    table_().push_back(target);
    // Sorting at each registration makes the order independent of link order. Growth and sorting
    // both move elements, so a pointer from find_target holds only until the next registration.
    std::sort(table_().begin(), table_().end(), [](const Target& a, const Target& b) {
        return std::string_view(a.name) < std::string_view(b.name);
    });
    return true;
}

const std::vector<Target>& targets() {
    return table_();
}

const Target* find_target(std::string_view name) {
    for (const Target& target : table_())
        if (name == target.name)
            return &target;
    return nullptr;
}

const std::string& scratch_folder() {
    static const std::string folder = sandbox_().current_folder();
    return folder;
}

std::string write_scratch_file(const std::string& name, std::string_view bytes) {
    const std::string path = scratch_folder() + "/" + name;
    sandbox_().write_file(path, bytes);
    return path;
}

std::string write_program_file(const std::string& name, std::string_view bytes) {
    scratch_folder();
    const std::string path = sandbox_().program_folder() + "/" + name;
    sandbox_().write_file(path, bytes);
    return path;
}

std::string read_native_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    // A file that cannot be opened gives an empty string, just as an empty file does; a caller
    // that must tell them apart checks existence itself.
    return in ? all.str() : std::string();
}

void reset_process_state() {
    zorva::master_log_levels() = zorva::LogLevels();
    zorva::default_log_levels() = zorva::LogLevels();
    zorva::copy_default_log_levels_to_all(zorva::LogLevels());
    if (PakInterfaceBase* archive = GetPakPtr())
        pak_unregister(archive);
    ImageLib::alpha_only_color = 0x00FFFFFF;
    win::set_registry_file("");
    win::clear_registry();
}

} // namespace lumo_fuzz
