// The registry: a tree of keys, named case-insensitively, holding values as raw bytes with their
// type. Saved as a small text file under the user's configuration folder; held in memory only
// when headless. The framework's settings code calls it.
#pragma once

#include "platform/core/types.h"

#include <functional>
#include <string>

namespace win {

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using REGSAM = DWORD;

inline HKEY const HKEY_CLASSES_ROOT =
    reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u));
inline HKEY const HKEY_CURRENT_USER =
    reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE =
    reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));
inline HKEY const HKEY_USERS = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003u));

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0x0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Results are ERROR_* codes: ERROR_FILE_NOT_FOUND for a missing key or value, ERROR_MORE_DATA
// (with the needed size) when the caller's buffer is too small, ERROR_ACCESS_DENIED when the
// handle was not opened for the operation, ERROR_INVALID_HANDLE for a handle no call gave.
LONG RegOpenKeyExA(HKEY root, LPCSTR sub_key, DWORD options, REGSAM access, PHKEY result);
LONG RegCreateKeyExA(HKEY root, LPCSTR sub_key, DWORD reserved, LPSTR class_name, DWORD options,
                     REGSAM access, void* security, PHKEY result, LPDWORD disposition);
// The data come back exactly as stored: a string stored without its terminator reads back
// without one.
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD size);
LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
LONG RegDeleteValueA(HKEY key, LPCSTR name);
LONG RegCloseKey(HKEY key);

// One registry call as the observer sees it: the call's name ("RegOpenKeyExA", ...), the key's
// full path ("HKEY_CURRENT_USER\SOFTWARE\..."), the value name and the call's result.
struct RegistryCall {
    std::string call;
    std::string key;
    std::string value;
    LONG result = 0;
};
using RegistryObserver = std::function<void(const RegistryCall&)>;

// Tests watch every call in order; an empty observer stops watching. Answers the previous one.
RegistryObserver set_registry_observer(RegistryObserver observer);
// Keeps the registry in the given file from now on, loading what it holds (an empty path: in
// memory only). Without a call, the file is "lumo/registry.txt" under $XDG_CONFIG_HOME (default
// ~/.config), or memory when headless.
void set_registry_file(const std::string& path);
// Forgets every key and value held in memory, and every open key handle (tests); the file is
// not touched.
void clear_registry();

} // namespace win
