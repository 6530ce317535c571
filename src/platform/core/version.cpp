/*
 * Answers version queries from one reported version that tests can swap. Setting, resetting and
 * reading it share g_version_lock, so a query does not mix the platform of one version with the
 * numbers of another.
 */
#include "platform/core/version.h"

#include "platform/core/last_error.h"

#include <cstring>
#include <mutex>

namespace win {

namespace {

// The defaults are the normal answer; reset_reported_version returns to them by assigning a fresh
// record.
struct ReportedVersion {
    DWORD platform_id = VER_PLATFORM_WIN32_NT;
    DWORD major = 6;
    DWORD minor = 1;
};
std::mutex g_version_lock;
ReportedVersion g_reported;

} // namespace

void set_reported_version(DWORD platform_id, DWORD major, DWORD minor) {
    std::lock_guard<std::mutex> guard(g_version_lock);
    g_reported = ReportedVersion{platform_id, major, minor};
}

void reset_reported_version() {
    std::lock_guard<std::mutex> guard(g_version_lock);
    g_reported = ReportedVersion{};
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
    // The size is read from the caller's record, so it must be filled in before the call.
    if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) &&
                  info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    ReportedVersion reported;
    {
        std::lock_guard<std::mutex> guard(g_version_lock);
        reported = g_reported;
    }
    info->dwMajorVersion = reported.major;
    info->dwMinorVersion = reported.minor;
    info->dwBuildNumber = 7601;
    info->dwPlatformId = reported.platform_id;
    std::strcpy(info->szCSDVersion, "Service Pack 1");
    // The cast down is valid only because the caller declared the extended size; writing these
    // fields into a plain record would run past its end.
    if (info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXA)) {
        auto* ex = static_cast<OSVERSIONINFOEXA*>(info);
        ex->wServicePackMajor = 1;
        ex->wServicePackMinor = 0;
        ex->wSuiteMask = 0;
        ex->wProductType = VER_NT_WORKSTATION;
        ex->wReserved = 0;
    }
    return TRUE;
}

} // namespace win
