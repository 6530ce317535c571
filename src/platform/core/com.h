// The COM pieces the DirectX layers share: interface identifiers and the reference-counted base
// every DirectDraw, Direct3D and DirectSound object derives from.
#pragma once

#include "platform/core/types.h"

#include <atomic>

namespace win {

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using REFIID = const IID&;

bool operator==(const GUID& a, const GUID& b);

// Threads initialise COM for the objects they use; our objects need nothing of it, so both do
// nothing and CoInitialize answers S_OK.
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();

// A fresh random (version 4) identifier; E_POINTER for a null target. Tests fix the next ones
// with testing::set_guid_source (platform/testing/guid_source.h).
HRESULT CoCreateGuid(GUID* guid);

// The COM base: reference counted, asked for other interfaces by identifier.
class Unknown {
public:
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~Unknown() = default;
};

// The reference count of our objects: made with one reference, deleted at the last Release.
template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> m_refs{1};
};

} // namespace win
