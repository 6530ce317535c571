/*
 * Keeps a C runtime folder search inside a kernel object so that it can be held as a HANDLE.
 * FindFirstFileA starts the search and delivers the first match at once, FindNextFileA goes on
 * from there, and closing the handle ends the search through the object's destructor.
 */
#include "platform/fs/find_first_file.h"

#include "platform/core/last_error.h"
#include "platform/crt/io.h"
#include "platform/sys/kernel_object.h"

#include <cstring>

namespace win {

namespace {

// One search over the C runtime's folder search.
struct FindSearch : KernelObject {
    ~FindSearch() override { _findclose(search); }
    std::intptr_t search = -1;
};

void fill_(const _finddata_t& found, WIN32_FIND_DATAA* data) {
    data->dwFileAttributes = found.attrib;
    // The runtime's times are whole seconds, so the nanoseconds are 0.
    data->ftCreationTime = filetime_from_unix(found.time_create, 0);
    data->ftLastAccessTime = filetime_from_unix(found.time_access, 0);
    data->ftLastWriteTime = filetime_from_unix(found.time_write, 0);
    data->nFileSizeHigh = 0;
    data->nFileSizeLow = found.size;
    // Copies the whole array, not just the text, so the source array must be at least as large;
    // the last byte is then forced to be a terminator.
    std::memcpy(data->cFileName, found.name, sizeof data->cFileName);
    data->cFileName[sizeof data->cFileName - 1] = '\0';
    data->cAlternateFileName[0] = '\0';
}

} // namespace

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
    _finddata_t found;
    std::intptr_t search = _findfirst(pattern ? pattern : "", &found);
    if (search == -1) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    fill_(found, data);
    auto* object = new FindSearch;
    object->search = search;
    return make_handle(object);
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data) {
    auto* search = dynamic_cast<FindSearch*>(object_of(handle));
    if (!search)
        return FALSE;
    _finddata_t found;
    if (_findnext(search->search, &found) != 0) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    fill_(found, data);
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    // Without the type test, this call would close any other kind of handle passed to it.
    if (!dynamic_cast<FindSearch*>(object_of(handle)))
        return FALSE;
    return CloseHandle(handle);
}

} // namespace win
