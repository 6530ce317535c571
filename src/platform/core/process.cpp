/*
 * Builds one Windows-style command line from argv and remembers where the arguments begin.
 * set_process_arguments must run before the two getters are of use, and they return pointers into
 * the stored string, which a later call to it may invalidate.
 */
#include "platform/core/process.h"

#include "platform/backend/backend.h"
#include "platform/core/codepage.h"

#include <string>

#include <unistd.h>

namespace win {

namespace {

std::string g_command_line;
// An offset rather than a pointer, because the string can reallocate while it grows.
std::size_t g_arguments_start = 0;

// Quotes an argument that is empty or holds a space, tab or quote. Backslashes matter only before
// a quote, so they are counted and written late: \" becomes \\\" inside the quotes, and those at
// the end are doubled so that they do not escape the closing quote.
std::string quoted_(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
        return argument;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            out.append(backslashes * 2 + 1, '\\');
        else
            out.append(backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

// The one instance handle of the program: any distinct non-null value serves.
char g_instance_tag;

} // namespace

void set_process_arguments(int argc, char** argv) {
    // The process starts here: an unknown backend stops it before the system runs.
    choose_backend();
    g_command_line.clear();
    g_arguments_start = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0)
            g_command_line += ' ';
        if (i == 1)
            g_arguments_start = g_command_line.size();
        g_command_line += quoted_(utf8_to_cp1251(argv[i] ? argv[i] : ""));
    }
    // With no arguments the offset is the end of the string, so command_line_arguments gives an
    // empty string.
    if (argc <= 1)
        g_arguments_start = g_command_line.size();
}

LPSTR GetCommandLineA() {
    return g_command_line.data();
}

LPSTR command_line_arguments() {
    return g_command_line.data() + g_arguments_start;
}

HINSTANCE GetModuleHandleA(LPCSTR) {
    return reinterpret_cast<HINSTANCE>(&g_instance_tag);
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(::getpid());
}

} // namespace win
