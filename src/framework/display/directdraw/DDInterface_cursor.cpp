// The display's software cursor: drawn straight onto the primary (or into the frame during a
// present), with the background under it kept in the old save area and the new place composed
// in the new one, so that it moves smoothly while the main thread is busy.
#include "framework/display/directdraw/CursorDrawer.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "platform/win32/window_geometry.h"

#include <utility>

namespace Lumo {

namespace {

using namespace win;

DDBLTFX cursor_blt_fx_() {
    DDBLTFX fx;
    // DirectDraw structures carry their own size, and Blt rejects a block whose dwSize does not
    // match.
    fx.dwSize = k_ddbltfx_size;
    return fx;
}

// RECT holds edges, with right and bottom exclusive: x 10 and width 64 give left 10, right 74.
RECT to_rect_(const Rect& r) {
    return RECT{r.m_x, r.m_y, r.m_x + r.m_width, r.m_y + r.m_height};
}

// One Blt with wait and a zeroed effects block, as every cursor copy is made.
HRESULT copy_(IDirectDrawSurface* to, RECT to_rect, IDirectDrawSurface* from, RECT from_rect) {
    DDBLTFX fx = cursor_blt_fx_();
    return to->Blt(&to_rect, from, &from_rect, DDBLT_WAIT, &fx);
}

} // namespace

bool DDInterface::set_cursor_drawer(std::shared_ptr<BaseCursorDrawer> drawer) {
    CriticalSectionLock guard(m_lock);
    // Compared by address, so handing in the current drawer again changes nothing, and two nulls
    // count as the same.
    if (drawer.get() == m_cursor_drawer.get())
        return false;
    m_cursor_drawer = std::move(drawer);
    return true;
}

bool DDInterface::set_cursor_image(Image* image) {
    // A newly made drawer cannot share the address of the one still held, so the comparison in
    // set_cursor_drawer never matches.
    return set_cursor_drawer(std::make_shared<CursorImageDrawer>(image));
}

std::shared_ptr<BaseCursorDrawer> DDInterface::get_cursor_drawer() {
    CriticalSectionLock guard(m_lock);
    // The copy shares ownership, so the caller's drawer stays alive even if another thread
    // replaces it once the lock is released.
    return m_cursor_drawer;
}

void DDInterface::set_cursor_pos(std::int32_t x, std::int32_t y) {
    m_cursor_x = x;
    m_cursor_y = y;
    // Tested before the lock is taken, so during a present the cursor thread returns with only the
    // wanted position stored.
    if (m_in_redraw)
        return;
    // move_cursor and draw_cursor take m_lock again on this thread, so the lock has to be
    // re-entrant.
    CriticalSectionLock guard(m_lock);
    if (m_cursor_drawn) {
        move_cursor(m_primary_surface, true, x, y);
    } else {
        m_cursor_drawn_x = x;
        m_cursor_drawn_y = y;
        draw_cursor(m_primary_surface, true);
    }
}

DDInterface::CursorPlace DDInterface::cursor_place_(std::int32_t x, std::int32_t y,
                                                    bool screen_coordinates) const {
    // The area is centred on the point and then cut to the presentation rectangle. With a 64 by 64
    // area, the point (10, 100) and a presentation rectangle of 800 by 600 at (0, 0), the area
    // starts at (-22, 68). The visible part is then 42 wide from x 0, the source runs from x 22 to
    // 64 and the target from x 0 to 42.
    const Rect area(x - m_cursor_area_width / 2, y - m_cursor_area_height / 2, m_cursor_area_width,
                    m_cursor_area_height);
    const Rect visible = area.intersection(m_presentation_rect);
    CursorPlace place;
    place.source = to_rect_(
        Rect(visible.m_x - area.m_x, visible.m_y - area.m_y, visible.m_width, visible.m_height));
    Rect target = visible;
    if (screen_coordinates) {
        POINT origin;
        ClientToScreen(m_hwnd, &origin);
        target.m_x += origin.x;
        target.m_y += origin.y;
    }
    place.target = to_rect_(target);
    return place;
}

bool DDInterface::screen_rect_(RECT& screen) const {
    if (!m_primary_surface)
        return false;
    DDSURFACEDESC desc;
    desc.dwSize = k_ddsurfacedesc_size;
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    m_primary_surface->GetSurfaceDesc(&desc);
    screen = RECT{0, 0, static_cast<LONG>(desc.dwWidth), static_cast<LONG>(desc.dwHeight)};
    return true;
}

bool DDInterface::save_cursor_background_(IDirectDrawSurface* area, IDirectDrawSurface* surface,
                                          const CursorPlace& place, const RECT& screen) {
    // Blt fails when a rectangle reaches outside its surface, as when the window hangs over the
    // screen's edge.
    if (copy_(area, place.source, surface, place.target) >= 0)
        return true;
    // Partly off the screen: keep the part on it, the source cut alike.
    const Rect target(place.target.left, place.target.top, place.target.right - place.target.left,
                      place.target.bottom - place.target.top);
    const Rect clipped = target.intersection(
        Rect(screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top));
    // Moves the source by as much as the target's corner moved. A target from x -10 to 54 is cut
    // to 0 to 54, so a source from 0 to 64 becomes 10 to 64 and both stay 54 wide.
    const Rect source(place.source.left + clipped.m_x - target.m_x,
                      place.source.top + clipped.m_y - target.m_y, clipped.m_width,
                      clipped.m_height);
    return copy_(area, to_rect_(source), surface, to_rect_(clipped)) >= 0;
}

void DDInterface::draw_cursor_into_(DDImage* image, std::int32_t x, std::int32_t y) {
    Graphics g(image);
    // Callers hold the display lock and have checked that there is a drawer; x and y are in the
    // image's own coordinates.
    m_cursor_drawer->draw(&g, x, y);
}

void DDInterface::draw_cursor(IDirectDrawSurface* surface, bool screen_coordinates) {
    CriticalSectionLock guard(m_lock);
    RECT screen;
    if (!m_cursor_drawer || !m_old_cursor_area_image || !surface || !screen_rect_(screen)) {
        m_cursor_drawn = false;
        return;
    }
    const CursorPlace place = cursor_place_(m_cursor_drawn_x, m_cursor_drawn_y, screen_coordinates);
    // Set only by a successful save, so erase_cursor never puts back an area that was not filled.
    m_cursor_drawn = save_cursor_background_(m_old_cursor_area, surface, place, screen);
    if (surface == m_draw_surface && !m_is_3d) {
        draw_cursor_into_(m_screen_image, m_cursor_drawn_x, m_cursor_drawn_y);
        return;
    }
    // Background and cursor are put together off screen and arrive in one copy. The old area stays
    // free of the cursor, because erase_cursor restores from it.
    copy_(m_new_cursor_area, place.source, m_old_cursor_area, place.source);
    draw_cursor_into_(m_new_cursor_area_image, m_cursor_area_width / 2, m_cursor_area_height / 2);
    copy_(surface, place.target, m_new_cursor_area, place.source);
}

void DDInterface::erase_cursor(IDirectDrawSurface* surface, bool screen_coordinates) {
    CriticalSectionLock guard(m_lock);
    if (!m_cursor_drawn || !m_primary_surface || !surface || !m_old_cursor_area)
        return;
    // Clipped as the save was, so the restore lands where the background came from.
    const CursorPlace place = cursor_place_(m_cursor_drawn_x, m_cursor_drawn_y, screen_coordinates);
    copy_(surface, place.target, m_old_cursor_area, place.source);
    m_cursor_drawn = false;
}

void DDInterface::move_cursor(IDirectDrawSurface* surface, bool screen_coordinates, std::int32_t x,
                              std::int32_t y) {
    CriticalSectionLock guard(m_lock);
    RECT screen;
    if (!m_cursor_drawer || !m_old_cursor_area_image || !surface || !screen_rect_(screen)) {
        m_cursor_drawn = false;
        return;
    }
    const std::int32_t w = m_cursor_area_width;
    const std::int32_t h = m_cursor_area_height;
    const CursorPlace old_place =
        cursor_place_(m_cursor_drawn_x, m_cursor_drawn_y, screen_coordinates);
    const CursorPlace new_place = cursor_place_(x, y, screen_coordinates);
    // This copy may still contain part of the old cursor, since that has not been erased yet; the
    // overlap step below replaces those pixels.
    save_cursor_background_(m_new_cursor_area, surface, new_place, screen);
    const std::int32_t dx = x - m_cursor_drawn_x;
    const std::int32_t dy = y - m_cursor_drawn_y;
    // The new area's place in the old area's coordinates. Moving 10 right with a 64 by 64 area
    // gives x 10 to 64 in the old area, which is x 0 to 54 in the new one.
    const Rect overlap = Rect(dx, dy, w, h).intersection(Rect(0, 0, w, h));
    if (overlap.m_width > 0 || overlap.m_height > 0) {
        // Where the old cursor covered the new place, the true background is in the old area;
        // the old area then shows the cursor at its new place.
        copy_(m_new_cursor_area,
              to_rect_(Rect(overlap.m_x - dx, overlap.m_y - dy, overlap.m_width, overlap.m_height)),
              m_old_cursor_area, to_rect_(overlap));
        // Must follow the copy above, or the new cursor would be taken into the saved background.
        draw_cursor_into_(m_old_cursor_area_image, dx + w / 2, dy + h / 2);
    }
    // One copy removes the old cursor and, where the places overlap, already shows the new one, so
    // no frame lacks it there.
    copy_(surface, old_place.target, m_old_cursor_area, old_place.source);
    // The new place's clean background becomes the saved one. This has to come before the cursor
    // is drawn into the new area, or a later erase would leave a cursor behind.
    copy_(m_old_cursor_area, RECT{0, 0, w, h}, m_new_cursor_area, RECT{0, 0, w, h});
    draw_cursor_into_(m_new_cursor_area_image, w / 2, h / 2);
    copy_(surface, new_place.target, m_new_cursor_area, new_place.source);
    // Updated last, because the old place and the offsets above are worked out from the previous
    // position.
    m_cursor_drawn_x = x;
    m_cursor_drawn_y = y;
}

} // namespace Lumo
