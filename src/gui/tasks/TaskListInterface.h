// The task-list panel of a campaign level: one entry (TaskElementInterface) per shown element of
// the displayed task list, laid out in columns and rows of the skin's box, with a title picture
// above and the hint picture beside. It adds entries as the list shows elements, lets them slide
// up and left as others leave, fades every entry out when the game's list is replaced, and
// answers presses on an entry with a hint. The heads-up display creates it and hands it its
// presses; from the level's set-up on it lives in the desktop's renderer list.
#pragma once

#include "Core/objdata/contours.h"
#include "framework/graphics/drawing/Color.h"
#include "gui/level/interface/InterfaceElementBasicRenderer.h"
#include "gui/renderers/task_elements/task_element_contents.h"
#include "gui/tasks/TaskListLayout.h"
#include "lib/motion/MotionParams.h"
#include "logic/actions/GamePacketClient.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Font;
class Image;
} // namespace Lumo
namespace zorva::game::core {
class Session;
}
namespace zorva::game::logic {
class Game;
class TaskList;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class DisappearanceByAlpha;
class TaskElementHintImage;
class TaskElementInterface;
struct AlphaChangeParams;

class TaskListInterface : public InterfaceElementBasicRenderer {
public:
    static constexpr std::int32_t k_layer = -1;
    static constexpr std::int32_t k_order = 800000000;
    static constexpr int k_layouts = 6; // one per kind of list, then the common one
    static constexpr int k_common_layout = 5;

    // What the entries read of the panel's skin.
    struct ElementParams {
        float appear_alpha_speed = 0.0f; // per second
        std::string elements_font_id;
        Lumo::Font* elements_font = nullptr;
        Lumo::Font* title_font = nullptr;
        Lumo::Color title_color;
        Lumo::Color text_color;
        lib::MotionParams joining; // an entry sliding up
        bool joining_x = false;    // entries of later columns slide into an emptied one
        lib::MotionParams joining_x_params;
        core::ContourParams contour; // of the picture contents
        bool contour_read = false;
    };

    // skin_path is the panel's node in both skins ("menu/game/interface/tasks_list").
    TaskListInterface(GameDesktop& desktop, core::Session& session, const std::string& skin_path);
    ~TaskListInterface() override;

    // The renderer: never finished, drawn in the main pass only.
    bool is_finished() override;
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;

    // Through the heads-up display: a press and a right press on the scene, and the game's new
    // task list.
    void on_select_press(const math::Point2<int>& point);
    void on_context_press(const math::Point2<int>& point);
    void on_task_list_changed();
    void clear();
    void clear_with_hint();

    // What the entries and the hint ask.
    logic::Game& game() const;
    GameDesktop& game_desktop() const { return *desktop; }
    const std::string& skin_path() const { return m_skin_path; }
    const ElementParams& params() const { return m_params; }
    logic::GamePacketClient& packet_client() { return m_packet_client; }
    // The list whose elements are shown; empty before the first settled update.
    std::shared_ptr<logic::TaskList> task_list() const { return m_task_list.lock(); }
    const TaskListLayout& layout(int index) const;
    // The layout of the displayed list's kind; the common one without a list.
    const TaskListLayout& current_layout() const;
    // The current layout's box, its top below the title picture while there is one.
    math::Box2<int> box() const;
    // The play mode of the displayed list's kind; -1 without a list.
    int mode() const;
    int columns_used() const;
    int column_width() const;
    int column_x(int column) const;
    int element_height(const TaskElementInterface& view) const;
    int content_height(const Lumo::Image* picture) const;
    math::Dimensions2<int> cell_size(const TaskElementInterface& view) const;
    math::Point2<int> cell_position(int column, int row) const;
    int column_free_height(int column) const;
    int elements_in_column_before(int column, int row) const;
    bool element_expired(const TaskElementInterface& view) const;
    bool column_settled(int column) const;
    // Not expired and not moving: the panel's lists may change.
    bool settled() const;
    std::shared_ptr<TaskElementInterface> element_by_index(int element_index) const;
    // Left and top edges inside, right and bottom outside.
    std::shared_ptr<TaskElementInterface> element_at(const math::Point2<float>& point) const;
    std::wstring element_text(int element_index) const;
    std::string element_title(int element_index) const;
    TaskElementPicture content(int element_index) const;
    // The picture of a representation in the cell of the picture lists; an outline with the
    // plain picture unless another image type is asked.
    TaskElementPicture
    representation_picture(const logic::ImageRepresentation& representation,
                           std::int32_t image_type = k_element_image_contour) const;
    std::shared_ptr<DisappearanceByAlpha>
    make_alpha_disappearance(const TaskElementInterface& view,
                             const AlphaChangeParams& params) const;
    // The view's element still has something to do (a group while any of its elements has).
    bool element_incomplete(const TaskElementInterface& view) const;
    // A view for the element in the column with the most room, or the element is told to the
    // list as not shown; its content waits in the cache meanwhile.
    void add_element(int element_index);

    const std::list<std::shared_ptr<TaskElementInterface>>& elements() const { return m_elements; }
    const std::shared_ptr<Lumo::Image>& title_picture() const { return m_title_picture; }
    TaskElementHintImage& hint_image() const { return *m_hint_image; }
    // The contents waiting for room, by element index.
    std::size_t cached_contents() const;
    // How often a title was laid out so far: texts are laid out once per content, not per frame.
    std::size_t text_layouts() const { return m_text_layouts; }

private:
    struct Impl;

    void load_params_();
    // The row and the height of every view of the column.
    std::vector<ColumnEntry> column_(int column) const;
    void place_element_(int element_index, int column, int row, int free_height);
    void update_title_picture_();
    void update_lists_();
    void join_columns_();
    void update_hover_();
    bool closing_element_exists_() const;
    void on_erase_from_task_(logic::GameAction& action);
    void on_find_view_(logic::GameAction& action);

    std::unique_ptr<Impl> m;
    logic::GamePacketClient m_packet_client;
    std::weak_ptr<logic::TaskList> m_task_list;                  // the displayed list
    std::shared_ptr<Lumo::Image> m_title_picture;                // empty until made
    std::list<std::shared_ptr<TaskElementInterface>> m_elements; // in the order added
    std::unique_ptr<TaskElementHintImage> m_hint_image;
    std::string m_skin_path;
    ElementParams m_params;
    mutable std::size_t m_text_layouts = 0;
};

} // namespace zorva::game::gui
