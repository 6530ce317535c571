#include "platform/core/com.h"

#include <cstring>

namespace win {

bool operator==(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

HRESULT CoInitialize(LPVOID) {
    return 0;
}

void CoUninitialize() {}

} // namespace win
