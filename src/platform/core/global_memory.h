// Movable memory blocks behind handles, as the clipboard hands them over: the owner allocates a
// block, locks it to reach its bytes, unlocks it and passes the handle on; whoever holds the
// handle last frees it.
#pragma once

#include "platform/core/types.h"

namespace win {

struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Every block is a handle here, fixed or movable; its bytes start zeroed. Null with
// ERROR_NOT_ENOUGH_MEMORY when the size cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T size);
// The block's bytes, or null with ERROR_INVALID_HANDLE for a handle that is not a live block.
LPVOID GlobalLock(HGLOBAL block);
// TRUE while locks remain; FALSE with ERROR_SUCCESS once the last lock is gone.
BOOL GlobalUnlock(HGLOBAL block);
// Null on success; the handle itself with ERROR_INVALID_HANDLE when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL block);
// 0 for a handle that is not a live block.
SIZE_T GlobalSize(HGLOBAL block);

} // namespace win
