/*
 * Screens a name taken from data before a file is written under it. A private check finds the
 * first broken rule and returns it as a phrase, or null when none is broken. The public function
 * answers true on null; otherwise it logs the phrase and answers false, leaving the caller to skip
 * the write.
 */
#include "framework/services/files/data_names.h"

#include "zorva/log/LogChannel.h"

namespace Lumo {

namespace {

const char* refusal_(const std::string& name) {
    if (name.empty())
        return "empty";
    if (name[0] == '\\' || name[0] == '/')
        return "absolute";
    if (name.size() >= 2 && name[1] == ':')
        return "with a drive";
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "with a control character";
    // Compares whole components, so "a..b" passes while "a/.." is refused: its second component
    // runs from 2 to 4.
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = name.size();
        if (end - start == 2 && name.compare(start, 2, "..") == 0)
            return "leading out of its folder";
        start = end + 1;
    }
    return nullptr;
}

// The name as the log shows it: control characters would break the line or the terminal.
std::string printable_(const std::string& name) {
    std::string shown;
    for (char c : name)
        shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return shown;
}

} // namespace

bool is_writable_data_name(const std::string& name, const char* purpose) {
    const char* refusal = refusal_(name);
    if (!refusal)
        return true;
    zorva::log_error.message("Not written: ")
        << purpose << " named by data \"" << printable_(name) << "\" is " << refusal << std::endl;
    return false;
}

} // namespace Lumo
