/*
 * Implements AbstractFile over a Win32 file handle, with text conversion on reading, appending and
 * logged failures. The base class's open and close keep the mode, where 0 means closed, and leave
 * the work to the do_ methods. A failure is captured into m_error right after the system call,
 * because later calls may change the thread's last error. The handle is either opened here and
 * closed here, or attached and merely forgotten.
 */
#include "zorva/io/files/File.h"

#include "zorva/log/LogChannel.h"

#include "platform/core/last_error.h"
#include "platform/fs/files.h"
#include "platform/sys/kernel_object.h"

#include <ostream>

namespace zorva {

namespace {

// Made on first use and never destroyed, so files work in start-up and exit-time code alike.
const LogChannel& io_info_() {
    static const LogChannel* channel = new LogChannel("zorva.io", 4, 0);
    return *channel;
}
const LogChannel& io_warning_() {
    static const LogChannel* channel = new LogChannel("zorva.io", 2, 0);
    return *channel;
}
const LogChannel& io_error_() {
    static const LogChannel* channel = new LogChannel("zorva.io", 1, 0);
    return *channel;
}

// Streams an error detail's text into a message.
struct ErrorText {
    // Only refers to the detail, so it is meant for use within one output expression.
    const ErrorInfo& detail;
};
std::ostream& operator<<(std::ostream& out, const ErrorText& text) {
    write_error_text(out, text.detail);
    return out;
}

bool moved_(win::HANDLE handle, win::LONG distance, win::DWORD method) {
    // INVALID_SET_FILE_POINTER can also be the low half of a real position, so the last error
    // decides.
    return win::SetFilePointer(handle, distance, nullptr, method) !=
               win::INVALID_SET_FILE_POINTER ||
           win::GetLastError() == win::ERROR_SUCCESS;
}

} // namespace

bool AbstractFile::open(const char* name, std::uint32_t mode) {
    if (!do_open(name, mode))
        return false;
    m_mode = mode;
    return true;
}

bool AbstractFile::close() {
    // A second close finds mode 0 and returns false without reaching the handle.
    if (m_mode == 0 || !do_close())
        return false;
    m_mode = 0;
    return true;
}

File::File()
    : m_handle(win::INVALID_HANDLE_VALUE),
      m_error(std::make_unique<SystemErrorInfo>(win::ERROR_SUCCESS)) {}

File::~File() {
    // Has to happen in this destructor: once the File part is gone, the virtual do_close could no
    // longer reach it.
    close();
}

bool File::open_ex(const char* name, std::uint32_t mode, win::DWORD attributes) {
    if (is_open())
        return false;
    win::DWORD access = 0;
    win::DWORD share = win::FILE_SHARE_READ;
    win::DWORD creation = 0;
    bool cut = false;
    // The at-end and binary bits do not affect how the handle is opened and are masked off. Mode 1
    // needs an existing file, 2, 10 and 3 keep the contents, and 18 and 19 empty the file. A
    // combination not listed is refused before any system call, so m_error keeps its former
    // content.
    switch (mode & ~(k_mode_at_end | k_mode_binary)) {
    case 1:
        access = win::GENERIC_READ;
        // Reading also tolerates others that write to the file, while the writing modes share it
        // for reading only.
        share = win::FILE_SHARE_READ | win::FILE_SHARE_WRITE;
        creation = win::OPEN_EXISTING;
        attributes = win::FILE_ATTRIBUTE_NORMAL;
        break;
    case 2:
    case 10:
        access = win::GENERIC_WRITE;
        creation = win::OPEN_ALWAYS;
        break;
    case 18:
        access = win::GENERIC_WRITE;
        creation = win::CREATE_ALWAYS;
        break;
    case 3:
        access = win::GENERIC_READ | win::GENERIC_WRITE;
        creation = win::OPEN_ALWAYS;
        break;
    case 19:
        access = win::GENERIC_READ | win::GENERIC_WRITE;
        creation = win::OPEN_ALWAYS;
        cut = true;
        break;
    default:
        return false;
    }
    win::HANDLE handle =
        win::CreateFileA(name, access, share, nullptr, creation, attributes, nullptr);
    bool opened = handle != win::INVALID_HANDLE_VALUE;
    // Mode 19 opened the file with its contents; setting the end at position 0 empties it.
    if (opened && cut)
        opened = moved_(handle, 0, win::FILE_BEGIN) && win::SetEndOfFile(handle);
    if (opened && (mode & k_mode_at_end))
        opened = moved_(handle, 0, win::FILE_END);
    const char* shown = name ? name : "";
    if (!opened) {
        // Captured before logging and CloseHandle, either of which could replace the last error.
        m_error->capture(0);
        const LogChannel& channel = (mode & k_mode_input) ? io_warning_() : io_error_();
        channel.open_sentry((mode & k_mode_input) ? 1 : channel.level())
            << "'" << shown << "' open failed: " << ErrorText{*m_error} << std::endl;
        // The handle is valid here when the file opened but cutting it or moving to its end
        // failed.
        if (handle != win::INVALID_HANDLE_VALUE)
            win::CloseHandle(handle);
        return false;
    }
    m_handle = handle;
    m_owns_handle = true;
    // Set here too because open_ex can be called directly, without the base class's open.
    set_mode_(mode);
    io_info_().open_sentry(5) << "'" << shown << "' file opened." << std::endl;
    return true;
}

bool File::do_open(const char* name, std::uint32_t mode) {
    return open_ex(name, mode, win::FILE_ATTRIBUTE_NORMAL);
}

bool File::attach(win::HANDLE handle, std::uint32_t mode) {
    if (is_open() || !handle || handle == win::INVALID_HANDLE_VALUE)
        return false;
    m_handle = handle;
    // The handle stays the caller's, so closing only lets go of it.
    m_owns_handle = false;
    set_mode_(mode);
    return true;
}

bool File::do_close() {
    if (!is_open())
        return false;
    bool closed = true;
    if (m_owns_handle)
        closed = m_handle != win::INVALID_HANDLE_VALUE && win::CloseHandle(m_handle);
    m_handle = win::INVALID_HANDLE_VALUE;
    m_owns_handle = false;
    return closed;
}

std::uint32_t File::do_size() {
    win::DWORD size = win::GetFileSize(m_handle, nullptr);
    // INVALID_FILE_SIZE may be a real size, so the last error tells the two apart; a failure
    // counts as size 0.
    if (size == win::INVALID_FILE_SIZE && win::GetLastError() != win::ERROR_SUCCESS)
        return 0;
    return size;
}

bool File::do_flush() {
    if (!is_open())
        return false;
    if (win::FlushFileBuffers(m_handle))
        return true;
    log_failure_("flush failed: ");
    return false;
}

std::uint32_t File::do_read(void* buffer, std::uint32_t count) {
    win::DWORD got = 0;
    if (!win::ReadFile(m_handle, buffer, count, &got, nullptr)) {
        log_failure_("reading failed: ");
        return got;
    }
    // In text mode the result is the number of characters kept, which can be lower than the bytes
    // the file moved by.
    if ((mode() & k_mode_binary) || got == 0)
        return got;
    return convert_text_(static_cast<char*>(buffer), got);
}

// Works in place: out never passes i, so no byte is overwritten before it is looked at.
std::uint32_t File::convert_text_(char* bytes, std::uint32_t count) {
    std::uint32_t out = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        char c = bytes[i];
        // What came before the Ctrl-Z is still delivered. With 10 bytes read and the Ctrl-Z at
        // index 4, the file steps back by 6.
        if (c == 26) {
            // Later reads start at the Ctrl-Z again and so deliver nothing more.
            win::SetFilePointer(m_handle, -static_cast<win::LONG>(count - i), nullptr,
                                win::FILE_CURRENT);
            return out;
        }
        // Only a CR directly before an LF is dropped; a lone one is kept.
        if (c == '\r') {
            if (i + 1 < count) {
                if (bytes[i + 1] == '\n')
                    continue;
            } else {
                // The CR ends the block, so its LF would come with the next read. One byte is read
                // to find out and the file steps back over it, which leaves the LF to be delivered
                // next; at the end of the file the CR stays.
                char next = 0;
                win::DWORD ahead = 0;
                if (win::ReadFile(m_handle, &next, 1, &ahead, nullptr) && ahead == 1) {
                    win::SetFilePointer(m_handle, -1, nullptr, win::FILE_CURRENT);
                    if (next == '\n')
                        continue;
                }
            }
        }
        bytes[out++] = c;
    }
    return out;
}

std::uint32_t File::do_write(const void* data, std::uint32_t count) {
    const char* bytes = static_cast<const char*>(data);
    std::uint32_t total = 0;
    while (total < count) {
        // Moving before each piece puts it at the end the file has now, even if it has grown
        // since.
        if (mode() & k_mode_append)
            win::SetFilePointer(m_handle, 0, nullptr, win::FILE_END);
        win::DWORD put = 0;
        bool wrote = win::WriteFile(m_handle, bytes + total, count - total, &put, nullptr);
        // A write that succeeds with 0 bytes would repeat forever, so it counts as a failure and
        // gets an error code of its own for the log.
        if (!wrote || put == 0) {
            if (wrote)
                win::SetLastError(win::ERROR_WRITE_FAULT);
            log_failure_("writing failed: ");
            break;
        }
        total += put;
    }
    // On failure this is the part already written; BasicFileBuf takes a count below its request as
    // a failed flush.
    return total;
}

std::int32_t File::do_seek(std::int32_t distance, int origin) {
    // Origins 0, 1 and 2 equal FILE_BEGIN, FILE_CURRENT and FILE_END, which is why the value is
    // passed on unchanged below.
    if (origin == 0) {
        if (distance < 0)
            return -1;
    } else if (origin == 2) {
        // Refuses a target before the start: with size 100 a distance of -120 fails, while -100
        // reaches position 0. The 64-bit type keeps the negation of the smallest distance from
        // overflowing.
        if (static_cast<std::int64_t>(do_size()) < -static_cast<std::int64_t>(distance))
            return -1;
    } else if (origin != 1) {
        return -1;
    }
    win::DWORD position =
        win::SetFilePointer(m_handle, distance, nullptr, static_cast<win::DWORD>(origin));
    if (position == win::INVALID_SET_FILE_POINTER && win::GetLastError() != win::ERROR_SUCCESS)
        return -1;
    return static_cast<std::int32_t>(position);
}

// Must directly follow the failed call, since it reads the thread's last error.
void File::log_failure_(const char* what) {
    m_error->capture(0);
    io_error_().message(what) << ErrorText{*m_error} << std::endl;
}

} // namespace zorva
