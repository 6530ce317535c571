/*
 * Splits a fault report into work done ahead and work left for the handler. Preparing resolves the
 * path, opens its folder and stores the file's name in a fixed array, so opening later needs only
 * that descriptor and name. Writing, the backtrace and closing take the descriptor that opening
 * returned and pass over a negative one, so a failed open does no harm to the calls after it.
 * FaultText gathers a line in its own array through chained calls.
 */
#include "platform/sys/fault_report.h"

#include "platform/fs/path_resolver.h"

#include <cerrno>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace win {

namespace {

constexpr int k_backtrace_depth = 64;

} // namespace

bool prepare_fault_report_file(const std::string& system_path, FaultReportFile& file) {
    release_fault_report_file(file);
    const std::string native = resolve_path(system_path);
    const std::string folder = native_parent(native);
    const std::size_t slash = native.find_last_of('/');
    const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    // The array also holds the terminating zero, so a name of 255 characters fits and one of 256
    // does not; a native path ending in a slash leaves no name at all.
    if (name.empty() || name.size() >= sizeof file.name)
        return false;
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    file.folder = descriptor;
    std::memcpy(file.name, name.c_str(), name.size() + 1);
    // The unwinder is loaded now, outside any handler.
    void* frames[1];
    backtrace(frames, 1);
    return true;
}

void release_fault_report_file(FaultReportFile& file) {
    if (file.folder >= 0)
        ::close(file.folder);
    file.folder = -1;
    file.name[0] = '\0';
}

int open_fault_report_file(const FaultReportFile& file) {
    if (file.folder < 0)
        return -1;
    return ::openat(file.folder, file.name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

bool write_fault_report(int descriptor, const char* bytes, std::size_t size) {
    if (descriptor < 0)
        return false;
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void write_fault_backtrace(int descriptor) {
    if (descriptor < 0)
        return;
    void* frames[k_backtrace_depth];
    const int count = backtrace(frames, k_backtrace_depth);
    backtrace_symbols_fd(frames, count, descriptor);
}

void close_fault_report(int descriptor) {
    if (descriptor >= 0)
        ::close(descriptor);
}

FaultText& FaultText::text(const char* text) {
    // One place stays free for the zero: with a capacity of 1024, at most 1023 characters are
    // kept.
    while (*text && m_size + 1 < k_capacity)
        m_text[m_size++] = *text++;
    m_text[m_size] = '\0';
    return *this;
}

FaultText& FaultText::hex(unsigned long long value, int digits, bool upper) {
    const char* const symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[32];
    int count = 0;
    // Digits come out lowest first: 0x1A with four digits gathers A, 1, 0, 0 and is turned round
    // to 001A. Testing at the end lets the value 0 still give one digit.
    do {
        reversed[count++] = symbols[value & 15];
        value >>= 4;
    } while (value != 0 && count < 32);
    while (count < digits && count < 32)
        reversed[count++] = '0';
    char out[33];
    for (int i = 0; i < count; ++i)
        out[i] = reversed[count - 1 - i];
    out[count] = '\0';
    return text(out);
}

} // namespace win
