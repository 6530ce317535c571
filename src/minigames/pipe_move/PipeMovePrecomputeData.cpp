/*
 * Cuts the finished pipe's picture into pieces and works out where each piece joins its
 * neighbours. precompute loads the background, the pipe and two masks, lets the cutter split the
 * pipe by the cutting mask's colours, then runs one FinderElementConnections per piece over the
 * marking mask. The finder does all its work in its constructor: it scans the piece's pixels,
 * flood-fills each marked region it meets, and turns the region's bounding box into a one-pixel
 * joint line with an outward direction. Markings that break the expected shape are reported to the
 * log, and mostly still give a joint.
 */
#include "minigames/pipe_move/PipeMovePrecomputeData.h"

#include "framework/graphics/images/MemoryImage.h"
#include "lib/gui_services/value_texts.h"
#include "lib/images/ImageCutterByMask.h"
#include "minigames/pipe_move/PipeMoveSettings.h"
#include "platform/core/codepage.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace zorva::pipe_move {

namespace {

using Point = math::Point2<int>;

constexpr std::uint32_t k_opaque_white = 0xFFFFFFFFu;

// Through the data's own cache, which the skin's cache is bypassed for; kept there when asked,
// for the game to take over.
std::shared_ptr<Lumo::MemoryImage> pipe_picture_(game::lib::ImagesCache& cache,
                                                 const std::string& path, bool keep) {
    // An image that is not a MemoryImage comes back null from the cast, so callers treat it just
    // like a picture that failed to load.
    return std::dynamic_pointer_cast<Lumo::MemoryImage>(cache.load_image(path, !keep));
}

// The message arrives as UTF-8 from this source and is converted to code page 1251 before it goes
// to the error log.
void pipe_designer_message_(const std::string& utf8) {
    log_error.message("EXPECT: ") << win::utf8_to_cp1251(utf8) << std::endl;
}

std::string pipe_size_text_(const Lumo::MemoryImage& image) {
    return game::gui::point2i_to_string(Point(image.get_width(), image.get_height()));
}

// A bounding box that starts empty.
struct JointBox {
    // The first point sets both corners; without that, the zero defaults would pull the box
    // towards (0, 0).
    void add(const Point& p) {
        if (empty) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            empty = false;
            return;
        }
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Distance between the extreme pixels, one less than the pixel count: a single column gives 0,
    // a two-pixel bar gives 1.
    int lx() const { return x1 - x0; }
    int ly() const { return y1 - y0; }
    bool empty = true;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Works in the piece's own coordinates and adds m_position for each mask lookup. The pointers are
// borrowed, so the images must outlive the finder.
class FinderElementConnections {
public:
    FinderElementConnections(const Lumo::MemoryImage* element_image, const Point& position,
                             const Lumo::MemoryImage* cutting_mask, std::uint32_t element_color,
                             const Lumo::MemoryImage* marking_mask)
        : m_element_image(element_image), m_position(position), m_cutting_mask(cutting_mask),
          m_element_color(element_color), m_marking_mask(marking_mask) {
        ProfileScope scope("FinderElementConnections::FinderElementConnections()");
        ZORVA_EXPECT(m_element_image);
        ZORVA_EXPECT_MSG(cutting_mask && marking_mask, "cutting_mask && marking_mask");
        // The same conditions are tested again after the checks, so bad input leaves joints empty
        // instead of reaching a null pointer.
        if (!m_element_image || !cutting_mask || !marking_mask)
            return;
        const bool same = cutting_mask->get_height() == marking_mask->get_height() &&
                          cutting_mask->get_width() == marking_mask->get_width();
        ZORVA_EXPECT_MSG(same, "cutting_mask->GetHeight() == marking_mask->GetHeight() && "
                               "cutting_mask->GetWidth() == marking_mask->GetWidth()");
        // index_ uses the marking mask's width for both masks, so with different sizes it would
        // read wrong or out-of-range pixels of the cutting mask.
        if (!same)
            return;
        m_visited.assign(static_cast<std::size_t>(marking_mask->get_width()) *
                             static_cast<std::size_t>(marking_mask->get_height()),
                         false);
        // Column by column, so joints come out ordered by their leftmost, then topmost pixel on
        // the piece. visited_ does no bounds check: the piece's whole box has to lie inside the
        // marking mask.
        for (int i = 0; i < m_element_image->get_width(); ++i)
            for (int j = 0; j < m_element_image->get_height(); ++j) {
                const Point p(i, j);
                if (!visited_(p) && is_joint_pixel_(p))
                    trace_(p);
            }
    }

    std::vector<JointData> joints;

private:
    bool inside_mask_(const Point& p) const {
        const int x = m_position.x + p.x, y = m_position.y + p.y;
        return x >= 0 && y >= 0 && x < m_marking_mask->get_width() &&
               y < m_marking_mask->get_height();
    }
    // Row-major offset into the masks and m_visited. Valid only for points that pass inside_mask_.
    std::size_t index_(const Point& p) const {
        return static_cast<std::size_t>(m_position.y + p.y) *
                   static_cast<std::size_t>(m_marking_mask->get_width()) +
               static_cast<std::size_t>(m_position.x + p.x);
    }
    bool visited_(const Point& p) const { return m_visited[index_(p)]; }
    std::uint32_t marking_(const Point& p) const {
        return const_cast<Lumo::MemoryImage*>(m_marking_mask)->GetBits()[index_(p)];
    }
    // Whether the pixel is the piece's own, not merely inside its bounding box, which may also
    // hold pixels of neighbours. The range tests come first because they guard the lookup; a point
    // off the piece, such as x = -1, simply gives false.
    bool belongs_(const Point& p) const {
        return p.x >= 0 && p.y >= 0 && p.x < m_element_image->get_width() &&
               p.y < m_element_image->get_height() && inside_mask_(p) &&
               const_cast<Lumo::MemoryImage*>(m_cutting_mask)->GetBits()[index_(p)] ==
                   m_element_color;
    }
    bool is_joint_pixel_(const Point& p) const {
        return belongs_(p) && marking_(p) != k_opaque_white;
    }
    Point at_(const Point& p) const { return {m_position.x + p.x, m_position.y + p.y}; }

    // Pixels of the piece on the line from (a, b0) to (a, b1), across and along mapped to x, y.
    int count_on_line_(bool vertical, int a, int b0, int b1) const {
        int n = 0;
        for (int b = b0; b <= b1; ++b)
            n += belongs_(vertical ? Point(a, b) : Point(b, a));
        return n;
    }

    // Collects the region of one marking colour around the seed and derives a joint from it. The
    // seed must be an unvisited joint pixel of the piece.
    void trace_(const Point& s) {
        const std::uint32_t mark = marking_(s);
        m_stack.clear();
        m_stack.push_back(s);
        m_visited[index_(s)] = true;
        // total covers the whole bar, including the half lying on the neighbouring piece;
        // on_element covers only this piece's half. Comparing the two shows whether the bar is
        // drawn properly.
        JointBox total, on_element;
        total.add(s);
        on_element.add(s);
        while (!m_stack.empty()) {
            const Point c = m_stack.back();
            m_stack.pop_back();
            for (const Point d : {Point(-1, 0), Point(1, 0), Point(0, -1), Point(0, 1)}) {
                const Point n(c.x + d.x, c.y + d.y);
                // Membership of the piece is deliberately not required here, so the fill crosses
                // the seam. Only side neighbours of exactly the same colour are followed: touching
                // bars of different colours stay apart, while touching bars of one colour merge
                // into one joint.
                if (!inside_mask_(n) || marking_(n) != mark || visited_(n))
                    continue;
                // Marked when pushed, not when popped, so a pixel enters the stack only once.
                m_visited[index_(n)] = true;
                m_stack.push_back(n);
                total.add(n);
                if (belongs_(n))
                    on_element.add(n);
            }
        }
        const std::string point = game::gui::point2i_to_string(at_(s));
        const int wx = on_element.lx() + 1, wy = on_element.ly() + 1;
        // The piece's half must be one pixel thick in exactly one direction. A single pixel (1 by
        // 1) or a block such as 2 by 5 is reported; the trace still goes on, and a tie in size
        // counts as horizontal.
        if ((wx == 1) == (wy == 1))
            pipe_designer_message_("Неправильная разметка стыка или стыкующихся краев деталей. "
                                   "Стык с точкой: " +
                                   point);
        const bool vertical = on_element.lx() < on_element.ly();
        int a0, a1, b0, b1;
        if (vertical) {
            ZORVA_EXPECT_MSG(total.lx() == 1, "connection_box_total.lx() == 1");
            ZORVA_EXPECT_MSG(on_element.lx() == 0, "connection_box_on_element.lx() == 0");
            // If the bar is 10 pixels long (ly 9) but only 7 of them lie on the piece (ly 6), it
            // is reported, and the joint keeps the shorter length.
            if (total.ly() != on_element.ly())
                pipe_designer_message_("Не по всей длине точки вертикального стыка находятся на "
                                       "детали. Стык с точкой: " +
                                       point);
            a0 = on_element.x0, a1 = on_element.x1, b0 = on_element.y0, b1 = on_element.y1;
        } else {
            ZORVA_EXPECT_MSG(total.ly() == 1, "connection_box_total.ly() == 1");
            ZORVA_EXPECT_MSG(on_element.ly() == 0, "connection_box_on_element.ly() == 0");
            if (total.lx() != on_element.lx())
                pipe_designer_message_("Не по всей длине точки горизонтального стыка находятся на "
                                       "детали. Стык с точкой: " +
                                       point);
            a0 = on_element.y0, a1 = on_element.y1, b0 = on_element.x0, b1 = on_element.x1;
        }
        // From here a runs across the joint and b along it, so one piece of code serves both
        // orientations; xy maps the pair back to x and y.
        const auto xy = [vertical](int a, int b) { return vertical ? Point(a, b) : Point(b, a); };
        // Counts the piece's own pixels on the lines just before and just after the joint. The
        // body of the piece lies on the fuller side, so the joint faces the emptier one.
        const int left = count_on_line_(vertical, a0 - 1, b0, b1);
        const int right = count_on_line_(vertical, a1 + 1, b0, b1);
        const std::string where =
            "У стыка с координатой (" + game::gui::point2i_to_string(at_(xy(a0, b0))) +
            ") для детали (позиция: (" + game::gui::point2i_to_string(m_position) + "), размер: (" +
            pipe_size_text_(*m_element_image) + ")";
        // With no pixels of the piece on either side there is no way to tell inside from outside,
        // so this region yields no joint.
        if (left == 0 && right == 0) {
            pipe_designer_message_(where + " невозможно определить направление стыка");
            return;
        }
        if (left != 0 && right != 0)
            pipe_designer_message_("У стыка с координатой (" +
                                   game::gui::point2i_to_string(at_(xy(a0, b0))) +
                                   ") у обоих линий есть точки относящиеся к детали: позиция (" +
                                   game::gui::point2i_to_string(m_position) + ") размер (" +
                                   pipe_size_text_(*m_element_image) + ")");
        JointData joint;
        joint.color = Lumo::Color(mark);
        // For a vertical joint at x = 0 with y from 4 to 13, the line x = -1 counts 0 and x = 1
        // counts up to 10, so the joint faces (-1, 0) and runs from (0, 4) to (0, 13). For a
        // horizontal one, xy turns the same -1 into (0, -1), facing up. Equal counts take the
        // other branch.
        if (left < right) {
            joint.first = xy(a0, b0);
            joint.second = xy(a0, b1);
            joint.direction = xy(-1, 0);
        } else {
            joint.first = xy(a1, b0);
            joint.second = xy(a1, b1);
            joint.direction = xy(1, 0);
        }
        joints.push_back(joint);
    }

    const Lumo::MemoryImage* m_element_image;
    Point m_position;
    const Lumo::MemoryImage* m_cutting_mask;
    std::uint32_t m_element_color;
    const Lumo::MemoryImage* m_marking_mask;
    std::vector<bool> m_visited; // per marking-mask pixel
    std::vector<Point> m_stack;
};

} // namespace

std::vector<JointData> find_element_joints(const Lumo::MemoryImage* element_image,
                                           const math::Point2<int>& position,
                                           const Lumo::MemoryImage* cutting_mask,
                                           std::uint32_t element_color,
                                           const Lumo::MemoryImage* marking_mask) {
    FinderElementConnections finder(element_image, position, cutting_mask, element_color,
                                    marking_mask);
    // A member is not moved implicitly on return, hence the explicit move; the finder is discarded
    // right after.
    return std::move(finder.joints);
}

PipeMovePrecomputeData::~PipeMovePrecomputeData() = default;

void PipeMovePrecomputeData::precompute(game::lib::MiniGameSettingsBase* settings) {
    ProfileScope scope("PipeMovePrecomputeData::precompute()");
    MiniGamePrecomputeDataBase::precompute(settings);
    // Results of an earlier run are cleared before anything can fail, so an early return never
    // leaves old pieces behind.
    background.reset();
    pieces.clear();
    pictures_loaded = false;
    const auto* s = dynamic_cast<const PipeMoveSettings*>(settings);
    ZORVA_EXPECT_MSG(s, "settings");
    if (!s)
        return;
    // Loaded before the pictures are checked and not part of that check, so a background can be
    // present while pieces is empty.
    background = pipe_picture_(images_cache(), s->background_path(), true);
    const auto pipe = pipe_picture_(images_cache(), s->pipe_path(), false);
    const auto cutting_mask = pipe_picture_(images_cache(), s->cutting_mask_path(), false);
    const auto marking_mask = pipe_picture_(images_cache(), s->marking_mask_path(), false);
    pictures_loaded = pipe && cutting_mask && marking_mask;
    ZORVA_EXPECT_MSG(pictures_loaded, "pipe && cutting_mask && marking_mask");
    if (!pictures_loaded)
        return;
    const game::lib::ImageCutterByMask cutter(pipe, cutting_mask, s->element_shadow_alpha);
    pieces.reserve(cutter.parts().size());
    for (const game::lib::ImageCutterByMask::Part& part : cutter.parts()) {
        if (part.color.to_argb() == k_opaque_white)
            continue;
        ElementData piece{part.image, part.shadow, part.position, part.color, {}};
        // to_argb gives the packed value that belongs_ compares with the cutting mask's pixels.
        // The raw pointers are needed only during the call.
        piece.joints = find_element_joints(part.image.get(), part.position, cutting_mask.get(),
                                           part.color.to_argb(), marking_mask.get());
        // A piece without joints is reported but still added.
        if (piece.joints.empty())
            pipe_designer_message_("Для детали (позиция: (" +
                                   game::gui::point2i_to_string(part.position) + "), размер: (" +
                                   pipe_size_text_(*part.image) + ")) не найдены стыки");
        pieces.push_back(std::move(piece));
    }
}

} // namespace zorva::pipe_move
