/*
 * Answers file version queries in the three steps of the Windows API: ask for the size, fetch a
 * block, look up values inside it. The block has a private layout that make_block_ writes and
 * VerQueryValueA reads, so both must change together. Values come from an installed source or,
 * without one, from the running program's own version.
 */
#include "platform/core/version_info.h"

#include "platform/core/ascii.h"
#include "platform/core/last_error.h"
#include "platform/sys/memory.h"

#include <cstring>
#include <mutex>

#ifndef LUMO_PRODUCT_VERSION
// Used only when the build does not define the version itself.
#define LUMO_PRODUCT_VERSION "1.0.0.0"
#endif

namespace win {

namespace {

// A block: this mark, its whole size as a DWORD, then each value as its query path and its text,
// both zero-terminated, and a closing zero.
constexpr char k_block_mark[4] = {'L', 'V', 'I', '1'};
constexpr std::size_t k_header_size = sizeof k_block_mark + sizeof(DWORD);

// Guards g_source, which is copied out before it is called.
std::mutex g_lock;
VersionSource g_source;

// Knows one file, the running program. The path must match its full name apart from case; a
// relative path to the same file does not.
std::optional<VersionValues> program_values_(const std::string& path) {
    char program[1024] = {};
    DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    // A length that reaches the buffer size is treated as a cut name and refused.
    if (length == 0 || length >= sizeof program || path.empty())
        return std::nullopt;
    if (ascii_upper(path) != ascii_upper(std::string(program, length)))
        return std::nullopt;
    return VersionValues{{"\\StringFileInfo\\040904B0\\ProductVersion", LUMO_PRODUCT_VERSION}};
}

std::optional<VersionValues> values_of_(LPCSTR file) {
    if (!file)
        return std::nullopt;
    VersionSource source;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        source = g_source;
    }
    // The source runs outside the lock, so it may itself call set_version_source. Once installed
    // it has the last word: an empty answer does not fall back to the program's values.
    return source ? source(file) : program_values_(file);
}

// The path \A with the text 1.0 takes 8 header bytes, 3 and 4 bytes with their zeros, and the
// closing zero: 16 in all. The header is filled last, when the size is known.
std::string make_block_(const VersionValues& values) {
    std::string block(k_header_size, '\0');
    for (const auto& [query, text] : values) {
        block += query;
        block += '\0';
        block += text;
        block += '\0';
    }
    block += '\0';
    std::memcpy(block.data(), k_block_mark, sizeof k_block_mark);
    auto size = static_cast<DWORD>(block.size());
    std::memcpy(block.data() + sizeof k_block_mark, &size, sizeof size);
    return block;
}

} // namespace

void set_version_source(VersionSource source) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_source = std::move(source);
}

const char* program_product_version() {
    return LUMO_PRODUCT_VERSION;
}

DWORD GetFileVersionInfoSizeA(LPCSTR file, DWORD* handle) {
    if (handle)
        *handle = 0;
    std::optional<VersionValues> values = values_of_(file);
    if (!values) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return 0;
    }
    return static_cast<DWORD>(make_block_(*values).size());
}

// Builds the block afresh instead of reusing the one measured by GetFileVersionInfoSizeA, so the
// size is checked again in case the source now gives longer values.
BOOL GetFileVersionInfoA(LPCSTR file, DWORD, DWORD size, void* data) {
    std::optional<VersionValues> values = values_of_(file);
    if (!values) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    std::string block = make_block_(*values);
    if (!data || size < block.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, block.data(), block.size());
    return TRUE;
}

// On success the pointer leads into the caller's block and lasts as long as that does. A failure
// returns FALSE without setting the last error.
BOOL VerQueryValueA(const void* block, LPCSTR sub_block, void** buffer, UINT* length) {
    if (!block || !sub_block || !buffer || !length)
        return FALSE;
    const char* bytes = static_cast<const char*>(block);
    DWORD size = 0;
    // Copied bytewise because the caller's buffer need not be aligned for a DWORD.
    std::memcpy(&size, bytes + sizeof k_block_mark, sizeof size);
    // The smallest block, one without values, is the header and the closing zero: 9 bytes.
    if (std::memcmp(bytes, k_block_mark, sizeof k_block_mark) != 0 || size < k_header_size + 1)
        return FALSE;
    const char* end = bytes + size - 1; // the closing zero
    const char* at = bytes + k_header_size;
    // In the 16-byte example end is offset 15: the path starts at 8 and the text at 11, the length
    // answered is 4 with its zero, and the next step lands on 15 and stops.
    while (at < end) {
        std::size_t query_length = strnlen(at, static_cast<std::size_t>(end - at));
        const char* text = at + query_length + 1;
        // A path with no text before the closing zero means a damaged block, so the search ends.
        if (text >= end)
            return FALSE;
        std::size_t text_length = strnlen(text, static_cast<std::size_t>(end - text));
        if (ascii_upper(std::string(at, query_length)) == ascii_upper(std::string(sub_block))) {
            *buffer = const_cast<char*>(text);
            *length = static_cast<UINT>(text_length + 1);
            return TRUE;
        }
        at = text + text_length + 1;
    }
    return FALSE;
}

// The table a caller reaches through GetProcAddress; the names must match the exported spelling
// exactly.
std::vector<ModuleSymbol> version_module_symbols() {
    return {
        {"GetFileVersionInfoSizeA", module_entry(GetFileVersionInfoSizeA)},
        {"GetFileVersionInfoA", module_entry(GetFileVersionInfoA)},
        {"VerQueryValueA", module_entry(VerQueryValueA)},
    };
}

} // namespace win
