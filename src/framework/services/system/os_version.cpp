/*
 * Answers which Windows generation is running and keeps each answer after the first query that
 * succeeds. A failed query gives false and is tried again at the next call.
 */
#include "framework/services/system/os_version.h"

#include "platform/core/version.h"

namespace Lumo {

namespace {

bool g_win9x = false;
bool g_win9x_unknown = true; // true until a version query has succeeded
bool g_version6 = false;
bool g_version6_unknown = true;

// Falls back to the plain structure when the extended one is refused. The size must be set before
// each call, as GetVersionExA tells the structures apart by it.
bool query_version_(win::OSVERSIONINFOA& plain) {
    win::OSVERSIONINFOEXA extended;
    extended.dwOSVersionInfoSize = sizeof extended;
    if (win::GetVersionExA(&extended)) {
        plain = extended;
        return true;
    }
    plain = win::OSVERSIONINFOA();
    plain.dwOSVersionInfoSize = sizeof plain;
    return win::GetVersionExA(&plain) != 0;
}

} // namespace

void forget_os_version() {
    g_win9x_unknown = true;
    g_version6_unknown = true;
}

bool is_win9x() {
    if (g_win9x_unknown) {
        win::OSVERSIONINFOA info;
        if (!query_version_(info))
            return false;
        g_win9x = info.dwPlatformId == win::VER_PLATFORM_WIN32_WINDOWS;
        g_win9x_unknown = false;
    }
    return g_win9x;
}

bool is_vista_or_later() {
    if (g_version6_unknown) {
        win::OSVERSIONINFOA info;
        if (!query_version_(info))
            return false;
        g_version6 = info.dwMajorVersion >= 6;
        g_version6_unknown = false;
    }
    return g_version6;
}

} // namespace Lumo
