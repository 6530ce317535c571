// The framework's command-line switches: demo recording and playback, the screen-saver mode,
// the folder to start in and a fault on request. Any other switch ends the program.
#include "framework/app/LumoAppBase.h"

#include "framework/services/files/folders.h"
#include "framework/services/text/numbers.h"
#include "framework/services/text/strings.h"
#include "platform/core/process.h"
#include "platform/crt/io.h"
#include "platform/fs/files.h"
#include "platform/fs/path_resolver.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <vector>

namespace Lumo {

namespace {

// A drive path ("c:\...") as the system writes it, or a path from the root as this platform
// writes it.
bool is_absolute_(const std::string& path) {
    // A drive path needs a backslash after the colon, so "c:/x" counts as relative and gets the
    // app data folder put before it.
    return (path.size() >= 3 && path[1] == ':' && path[2] == '\\') ||
           (!path.empty() && path[0] == '/');
}

// The buffer has room for the longest int, 11 characters with its sign, plus ".dmo" and the
// terminator.
std::string numbered_demo_name_(const std::string& base, int number) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%d.dmo", number);
    return base + suffix;
}

} // namespace

// Cuts the program name off the command line and hands the rest to split_arguments. A quoted name
// may hold blanks, so the search for the separating blank starts after its closing quote. With no
// closing quote, no switch is read at all.
void LumoAppBase::read_command_line() {
    std::string command_line = win::GetCommandLineA();
    std::size_t name_end = 0;
    bool readable = true;
    if (!command_line.empty() && command_line[0] == '"') {
        std::size_t closing = command_line.find('"', 1);
        if (closing == std::string::npos)
            readable = false;
        else
            name_end = closing + 1;
    }
    if (readable) {
        std::size_t blank = command_line.find(' ', name_end);
        if (blank != std::string::npos)
            split_arguments(command_line.substr(blank + 1));
    }
    // The replay check has to follow the parsing, because parse_command_line is what sets
    // m_playing_demo from -play or -playnum.
    m_command_line_parsed = true;
    // A replay's saves are its own: the player's are neither read nor written.
    if (m_playing_demo)
        enter_replay_user_data_folder();
}

// Splits the text into name=value pairs and passes each to parse_command_line. An argument ends at
// a blank outside quotes, at a closing quote or at the end of the text. From -demofile="my
// demo.dmo" -play come ("-demofile", "my demo.dmo") and ("-play", "").
void LumoAppBase::split_arguments(const std::string& text) {
    std::string name, value;
    bool in_quotes = false;
    bool after_equals = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool ends = false;
        if (c == '"') {
            in_quotes = !in_quotes;
            ends = !in_quotes;
        } else if (c == ' ' && !in_quotes) {
            ends = true;
        } else if (c == '=') {
            after_equals = true;
        } else {
            (after_equals ? value : name) += c;
        }
        if (i + 1 == text.size())
            ends = true;
        if (ends) {
            // A run of blanks, or the blank after a closing quote, ends an argument with no name;
            // it is dropped here, or parse_command_line would reject it as an unknown switch.
            if (!name.empty())
                parse_command_line(name, value);
            name.clear();
            value.clear();
            after_equals = false;
        }
    }
}

// Applies one switch. Playing and recording exclude each other, so each switch that sets one
// clears the other, and the last on the command line wins.
void LumoAppBase::parse_command_line(const std::string& name, const std::string& value) {
    // Numbered demos are searched for, and written, in the folder the demo file goes to.
    std::string numbered_base =
        is_absolute_(m_demo_prefix) ? m_demo_prefix : get_app_data_folder() + m_demo_prefix;
    if (name == "-play") {
        m_playing_demo = true;
        m_recording_demo = false;
    } else if (name == "-record") {
        m_recording_demo = true;
        m_playing_demo = false;
    } else if (name == "-demofile") {
        m_demo_file_name = is_absolute_(value) ? value : get_app_data_folder() + value;
    } else if (name == "-recnum") {
        // The value is how many numbered demos may exist before the lowest is deleted; an
        // unreadable one, or one below 1, gives 5.
        int count = 0;
        if (!string_to_int(value, count) || count < 1)
            count = 5;
        int number = find_demo_number(numbered_base, count, true);
        // The new demo takes the number after the highest found: 7 gives 8, and no demos give 1.
        // INT_MAX is kept as it is, since adding 1 would overflow.
        m_demo_file_name =
            numbered_demo_name_(numbered_base, number == INT_MAX ? number : number + 1);
        m_recording_demo = true;
        m_playing_demo = false;
    } else if (name == "-playnum") {
        int position = 0;
        string_to_int(value, position);
        // Position 1 is the latest demo, and lower values count as 1. With 8 as the highest
        // number, position 3 gives back = 2 and plays number 6.
        int back = position - 1 < 0 ? 0 : position - 1;
        m_demo_file_name =
            numbered_demo_name_(numbered_base, find_demo_number(numbered_base, back, false) - back);
        m_playing_demo = true;
        m_recording_demo = false;
    } else if (name == "-screensaver") {
        m_screensaver_mode = true;
    } else if (name == "-changedir") {
        m_change_dir = value;
    } else if (name == "-crash") {
        // A real fault, so that the crash catcher reports it as it reports any other.
        std::raise(SIGSEGV);
    } else {
        popup_fatal_error_w(
            get_string("INVALID_COMMANDLINE_PARAM", L"Invalid command line parameter: ") +
            string_to_wstring(name));
        exit_process(0);
    }
}

// Returns the highest number among the files named base, digits, ".dmo", or 0 when there are none.
int LumoAppBase::find_demo_number(const std::string& base, int count, bool delete_oldest) {
    std::size_t split = base.find_last_of("\\/");
    std::string folder = split == std::string::npos ? std::string() : base.substr(0, split + 1);
    std::string stem = split == std::string::npos ? base : base.substr(split + 1);
    win::_finddata_t entry;
    std::intptr_t search = win::_findfirst((base + "*.dmo").c_str(), &entry);
    if (search == -1)
        return 0;
    std::vector<std::pair<int, std::string>> numbered;
    do {
        std::string file = entry.name;
        // The name must be longer than stem and extension together, which guarantees at least one
        // digit. A continue here still runs the loop's _findnext, so the search moves on.
        if (file.size() <= stem.size() + 4 ||
            !win::names_equal_nocase(std::string_view(file).substr(0, stem.size()), stem) ||
            !win::names_equal_nocase(std::string_view(file).substr(file.size() - 4), ".dmo"))
            continue;
        std::string digits = file.substr(stem.size(), file.size() - stem.size() - 4);
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        long long number = 0;
        // Holding the value at INT_MAX in each step keeps a long row of digits from overflowing.
        for (char c : digits)
            number = std::min<long long>(number * 10 + (c - '0'), INT_MAX);
        numbered.emplace_back(static_cast<int>(number), file);
    } while (win::_findnext(search, &entry) == 0);
    win::_findclose(search);
    if (numbered.empty())
        return 0;
    std::sort(numbered.begin(), numbered.end());
    // Sorted by number, the front is the lowest. The search gives bare file names, so the folder
    // is put back before deleting.
    if (delete_oldest && static_cast<int>(numbered.size()) >= count)
        win::DeleteFileA((folder + numbered.front().second).c_str());
    return numbered.back().first;
}

} // namespace Lumo
