// The project's fuzz targets, one per parser of outside bytes. Each target is registered under
// its name with the function that feeds one input to the real parser and the seed inputs that
// the project's own writers make. libFuzzer calls a target through libfuzzer_entry.cpp; the
// regression test of the normal suite replays every saved input through the same function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumo_fuzz {

using Input = std::string_view;
using Entry = void (*)(Input input);
using SeedMaker = std::vector<std::string> (*)();

struct Target {
    const char* name;
    Entry run;
    SeedMaker seeds;
};

// Registration at static-initialisation time; answers true so it can initialise a constant.
bool register_target(const Target& target);
const std::vector<Target>& targets();
// Null when there is no such target.
const Target* find_target(std::string_view name);

// The process's private folder (a sandbox made on first use, removed at exit): the targets write
// nothing anywhere else.
const std::string& scratch_folder();
// Writes the bytes to a file of that name in the private folder; answers its native path.
std::string write_scratch_file(const std::string& name, std::string_view bytes);
// The same in the program's own folder, where the program looks for files beside itself.
std::string write_program_file(const std::string& name, std::string_view bytes);
// The bytes of a native file; empty when it cannot be read.
std::string read_native_file(const std::string& path);

// A property a target checks beyond not crashing, such as a round trip. A failed check aborts
// the fuzzer's run, so that libFuzzer saves the input; the replay test reports it as a failure of
// its own instead, through the handler it installs.
void expect(bool holds, const char* what);
using FailureHandler = void (*)(const char* what);
void set_failure_handler(FailureHandler handler);

// Puts back the process-wide state that parsers touch (log levels and the level file's flag,
// the archive registry, the alpha-only colour, the registry), so one input cannot change how the
// next is read.
void reset_process_state();

// Reads little-endian fields off the front of an input; past its end, zeros.
class InputReader {
public:
    explicit InputReader(Input input) : m_input(input) {}
    // At most 4 bytes.
    std::uint32_t take(int bytes) {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes && m_at < m_input.size(); ++i, ++m_at)
            value |= std::uint32_t(static_cast<unsigned char>(m_input[m_at])) << (8 * i);
        return value;
    }
    Input rest() const { return m_input.substr(std::min(m_at, m_input.size())); }

private:
    Input m_input;
    std::size_t m_at = 0;
};

} // namespace lumo_fuzz

// Defines and registers a target: LUMO_FUZZ_TARGET(gif, gif_seeds_) { ...use input... }
#define LUMO_FUZZ_TARGET(name, seeds)                                                              \
    static void lumo_fuzz_run_##name(::lumo_fuzz::Input input);                                    \
    static const bool lumo_fuzz_registered_##name =                                                \
        ::lumo_fuzz::register_target({#name, &lumo_fuzz_run_##name, seeds});                       \
    static void lumo_fuzz_run_##name(::lumo_fuzz::Input input)
