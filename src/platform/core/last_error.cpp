/*
 * Keeps one error code per thread and converts it in two directions: from POSIX errno values into
 * system codes, and from system codes into English text. Failing calls store a code with
 * SetLastError or set_last_error_from_errno, and the caller reads it with GetLastError on the same
 * thread. FormatMessageA then looks the code up in a fixed table.
 */
#include "platform/core/last_error.h"

#include <cerrno>
#include <cstring>

namespace win {

namespace {

// Being thread-local, it needs no lock, and a failure on one thread does not disturb the code
// another thread is about to read.
thread_local DWORD t_last_error = ERROR_SUCCESS;

// One row of the table FormatMessageA searches. The text is stored without its line end, which is
// added while copying.
struct ErrorText {
    DWORD code;
    const char* text;
};

// Texts in the system's own wording, so messages read as players and designers know them.
constexpr ErrorText k_texts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough storage is available to process this command."},
    {ERROR_INVALID_DATA, "The data is invalid."},
    {ERROR_OUTOFMEMORY, "Not enough storage is available to complete this operation."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_WRITE_PROTECT, "The media is write protected."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_SEEK, "The drive cannot locate a specific area or track on the disk."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {ERROR_READ_FAULT, "The system cannot read from the specified device."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
    {ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process."},
    {ERROR_LOCK_VIOLATION,
     "The process cannot access the file because another process has locked a portion of the "
     "file."},
    {ERROR_HANDLE_EOF, "Reached the end of the file."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
    {ERROR_NEGATIVE_SEEK,
     "An attempt was made to move the file pointer before the beginning of the file."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_BAD_PATHNAME, "The specified path is invalid."},
    {ERROR_BUSY, "The requested resource is in use."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_FILE_TOO_LARGE, "The file size exceeds the limit allowed and cannot be saved."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_NO_MORE_ITEMS, "No more data is available."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
    {ERROR_NOACCESS, "Invalid access to memory location."},
    {ERROR_CANCELLED, "The operation was canceled by the user."},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired."},
};

} // namespace

DWORD GetLastError() {
    return t_last_error;
}

void SetLastError(DWORD code) {
    t_last_error = code;
}

// A pure mapping that leaves the last error alone. Several errno values may share one code, so the
// result cannot be turned back into the errno it came from.
DWORD error_from_errno(int err) {
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    // EMFILE is the limit of the process and ENFILE that of the whole machine; callers see one
    // code for both.
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    // EISDIR belongs here because Windows also answers access denied when a directory is opened as
    // if it were a plain file.
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EBUSY:
    case ETXTBSY:
        return ERROR_BUSY;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    // A used-up quota looks like a full disk to the caller: in both cases the write found no room.
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENOSYS:
        return ERROR_CALL_NOT_IMPLEMENTED;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EFBIG:
        return ERROR_FILE_TOO_LARGE;
    case ESPIPE:
        return ERROR_SEEK;
    case EIO:
        return ERROR_GEN_FAILURE;
    // On Linux EOPNOTSUPP has the same value as ENOTSUP, so adding it as a further case would not
    // compile there.
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    case EFAULT:
        return ERROR_NOACCESS;
    case ECANCELED:
        return ERROR_CANCELLED;
    case ELOOP:
        return ERROR_BAD_PATHNAME;
    // Values without a case of their own, EAGAIN for example, end here, so a failure is not
    // reported as success.
    default:
        return ERROR_GEN_FAILURE;
    }
}

// Call it straight after the failed POSIX call, since any library call in between may change
// errno. An errno of 0 stores ERROR_SUCCESS.
DWORD set_last_error_from_errno() {
    DWORD code = error_from_errno(errno);
    SetLastError(code);
    return code;
}

// The source, language and argument parameters are ignored. The caller supplies the buffer, and a
// successful call leaves the last error unchanged.
DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD code, DWORD, LPSTR buffer, DWORD size, void*) {
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A linear search in which the first matching row wins. Codes declared in the header but
    // absent from the table, such as ERROR_NOT_OWNER, fall through to the failure below.
    for (const ErrorText& entry : k_texts) {
        if (entry.code != code)
            continue;
        std::size_t length = std::strlen(entry.text);
        // The system's texts end in CR LF; callers trim it.
        std::size_t total = length + 2;
        // One place is kept for the closing zero. "Access is denied." has 17 characters, so total
        // is 19: a buffer of 20 takes it all, one of 19 gets 18 characters and loses the LF, and
        // one of 10 gets "Access is".
        std::size_t written = total < size ? total : size - 1;
        std::size_t from_text = written < length ? written : length;
        std::memcpy(buffer, entry.text, from_text);
        // The CR and the LF are tested separately because the cut can fall between them.
        if (written > length)
            buffer[length] = '\r';
        if (written > length + 1)
            buffer[length + 1] = '\n';
        buffer[written] = 0;
        return static_cast<DWORD>(written);
    }
    // The buffer holds an empty string after an unknown code, so a caller that ignores the 0 does
    // not print old contents.
    buffer[0] = 0;
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

} // namespace win
