/*
 * Turns one of our cursors into a newly made SDL cursor. A made cursor has its AND and XOR planes
 * recombined into SDL's data and mask planes, while a system cursor is matched by its id to one of
 * SDL's stock shapes. Null, and kinds other than these two, give null. Nothing is cached here, so
 * each successful call makes another cursor for the caller to free.
 */
#include "platform/backend/sdl/sdl_cursor.h"

#include "platform/win32/cursor.h"
#include "platform/win32/cursor_object.h"

#include <SDL2/SDL.h>

namespace win {

SdlCursorPlanes sdl_cursor_planes(const std::vector<std::uint8_t>& and_plane,
                                  const std::vector<std::uint8_t>& xor_plane) {
    SdlCursorPlanes planes;
    const std::size_t size =
        and_plane.size() < xor_plane.size() ? and_plane.size() : xor_plane.size();
    planes.data.resize(size);
    planes.mask.resize(size);
    // Eight pixels go through at a time. AND 0xF0 with XOR 0xCC gives data 0xC3 and mask 0x0F. The
    // casts drop the high bits that ~ sets when it widens a byte to int.
    for (std::size_t i = 0; i < size; ++i) {
        planes.data[i] = static_cast<std::uint8_t>(~(and_plane[i] ^ xor_plane[i]));
        planes.mask[i] = static_cast<std::uint8_t>(~and_plane[i]);
    }
    return planes;
}

SDL_Cursor* make_sdl_cursor(HCURSOR cursor) {
    if (!cursor)
        return nullptr;
    if (cursor->kind == HICON__::Kind::made) {
        SdlCursorPlanes planes = sdl_cursor_planes(cursor->and_plane, cursor->xor_plane);
        // SDL wants whole bytes per row: our rows are (width + 7) / 8 bytes already.
        return SDL_CreateCursor(planes.data.data(), planes.mask.data(), (cursor->width + 7) / 8 * 8,
                                cursor->height, cursor->hot_x, cursor->hot_y);
    }
    if (cursor->kind != HICON__::Kind::system)
        return nullptr;
    SDL_SystemCursor shape = SDL_SYSTEM_CURSOR_ARROW;
    switch (cursor->system_id) {
    case OCR_IBEAM:
        shape = SDL_SYSTEM_CURSOR_IBEAM;
        break;
    case OCR_WAIT:
        shape = SDL_SYSTEM_CURSOR_WAIT;
        break;
    case OCR_SIZENWSE:
        shape = SDL_SYSTEM_CURSOR_SIZENWSE;
        break;
    case OCR_SIZENESW:
        shape = SDL_SYSTEM_CURSOR_SIZENESW;
        break;
    case OCR_SIZEWE:
        shape = SDL_SYSTEM_CURSOR_SIZEWE;
        break;
    case OCR_SIZENS:
        shape = SDL_SYSTEM_CURSOR_SIZENS;
        break;
    case OCR_SIZEALL:
        shape = SDL_SYSTEM_CURSOR_SIZEALL;
        break;
    case OCR_HAND:
        shape = SDL_SYSTEM_CURSOR_HAND;
        break;
    // A system id without a case of its own keeps the arrow set above.
    default:
        break;
    }
    return SDL_CreateSystemCursor(shape);
}

} // namespace win
