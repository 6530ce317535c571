/*
 * Carries out Windows file calls on POSIX descriptors. A call that takes a path resolves it with
 * native_, looks at the disk with stat or lstat and the permission helpers, and only then acts,
 * because POSIX would allow or report some cases differently from Windows. A call that takes a
 * handle reaches the descriptor through file_descriptor_, which turns away other kinds of handle.
 * FileObject owns the descriptor from CreateFileA on. The disk-full switches are read only on the
 * way through WriteFile.
 */
#include "platform/fs/files.h"

#include "platform/core/last_error.h"
#include "platform/fs/path_resolver.h"
#include "platform/sys/kernel_object.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace win {

namespace {

std::atomic<bool> g_disk_full{false};
std::atomic<bool> g_disk_fills{false}; // a folder is set: a look at g_fill_lock is due
std::mutex g_fill_lock;
std::string g_fill_folder; // native, ending in "/"; under g_fill_lock
int g_fill_writes = 0;     // the writes still taken there; under g_fill_lock

class FileObject : public KernelObject {
public:
    FileObject(int fd, std::string native_path) : m_fd(fd), m_path(std::move(native_path)) {}
    // The descriptor lives exactly as long as this object, so code that gets it from
    // file_descriptor must neither close it nor keep it after the handle is closed.
    ~FileObject() override { ::close(m_fd); }
    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }

private:
    int m_fd;
    std::string m_path; // as it was opened
};

BOOL fail_(DWORD code) {
    SetLastError(code);
    return FALSE;
}

// Must run straight after the failed call, before anything else can change errno.
BOOL fail_errno_() {
    set_last_error_from_errno();
    return FALSE;
}

// The system tells a missing file from a missing folder.
DWORD not_found_error_(const std::string& native_path) {
    struct stat st;
    // For "/a/b/c.txt" the answer is ERROR_FILE_NOT_FOUND when "/a/b" is a folder, and
    // ERROR_PATH_NOT_FOUND when it is missing or is a plain file.
    std::string parent = native_parent(native_path);
    if (::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return ERROR_FILE_NOT_FOUND;
    return ERROR_PATH_NOT_FOUND;
}

// Root ignores permission bits; honouring the owner's write bit for every user keeps read-only
// files and unwritable folders behaving the same whoever runs the program.
bool owner_may_write_(const struct stat& st) {
    return (st.st_mode & S_IWUSR) != 0;
}

// Needed for root alone: for other users the kernel refuses the change itself. A parent that
// cannot be examined gives false, which leaves the error to the call that follows.
bool folder_denies_changes_(const std::string& native_path) {
    if (::geteuid() != 0)
        return false;
    struct stat st;
    std::string parent = native_parent(native_path);
    return ::stat(parent.c_str(), &st) == 0 && !owner_may_write_(st);
}

// A null name becomes an empty path, which the callers test for before they touch the disk.
std::string native_(LPCSTR name) {
    return name ? resolve_path(name) : std::string();
}

int file_descriptor_(HANDLE handle) {
    // The cast gives null for a kernel object of another type, such as a folder search, so those
    // handles end as -1.
    auto* object = dynamic_cast<FileObject*>(object_of(handle));
    return object ? object->fd() : -1;
}

// The test seam of a disk that fills below a folder: false once its writes are taken.
bool write_fits_(HANDLE handle) {
    // With no folder set this costs one atomic load and ordinary writes never take the lock.
    if (!g_disk_fills.load())
        return true;
    auto* object = dynamic_cast<FileObject*>(object_of(handle));
    std::lock_guard<std::mutex> guard(g_fill_lock);
    // The "/" at the end of the folder keeps the match to whole names: "/tmp/save/" covers
    // "/tmp/save/a" but not "/tmp/saved/a".
    if (!object || object->path().compare(0, g_fill_folder.size(), g_fill_folder) != 0)
        return true;
    // Counts calls, not bytes: with 2 writes left, two calls pass and the third and later ones are
    // refused.
    if (g_fill_writes <= 0)
        return false;
    --g_fill_writes;
    return true;
}

// Trailing slashes go first, so "/a/b/" gives "b". The root "/" gives an empty string.
std::string base_name_(const std::string& native_path) {
    std::string path = native_path;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Copies from the current offsets until the end of the source. On false, errno tells the cause.
bool copy_contents_(int from, int to) {
    std::vector<char> buffer(65536);
    for (;;) {
        ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        // A write may take only part of the block; the loop goes on from the first byte not yet
        // taken.
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                // A write that takes nothing without failing sets no errno, so one is supplied for
                // the caller to translate.
                if (put == 0)
                    errno = ENOSPC;
                return false;
            }
            done += put;
        }
    }
}

} // namespace

// The file is examined before it is opened, because the flags alone cannot give the Windows error
// for each case nor tell afterwards whether the file was already there. The share mode, security
// and template arguments are ignored.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD, void*, DWORD creation,
                   DWORD flags_and_attributes, HANDLE) {
    std::string path = native_(name);
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    bool reading = (access & GENERIC_READ) != 0;
    bool writing = (access & GENERIC_WRITE) != 0;
    // Asking for neither access opens for reading, since POSIX has no mode without access; such a
    // handle still serves for size and time queries.
    int flags = O_CLOEXEC | (reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY);
    struct stat st;
    bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    bool truncating = false;
    switch (creation) {
    case CREATE_NEW:
        if (exists) {
            SetLastError(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
        // O_EXCL makes open itself fail if the file appears after the stat above, so two callers
        // cannot both create it.
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        truncating = true;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        flags |= O_TRUNC;
        truncating = true;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (!exists && (creation == OPEN_EXISTING || creation == TRUNCATE_EXISTING)) {
        SetLastError(not_found_error_(path));
        return INVALID_HANDLE_VALUE;
    }
    // Truncation changes the file even when only reading was asked for, so it needs the write bit
    // as well.
    if (exists && (writing || truncating) && !owner_may_write_(st)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (!exists && folder_denies_changes_(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // The mode applies only to a file created by this call and is narrowed by the umask. With 0444
    // this handle can still write; the restriction meets later opens.
    mode_t permissions = (flags_and_attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    int fd;
    do
        fd = ::open(path.c_str(), flags, permissions);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // ENOENT can still come up here, for example when a file is to be created in a missing
        // folder.
        if (errno == ENOENT)
            SetLastError(not_found_error_(path));
        else
            set_last_error_from_errno();
        return INVALID_HANDLE_VALUE;
    }
    // The path may have become a folder since the stat, and POSIX opens a folder for reading
    // without complaint, so the open descriptor is checked again.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // The last error is set on success too: it is how a caller of CREATE_ALWAYS or OPEN_ALWAYS
    // learns whether the file was already there.
    bool reopened = exists && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS);
    SetLastError(reopened ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return make_handle(new FileObject(fd, path));
}

int file_descriptor(HANDLE file) {
    return file_descriptor_(file);
}

// Reads at the descriptor's own position and ignores the overlapped argument. The end of the file
// is a success with a count of 0, and a short count is possible before it, so callers must look at
// the count.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, DWORD* read, void*) {
    if (read)
        *read = 0;
    int fd = file_descriptor_(file);
    if (fd < 0)
        return fail_(ERROR_INVALID_HANDLE);
    ssize_t got;
    do
        got = ::read(fd, buffer, to_read);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return fail_errno_();
    if (read)
        *read = static_cast<DWORD>(got);
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID data, DWORD to_write, DWORD* written, void*) {
    if (written)
        *written = 0;
    int fd = file_descriptor_(file);
    if (fd < 0)
        return fail_(ERROR_INVALID_HANDLE);
    // Comes after the handle check, so a wrong handle reports its own error even while a full disk
    // is being simulated.
    if (g_disk_full.load() || !write_fits_(file))
        return fail_(ERROR_DISK_FULL);
    const char* bytes = static_cast<const char*>(data);
    DWORD done = 0;
    // A failure after some bytes were taken still returns TRUE with the smaller count: if 60 of
    // 100 bytes go in and the disk then fills, the caller sees TRUE and 60. Callers must therefore
    // compare the count with what they asked for.
    while (done < to_write) {
        ssize_t put = ::write(fd, bytes + done, to_write - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = ENOSPC;
            if (done > 0)
                break; // the next write reports the failure
            return fail_errno_();
        }
        done += static_cast<DWORD>(put);
    }
    if (written)
        *written = done;
    return TRUE;
}

// Works out the absolute target first and then seeks once, so a move to before the start is
// refused with the position unchanged. A target past the end is accepted and does not lengthen the
// file by itself.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method) {
    int fd = file_descriptor_(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    std::int64_t move = distance;
    // The low half passes through an unsigned type so that its sign bit does not spread over the
    // high half. High 1 with low 0 is 4294967296; high -1 with low -10 is -10.
    if (distance_high)
        move = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distance_high)) << 32) |
            static_cast<std::uint32_t>(distance));
    std::int64_t base = 0;
    if (method == FILE_CURRENT) {
        base = ::lseek(fd, 0, SEEK_CUR);
    } else if (method == FILE_END) {
        struct stat st;
        base = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    } else if (method != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // The base is -1 when the descriptor has no position or size to give, as with lseek on a pipe.
    if (base < 0) {
        set_last_error_from_errno();
        return INVALID_SET_FILE_POINTER;
    }
    std::int64_t target = base + move;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    if (::lseek(fd, target, SEEK_SET) < 0) {
        set_last_error_from_errno();
        return INVALID_SET_FILE_POINTER;
    }
    if (distance_high)
        *distance_high = static_cast<LONG>(target >> 32);
    // The low half of a valid position can equal INVALID_SET_FILE_POINTER, as at 4294967295, and
    // the cleared error is then what tells it from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(target & 0xFFFFFFFFu);
}

// The size becomes the current position, so callers seek first. ftruncate cuts the file or extends
// it with zeros, and leaves the position where it was.
BOOL SetEndOfFile(HANDLE file) {
    int fd = file_descriptor_(file);
    if (fd < 0)
        return fail_(ERROR_INVALID_HANDLE);
    off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(fd, position) != 0)
        return fail_errno_();
    return TRUE;
}

DWORD GetFileSize(HANDLE file, DWORD* size_high) {
    int fd = file_descriptor_(file);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        // errno has a meaning only when fstat ran, so the handle is tested first.
        SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : error_from_errno(errno));
        return INVALID_FILE_SIZE;
    }
    // A size of 5368709120 is answered as high 1 and low 1073741824. A caller that passes no high
    // part gets only the low half.
    std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    if (size_high)
        *size_high = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

// The status change time moves when the mode is changed, so the creation time reported here can
// differ after SetFileAttributesA.
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* last_access, FILETIME* last_write) {
    int fd = file_descriptor_(file);
    struct stat st;
    if (fd < 0)
        return fail_(ERROR_INVALID_HANDLE);
    if (::fstat(fd, &st) != 0)
        return fail_errno_();
    // POSIX keeps no creation time; the status change time stands in for it.
    if (creation)
        *creation = filetime_from_unix(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    if (last_access)
        *last_access = filetime_from_unix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    if (last_write)
        *last_write = filetime_from_unix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    return TRUE;
}

// WriteFile keeps no buffer of its own, so fsync is all that is needed to push the data to the
// device.
BOOL FlushFileBuffers(HANDLE file) {
    int fd = file_descriptor_(file);
    if (fd < 0)
        return fail_(ERROR_INVALID_HANDLE);
    return ::fsync(fd) == 0 ? TRUE : fail_errno_();
}

// stat follows links, so a link to a folder is reported as a folder and a broken link as not
// found.
DWORD GetFileAttributesA(LPCSTR name) {
    std::string path = native_(name);
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        // The empty path is tested first, because no stat ran for it and errno would be left from
        // some earlier call.
        SetLastError(path.empty()      ? ERROR_PATH_NOT_FOUND
                     : errno == ENOENT ? not_found_error_(path)
                                       : error_from_errno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!owner_may_write_(st))
        attributes |= FILE_ATTRIBUTE_READONLY;
    std::string base = base_name_(path);
    // "." and ".." begin with a dot but are not hidden names, so both are excluded.
    if (base.size() > 1 && base[0] == '.' && base != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

BOOL SetFileAttributesA(LPCSTR name, DWORD attributes) {
    std::string path = native_(name);
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return fail_(path.empty() ? ERROR_PATH_NOT_FOUND : not_found_error_(path));
    mode_t mode = st.st_mode & 07777;
    // Setting read-only takes the write bit from everyone, while clearing it gives the bit back to
    // the owner alone: 0664 becomes 0444, then 0644.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
    return ::chmod(path.c_str(), mode) == 0 ? TRUE : fail_errno_();
}

// Uses lstat because unlink removes a link itself: a broken link can be deleted, and the target's
// mode does not count.
BOOL DeleteFileA(LPCSTR name) {
    std::string path = native_(name);
    struct stat st;
    if (path.empty() || ::lstat(path.c_str(), &st) != 0)
        return fail_(path.empty() ? ERROR_PATH_NOT_FOUND : not_found_error_(path));
    // unlink needs write permission on the folder only, so a read-only file would go unless it
    // were refused here. A link's own mode says nothing about that, so links skip the test.
    if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && !owner_may_write_(st)) ||
        folder_denies_changes_(path))
        return fail_(ERROR_ACCESS_DENIED);
    return ::unlink(path.c_str()) == 0 ? TRUE : fail_errno_();
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) {
    std::string source = native_(from);
    std::string target = native_(to);
    struct stat st;
    if (source.empty() || ::lstat(source.c_str(), &st) != 0)
        return fail_(source.empty() ? ERROR_PATH_NOT_FOUND : not_found_error_(source));
    if (target.empty())
        return fail_(ERROR_PATH_NOT_FOUND);
    // rename would replace an existing target without asking, so it is looked for first. With
    // lstat even a broken link counts as existing.
    if (::lstat(target.c_str(), &st) == 0)
        return fail_(ERROR_ALREADY_EXISTS);
    // A rename changes both folders, the one the name leaves and the one it enters.
    if (folder_denies_changes_(source) || folder_denies_changes_(target))
        return fail_(ERROR_ACCESS_DENIED);
    // The source was found above, so ENOENT here is put down to the target's folder.
    if (::rename(source.c_str(), target.c_str()) != 0)
        return errno == ENOENT ? fail_(ERROR_PATH_NOT_FOUND) : fail_errno_();
    return TRUE;
}

// The replacement relies on rename, which swaps the name atomically within one file system.
// Between file systems rename fails, and no copy is attempted instead.
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING))
        return MoveFileA(from, to);
    std::string source = native_(from);
    std::string target = native_(to);
    struct stat st;
    if (source.empty() || ::lstat(source.c_str(), &st) != 0)
        return fail_(source.empty() ? ERROR_PATH_NOT_FOUND : not_found_error_(source));
    if (target.empty())
        return fail_(ERROR_PATH_NOT_FOUND);
    struct stat target_st;
    // rename asks only for rights on the folders, so a read-only target has to be refused here.
    if (::lstat(target.c_str(), &target_st) == 0 &&
        (S_ISDIR(target_st.st_mode) || !owner_may_write_(target_st)))
        return fail_(ERROR_ACCESS_DENIED);
    if (folder_denies_changes_(source) || folder_denies_changes_(target))
        return fail_(ERROR_ACCESS_DENIED);
    if (::rename(source.c_str(), target.c_str()) != 0)
        return errno == ENOENT ? fail_(ERROR_PATH_NOT_FOUND) : fail_errno_();
    return TRUE;
}

// Writes the data to a new file in the target's folder, which keeps the final rename inside one
// file system, then gives it the target's name.
BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL fail_if_exists) {
    std::string source = native_(from);
    std::string target = native_(to);
    struct stat source_st;
    if (source.empty() || ::stat(source.c_str(), &source_st) != 0)
        return fail_(source.empty() ? ERROR_PATH_NOT_FOUND : not_found_error_(source));
    if (S_ISDIR(source_st.st_mode) || target.empty())
        return fail_(target.empty() ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    struct stat target_st;
    if (::stat(target.c_str(), &target_st) == 0) {
        if (fail_if_exists)
            return fail_(ERROR_FILE_EXISTS);
        if (S_ISDIR(target_st.st_mode) || !owner_may_write_(target_st))
            return fail_(ERROR_ACCESS_DENIED);
    }
    if (folder_denies_changes_(target))
        return fail_(ERROR_ACCESS_DENIED);
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail_errno_();
    std::string parent = native_parent(target);
    // For "/a/b.dat" the pattern is "/a/.b.dat.XXXXXX". mkstemp writes the name it chose into this
    // string, which the later rename and unlink depend on.
    std::string temporary = parent + "/." + base_name_(target) + ".XXXXXX";
    int out = ::mkstemp(temporary.data());
    if (out < 0) {
        // close may change errno, so the cause is saved before it.
        int err = errno;
        ::close(in);
        return err == ENOENT ? fail_(ERROR_PATH_NOT_FOUND) : fail_(error_from_errno(err));
    }
    bool copied = copy_contents_(in, out);
    int err = errno;
    ::close(in);
    // mkstemp creates the file for its owner alone, so the source's permission bits are set before
    // the file appears under its final name.
    copied = copied && ::fchmod(out, source_st.st_mode & 0777) == 0;
    if (!copied)
        err = errno;
    // close stands on the left so that it runs even after a failed copy. Its own failure counts
    // too, since written data may be reported lost only then.
    copied = (::close(out) == 0) && copied;
    if (copied && ::rename(temporary.c_str(), target.c_str()) == 0)
        return TRUE;
    if (copied)
        err = errno;
    ::unlink(temporary.c_str());
    return fail_(error_from_errno(err));
}

// Makes the last component only; a missing parent is reported as ERROR_PATH_NOT_FOUND.
BOOL CreateDirectoryA(LPCSTR name, void*) {
    std::string path = native_(name);
    struct stat st;
    if (path.empty())
        return fail_(ERROR_PATH_NOT_FOUND);
    if (::lstat(path.c_str(), &st) == 0)
        return fail_(ERROR_ALREADY_EXISTS);
    if (folder_denies_changes_(path))
        return fail_(ERROR_ACCESS_DENIED);
    if (::mkdir(path.c_str(), 0777) != 0)
        return errno == ENOENT ? fail_(ERROR_PATH_NOT_FOUND) : fail_errno_();
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR name) {
    std::string path = native_(name);
    struct stat st;
    if (path.empty() || ::lstat(path.c_str(), &st) != 0)
        return fail_(path.empty() ? ERROR_PATH_NOT_FOUND : not_found_error_(path));
    if (!S_ISDIR(st.st_mode))
        return fail_(ERROR_DIRECTORY);
    if (folder_denies_changes_(path))
        return fail_(ERROR_ACCESS_DENIED);
    // For rmdir, EEXIST means the folder still has entries, so it is translated here and not as a
    // name that already exists.
    if (::rmdir(path.c_str()) != 0)
        return errno == EEXIST ? fail_(ERROR_DIR_NOT_EMPTY) : fail_errno_();
    return TRUE;
}

DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* file_part) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string path = native_(name);
    if (path.empty() || path[0] != '/') {
        char current[PATH_MAX];
        if (!::getcwd(current, sizeof current)) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        path = std::string(current) + "/" + path;
    }
    // "." and ".." are taken out, as Windows takes them out of a full path.
    std::vector<std::string> parts;
    // Works on the text alone, so the file need not exist. Starting at 1 skips the leading slash:
    // "/a/./b/../c.txt" leaves the parts "a" and "c.txt", giving "/a/c.txt". A ".." with nothing
    // before it is dropped, so the path cannot climb above the root.
    for (std::size_t begin = 1; begin <= path.size();) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(begin, end - begin);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        begin = end + 1;
    }
    path.clear();
    for (const std::string& part : parts)
        path += "/" + part;
    if (path.empty())
        path = "/";
    // "/a/c.txt" has 8 characters: a size of 9 or more copies it and returns 8, while a smaller
    // size writes nothing and returns 9.
    if (path.size() + 1 > size || !buffer)
        return static_cast<DWORD>(path.size() + 1);
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    // For "/" there is no last component, and the pointer lands on the terminator.
    if (file_part)
        *file_part = buffer + path.find_last_of('/') + 1;
    return static_cast<DWORD>(path.size());
}

namespace testing {

void set_disk_full(bool full) {
    g_disk_full.store(full);
}

// Each call starts a fresh count. The flag is stored last and under the lock, so a writer that
// sees it set finds the folder and count already in place.
void set_disk_full_below(const std::string& native_folder, int writes) {
    std::lock_guard<std::mutex> guard(g_fill_lock);
    g_fill_folder =
        native_folder.empty() || native_folder.back() == '/' ? native_folder : native_folder + "/";
    g_fill_writes = writes;
    g_disk_fills.store(!native_folder.empty());
}

} // namespace testing

} // namespace win
