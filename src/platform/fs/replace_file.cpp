/*
 * Both functions write a temporary file, flush it, rename it over the target and flush the folder,
 * in that order. They differ in the paths they take: one goes through the system file calls, the
 * other straight to the native ones. Each step runs only if the one before succeeded, and the last
 * error of the failing step is what the caller sees.
 */
#include "platform/fs/replace_file.h"

#include "platform/core/last_error.h"
#include "platform/fs/files.h"
#include "platform/fs/path_resolver.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace win {

namespace {

// A rename is only as durable as the data under the new name and the folder entry that names it:
// without the first a power loss can leave an empty file under the target's name, without the
// second the old file.
bool sync_(const std::string& native_path, int flags) {
    int fd;
    do
        fd = ::open(native_path.c_str(), flags | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        set_last_error_from_errno();
        return false;
    }
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    // Kept before close, which may change errno.
    const int err = errno;
    ::close(fd);
    if (result != 0) {
        SetLastError(error_from_errno(err));
        return false;
    }
    return true;
}

bool sync_file_(const std::string& native_path) {
    return sync_(native_path, O_RDONLY);
}

bool sync_folder_of_(const std::string& native_path) {
    return sync_(native_parent(native_path), O_RDONLY | O_DIRECTORY);
}

} // namespace

bool replace_file(const std::string& path,
                  const std::function<bool(const std::string& temporary)>& write) {
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    const std::string temporary = path + ".tmp";
    DeleteFileA(temporary.c_str());
    bool done = write(temporary) && sync_file_(resolve_path(temporary)) &&
                MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!done) {
        // Deleting the temporary file may set the last error, so the cause of the failure is saved
        // and put back.
        const DWORD error = GetLastError();
        DeleteFileA(temporary.c_str());
        SetLastError(error);
        return false;
    }
    // Flushed last, because the folder holds the new entry only after the rename.
    return sync_folder_of_(resolve_path(path));
}

bool replace_native_file(const std::string& native_path,
                         const std::function<bool(const std::string& native_temporary)>& write,
                         const std::string& suffix) {
    if (native_path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // The suffix must not be empty, or the unlink below would remove the target itself. A suffix
    // without a slash keeps the file in the target's folder, as rename cannot cross file systems.
    const std::string temporary = native_path + suffix;
    ::unlink(temporary.c_str());
    bool done = write(temporary) && sync_file_(temporary);
    // rename reports through errno, so its error is converted here; sync_file_ has already set the
    // last error.
    if (done && ::rename(temporary.c_str(), native_path.c_str()) != 0) {
        set_last_error_from_errno();
        done = false;
    }
    if (!done) {
        const DWORD error = GetLastError();
        ::unlink(temporary.c_str());
        SetLastError(error);
        return false;
    }
    return sync_folder_of_(native_path);
}

} // namespace win
