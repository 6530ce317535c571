// The decision logic of carrying an object with the mouse: a press catches it, while caught it
// follows the cursor at the offset where it was grabbed, and a release drops it, unless the
// press was a short click without real movement, which leaves it on the cursor until the next
// press. Derived classes move the object and react to the catch and the drop;
// ObjMovingWithCallbacks hands all three to function objects.
#pragma once

#include "zorva/math/Point2.h"

#include <functional>

namespace zorva::game::lib {

class ObjMovingBase {
public:
    // Click mode is on when the click window is positive.
    explicit ObjMovingBase(float click_time_max);
    virtual ~ObjMovingBase() = default;
    ObjMovingBase(const ObjMovingBase&) = default;
    ObjMovingBase& operator=(const ObjMovingBase&) = default;

    // The button went down on the object, or anywhere while it is caught.
    void press();
    // The button went up.
    void release();
    // Every step while the game runs; the catch values are taken at the first one after a catch.
    void update(const math::Point2<float>& obj_position, const math::Point2<float>& cursor,
                float time);

    bool catched() const { return m_catched; }

protected:
    virtual void on_caught() {}
    virtual void on_dropped() {}
    virtual void change_obj_position(const math::Point2<float>& position) = 0;

    // Ends a catch without the drop hook, for a derived class whose object is gone or put back.
    void end_catch_silently() {
        m_catched = false;
        m_catching_data_valid = false;
    }

private:
    void drop_();

    bool m_click_mode;              // a short click picks the object up
    float m_click_time_max;         // seconds a press may last and still count as a click
    float m_catch_distance = 10.0f; // how far the cursor may move during such a click
    float m_time = 0.0f;            // of the latest update
    math::Point2<float> m_cursor;   // at the latest update
    bool m_catched = false;
    bool m_catching_data_valid = false; // the three values below belong to the current catch
    float m_catching_time = 0.0f;       // of the first update after the catch
    math::Point2<float> m_catching_cursor;
    math::Point2<float> m_offset; // cursor minus object at that update
};

class ObjMovingWithCallbacks : public ObjMovingBase {
public:
    using PositionHandler = std::function<void(const math::Point2<float>&)>;

    // Either callback may be empty; an empty position handler is reported on every move.
    ObjMovingWithCallbacks(PositionHandler change_obj_position_handler,
                           std::function<void()> caught_callback,
                           std::function<void()> dropped_callback, float click_time_max);

protected:
    void on_caught() override;
    void on_dropped() override;
    void change_obj_position(const math::Point2<float>& position) override;

private:
    PositionHandler m_change_obj_position_handler;
    std::function<void()> m_caught_callback;
    std::function<void()> m_dropped_callback;
};

} // namespace zorva::game::lib
