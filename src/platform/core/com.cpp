/*
 * Compares identifiers and creates new ones. CoCreateGuid first takes from the queue that
 * set_guid_source fills, and builds an identifier from random bytes once that queue is empty. One
 * mutex guards the queue, so both sides must hold it.
 */
#include "platform/core/com.h"

#include "platform/core/dxerror.h"
#include "platform/testing/guid_source.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <sys/random.h>

namespace win {

namespace {

// Made at first use, so it is ready even for a call during static initialisation.
std::mutex& guid_source_mutex() {
    static std::mutex mutex;
    return mutex;
}

// What set_guid_source fixed and CoCreateGuid has not handed out yet.
std::deque<GUID>& fixed_guids() {
    static std::deque<GUID> guids;
    return guids;
}

// getrandom may deliver fewer bytes than asked, hence the loop; if it fails, random_device fills
// only the rest.
void random_bytes(unsigned char* out, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t read = ::getrandom(out + got, n - got, 0);
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    if (got == n)
        return;
    std::random_device device;
    for (; got < n; ++got)
        out[got] = static_cast<unsigned char>(device());
}

} // namespace

bool operator==(const GUID& a, const GUID& b) {
    // Comparing raw bytes is sound because the fields, 4 + 2 + 2 + 8 bytes, leave no padding.
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

HRESULT CoInitialize(LPVOID) {
    return 0;
}

void CoUninitialize() {}

HRESULT CoCreateGuid(GUID* guid) {
    if (!guid)
        return E_POINTER;
    {
        std::lock_guard lock(guid_source_mutex());
        if (!fixed_guids().empty()) {
            *guid = fixed_guids().front();
            fixed_guids().pop_front();
            return S_OK;
        }
    }
    unsigned char bytes[16];
    random_bytes(bytes, sizeof bytes);
    guid->Data1 =
        DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
    guid->Data2 = static_cast<WORD>(bytes[4] | bytes[5] << 8);
    // Version 4 in the top four bits of the third group, the RFC 4122 variant in Data4[0].
    guid->Data3 = static_cast<WORD>(((bytes[6] | bytes[7] << 8) & 0x0FFF) | 0x4000);
    std::memcpy(guid->Data4, bytes + 8, 8);
    // Keeps six random bits under the fixed top bits 10, so this byte lies between 0x80 and 0xBF.
    guid->Data4[0] = static_cast<BYTE>((guid->Data4[0] & 0x3F) | 0x80);
    return S_OK;
}

namespace testing {

void set_guid_source(std::vector<GUID> next) {
    std::lock_guard lock(guid_source_mutex());
    // Replaces whatever was still queued; an empty list returns to random identifiers.
    fixed_guids().assign(next.begin(), next.end());
}

} // namespace testing

} // namespace win
