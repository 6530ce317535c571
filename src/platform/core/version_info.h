// "version.dll": the version information of files. Its answers come from a version source, which
// by default knows one file, the program itself, whose product version is the build's; any other
// file has no version information. Tests install a source of their own.
#pragma once

#include "platform/core/module.h"
#include "platform/core/types.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace win {

// A file's version information: its string values by query path
// ("\StringFileInfo\040904B0\ProductVersion").
using VersionValues = std::map<std::string, std::string>;
// Nothing for a file without version information.
using VersionSource = std::function<std::optional<VersionValues>(const std::string& path)>;

// An empty source puts the default one back.
void set_version_source(VersionSource source);
// The product version the program reports for itself.
const char* program_product_version();

// The size of the file's version block; 0 (ERROR_RESOURCE_TYPE_NOT_FOUND) without one. The
// handle is set to 0.
DWORD GetFileVersionInfoSizeA(LPCSTR file, DWORD* handle);
// Copies the block; fails when the buffer is smaller than the size answered above.
BOOL GetFileVersionInfoA(LPCSTR file, DWORD handle, DWORD size, void* data);
// A string value of a block: a pointer into the block and its length in characters with the
// terminating zero. Fails for a query the block does not hold or a block not made here.
BOOL VerQueryValueA(const void* block, LPCSTR sub_block, void** buffer, UINT* length);

using GetFileVersionInfoSizeA_t = DWORD (*)(LPCSTR file, DWORD* handle);
using GetFileVersionInfoA_t = BOOL (*)(LPCSTR file, DWORD handle, DWORD size, void* data);
using VerQueryValueA_t = BOOL (*)(const void* block, LPCSTR sub_block, void** buffer, UINT* length);

std::vector<ModuleSymbol> version_module_symbols();

} // namespace win
