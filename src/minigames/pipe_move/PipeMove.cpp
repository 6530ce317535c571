/*
 * Runs a puzzle in which loose pieces are dragged together and welded to an assembly that grows
 * from fixed pieces, and then tested with water. create builds the pieces from precomputed data;
 * presses catch and release them, and find_attach_results works out where one would fit. Welded
 * joints point at each other as partners, and these links form a graph: Impl::reach walks it to
 * tell which pieces still hang on a fixed one and which joints are open. set_flow uses the open
 * joints to finish the game or to start leaks. The element list owns the pieces; the other
 * references to them here are weak.
 */
#include "minigames/pipe_move/PipeMove.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lib/images/ImagesCache.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/pipe_move/PipeLeak.h"
#include "minigames/pipe_move/PipeMovePrecomputeData.h"
#include "minigames/pipe_move/PipeMoveSettings.h"
#include "minigames/pipe_move/Zone.h"
#include "platform/core/codepage.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/Box2.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>

namespace zorva::pipe_move {

namespace {

lumo::ConfigValueReadOnly<bool> g_pipe_cheating("debug/@cheating", false);
lumo::ConfigValueReadOnly<bool> g_pipe_debug_out("debug/@debug_out", false);

using PointI = math::Point2<int>;
using Element = PipeMoveElement;
using ElementPtr = std::shared_ptr<PipeMoveElement>;

// A piece whose mask colour equals one of these two is fixed at its final place as the begin or
// the end; all other pieces start loose.
const Lumo::Color k_begin_color(255, 0, 0, 255);
const Lumo::Color k_end_color(0, 0, 0, 255);
// Where a loose piece starts without a usable creation zone: off its place, down and right.
constexpr int k_no_zone_offset = 40;

// The coordinates are the image's own, not the screen's.
std::uint32_t pipe_alpha_at_(Lumo::Image& image, int x, int y) {
    return static_cast<std::uint32_t>(image.get_pixel(x, y).m_alpha);
}

void pipe_debug_text_(Lumo::Graphics& graphics, const std::string& text, int x, int y) {
    if (!lumo::skin_exists())
        return;
    Lumo::Font* font = lumo::skin().find_font("DebugFont");
    if (!font)
        return;
    graphics.push_state();
    graphics.set_font(font);
    graphics.set_color(Lumo::Color(255, 255, 255));
    // Each char is widened by itself, which is right for plain ASCII such as the debug texts
    // below.
    graphics.draw_string(std::wstring(text.begin(), text.end()), x, y);
    graphics.pop_state();
}

} // namespace

struct PipeMove::Impl {
    explicit Impl(PipeMove& game) : owner(game) {}

    void create_elements(const PipeMovePrecomputeData& data);
    bool overlaps_assembly(const Element& piece, const PointI& position) const;
    Element::Joint* joint_of(const ConnectionId& id) const;
    // The pieces reached from the piece through partner joints, the piece included.
    void reach(const Element* from, const std::function<bool(const Element&)>& stop,
               std::set<const Element*>& visited) const;
    std::vector<Element*> drawing_order() const;

    PipeMove& owner;
    std::shared_ptr<PipeMoveSettings> settings;
    std::vector<ElementPtr> elements;
    std::weak_ptr<Element> element_begin;
    std::weak_ptr<Element> element_end;
    std::weak_ptr<Element> caught_element;
    // Set by a test without open joints or when the pictures could not be loaded. Turning the flow
    // off does not clear it.
    bool complete = false;
    // While set, presses and releases are ignored, so the player cannot drag pieces away from the
    // leaks, whose places are fixed when the test starts.
    bool flow_on = false;
    std::vector<std::shared_ptr<PipeLeak>> leaks;
    int welding_effects_drawn = 0;
};

void PipeMove::Impl::create_elements(const PipeMovePrecomputeData& data) {
    const PipeMoveSettings& s = *settings;
    const PointI screen = pipe_screen_size();
    int number = 0;
    for (const ElementData& piece : data.pieces) {
        ++number;
        const bool zones = !s.elements_creation_zones.zones().empty();
        ZORVA_EXPECT_MSG(zones, "!settings->elements_creation_zones.zones().empty()");
        // A zone that is not a box casts to null and takes the same fallback as having no zones.
        const auto box_zone =
            zones ? std::dynamic_pointer_cast<ZoneBox>(s.elements_creation_zones.random_zone())
                  : nullptr;
        const int w = piece.image->get_width(), h = piece.image->get_height();
        PointI start;
        if (box_zone) {
            math::Box2<float> box = box_zone->box();
            // The box loses the piece's size at the right and bottom, because the random point
            // becomes the top left corner. A zone from 100 to 300 and a piece 80 wide give starts
            // from 100 to 220. If the piece is wider than the zone, the range shrinks to the left
            // edge instead of turning inside out.
            box.right = std::max(box.left, box.right - static_cast<float>(w));
            box.bottom = std::max(box.top, box.bottom - static_cast<float>(h));
            ZoneBox shrunk;
            shrunk.set_box(box);
            const math::Point2<float> at = shrunk.random_point();
            start = {static_cast<int>(at.x), static_cast<int>(at.y)};
        } else {
            // Never all at (0, 0) on top of each other.
            start = {std::max(0, std::min(piece.position.x + k_no_zone_offset, screen.x - w)),
                     std::max(0, std::min(piece.position.y + k_no_zone_offset, screen.y - h))};
        }
        auto element = std::make_shared<Element>(owner, piece.image, piece.shadow, start, number);
        element->set_joints(piece.joints);
        element->set_place(piece.position);
        const bool begin = piece.color == k_begin_color;
        if (begin || piece.color == k_end_color) {
            element->make_fixed(piece.position);
            // The weak pointer is still empty, or expired with the previous list, when the first
            // piece of its colour arrives. With a second one the check below fails, and the
            // assignment would make the later piece the one that counts.
            std::weak_ptr<Element>& fixed = begin ? element_begin : element_end;
            if (begin)
                ZORVA_EXPECT(element_begin.expired());
            else
                ZORVA_EXPECT(element_end.expired());
            fixed = element;
        }
        elements.push_back(std::move(element));
    }
    // The fixed pieces took their tints before both existed.
    for (const ElementPtr& element : elements)
        if (element->is_fixed())
            element->jump_to_target_tint();
}

// Tells whether the piece, placed at the given position instead of its own, would cover a visible
// pixel of the assembly. Loose pieces do not count; a piece still attaching does, since its place
// is already taken.
bool PipeMove::Impl::overlaps_assembly(const Element& piece, const PointI& position) const {
    Lumo::Image& image = *piece.image();
    const auto min_alpha = settings->visible_pixel_alpha;
    for (const ElementPtr& other : elements) {
        if (other.get() == &piece || (other->image_state() != Element::image_state_attached &&
                                      other->image_state() != Element::image_state_attaching))
            continue;
        Lumo::Image& other_image = *other->image();
        const PointI at = other->rounded_position();
        // Only the common rectangle is scanned. Pieces 50 wide at x 100 and 130 share columns 130
        // to 149, read as 30 to 49 in the first image and 0 to 19 in the second. Without a common
        // part the loops do not run.
        const int x0 = std::max(position.x, at.x);
        const int y0 = std::max(position.y, at.y);
        const int x1 = std::min(position.x + image.get_width(), at.x + other_image.get_width());
        const int y1 = std::min(position.y + image.get_height(), at.y + other_image.get_height());
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (pipe_alpha_at_(image, x - position.x, y - position.y) >= min_alpha &&
                    pipe_alpha_at_(other_image, x - at.x, y - at.y) >= min_alpha)
                    return true;
    }
    return false;
}

// Resolves an id to the joint itself, or null if the piece is gone or the side or index is out of
// range. An unset partner comes out as null as well, which disconnect relies on. The pointer leads
// into the piece's own vector, so it must not be kept across a change of its joints.
Element::Joint* PipeMove::Impl::joint_of(const ConnectionId& id) const {
    const ElementPtr element = id.element.lock();
    if (!element || id.side < 0 || id.side > 3)
        return nullptr;
    std::vector<Element::Joint>& joints =
        element->sides()[static_cast<std::size_t>(id.side)].joints;
    if (id.index < 0 || static_cast<std::size_t>(id.index) >= joints.size())
        return nullptr;
    return &joints[static_cast<std::size_t>(id.index)];
}

void PipeMove::Impl::reach(const Element* from, const std::function<bool(const Element&)>& stop,
                           std::set<const Element*>& visited) const {
    // An explicit stack walks the graph depth first. Pieces are marked when pushed, not when
    // popped, so a ring of pieces ends and none is handled twice.
    std::vector<const Element*> stack{from};
    visited.insert(from);
    while (!stack.empty()) {
        const Element* e = stack.back();
        stack.pop_back();
        // A true from the test ends the whole walk, not just this branch; visited may then hold
        // pieces that were not tested yet.
        if (stop(*e))
            return;
        for (const Element::Side& side : e->sides())
            for (const Element::Joint& joint : side.joints)
                if (const ElementPtr next = joint.partner.element.lock())
                    if (visited.insert(next.get()).second)
                        stack.push_back(next.get());
    }
}

std::vector<Element*> PipeMove::Impl::drawing_order() const {
    std::vector<Element*> order;
    order.reserve(elements.size());
    for (const ElementPtr& element : elements)
        order.push_back(element.get());
    // The stable sort keeps list order among equal keys, so such pieces do not swap places from
    // frame to frame.
    std::stable_sort(order.begin(), order.end(), [](const Element* a, const Element* b) {
        return a->sort_key() < b->sort_key();
    });
    return order;
}

PipeMove::PipeMove() : m(std::make_unique<Impl>(*this)) {}

PipeMove::~PipeMove() = default;

void PipeMove::create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
                      const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute) {
    ProfileScope scope("PipeMove::create()");
    merge_precompute_cache(settings, precompute);
    // The old board goes before the new settings are known, so settings of the wrong type leave
    // the game without a board, and on_update and draw do nothing.
    release();
    m->settings = std::dynamic_pointer_cast<PipeMoveSettings>(settings);
    ZORVA_EXPECT_MSG(m->settings, "settings");
    if (!m->settings)
        return;
    std::shared_ptr<PipeMovePrecomputeData> data =
        std::dynamic_pointer_cast<PipeMovePrecomputeData>(precompute);
    // Missing data and data of another type both end here and are computed on the spot.
    if (!data) {
        data = std::make_shared<PipeMovePrecomputeData>();
        data->precompute(m->settings.get());
    }
    // Nothing to assemble: the player must not be trapped in the game.
    if (!data->pictures_loaded) {
        m->complete = true;
        return;
    }
    // draw asks the same cache for the background by its path.
    if (data->background)
        images_cache().add_image(data->background);
    m->create_elements(*data);
    if (m->element_begin.expired())
        log_error.message("EXPECT: ")
            << win::utf8_to_cp1251("В маске разрезания нет начальной (красной) детали, "
                                   "проверка трубы никогда не закончится: ")
            << m->settings->cutting_mask_path() << std::endl;
}

// Dropping the settings is what stops on_update and draw, which both test them first.
void PipeMove::release() {
    m->settings.reset();
    m->elements.clear();
}

void PipeMove::on_update(float dt) {
    ProfileScope scope("PipeMove::on_update()");
    if (!m->settings)
        return;
    // A piece's update may reach the others through the game; the list itself stays.
    for (std::size_t n = 0; n < m->elements.size(); ++n)
        m->elements[n]->update(dt);
    for (const std::shared_ptr<PipeLeak>& leak : m->leaks)
        leak->update(dt);
}

void PipeMove::on_select_press() {
    if (m->flow_on)
        return;
    // A press beside all pieces changes nothing. Otherwise the piece is remembered weakly for
    // on_select_release.
    Element* element = element_under_cursor();
    if (!element)
        return;
    m->caught_element = element->weak_from_this();
    element->catch_element();
}

void PipeMove::on_select_release() {
    if (m->flow_on)
        return;
    // The strong pointer keeps the piece alive during release_element, even if that call reaches
    // back into the game.
    const ElementPtr caught = m->caught_element.lock();
    if (!caught)
        return;
    caught->release_element();
    m->caught_element.reset();
}

bool PipeMove::complete() {
    return m->complete;
}

std::string PipeMove::tutor_text_path(const std::string& type_name) const {
    // The begin piece is tested first, because free_connections expects one and returns an empty
    // list without it, which would read as a closed pipe.
    const bool closed = !m->element_begin.expired() && free_connections().empty();
    // all_of is true for an empty list, hence the test for pieces before it.
    const bool all_welded =
        !m->elements.empty() && std::all_of(m->elements.begin(), m->elements.end(),
                                            [](const ElementPtr& e) { return e->is_attached(); });
    if (closed || all_welded)
        return "menu/tutor/TutorLesson_PipeTest";
    return MiniGameBase::tutor_text_path(type_name);
}

void PipeMove::set_flow(bool on) {
    m->flow_on = on;
    if (!on) {
        m->leaks.clear();
        return;
    }
    // Without a begin piece there is no assembly to test (reported at create).
    if (m->element_begin.expired() || !m->settings)
        return;
    const std::vector<ConnectionId> open = free_connections();
    // Success means that no joint reachable from the begin piece is open. Loose pieces lying
    // elsewhere do not matter.
    if (open.empty()) {
        m->complete = true;
        return;
    }
    ZORVA_EXPECT(m->leaks.empty());
    for (const ConnectionId& id : open) {
        ZORVA_EXPECT(!id.element.expired());
        const ElementPtr element = id.element.lock();
        const Element::Joint* joint = m->joint_of(id);
        if (!element || !joint)
            continue;
        const PointI at = element->rounded_position();
        // Joints are stored relative to their piece, leaks in screen coordinates: a piece at (200,
        // 100) with a joint from (10, 0) to (30, 0) leaks between (210, 100) and (230, 100).
        const LeakData data{{at.x + joint->first.x, at.y + joint->first.y},
                            {at.x + joint->second.x, at.y + joint->second.y},
                            element->sides()[static_cast<std::size_t>(id.side)].direction};
        m->leaks.push_back(std::make_shared<PipeLeak>(data, *this));
    }
}

math::Point2<int> PipeMove::mouse_position() const {
    return m->settings ? m->settings->mouse_position() : PointI();
}

const PipeMoveSettings* PipeMove::settings() const {
    return m->settings.get();
}

int PipeMove::max_sort_key() const {
    ZORVA_EXPECT(!m->elements.empty());
    int key = 0;
    // The first piece sets the key, so the result is right even if all keys are negative. Without
    // pieces it stays 0.
    for (std::size_t n = 0; n < m->elements.size(); ++n)
        key = n == 0 ? m->elements[n]->sort_key() : std::max(key, m->elements[n]->sort_key());
    return key;
}

bool PipeMove::any_element_busy() const {
    return std::any_of(m->elements.begin(), m->elements.end(), [](const ElementPtr& e) {
        return e->image_state() == Element::image_state_attaching || e->is_welding();
    });
}

// Takes the highest sort key among the pieces hit, since higher keys are drawn later and lie on
// top. Equal keys keep the piece that comes first in the list.
PipeMoveElement* PipeMove::element_under_cursor() const {
    const PointI mouse = mouse_position();
    Element* found = nullptr;
    for (const ElementPtr& element : m->elements)
        if (element->hit(mouse) && (!found || element->sort_key() > found->sort_key()))
            found = element.get();
    return found;
}

// Offers no places while another piece is attaching or welding. weld_fitting_piece calls
// find_attach_results directly and so passes by this gate.
AttachResults PipeMove::attach_results_for(const PipeMoveElement& element, int radius) const {
    if (any_element_busy())
        return {};
    return find_attach_results(element, radius);
}

// Compares each joint of the piece with the joints on the opposite sides of attached or welding
// pieces. The result maps each place within the radius to the connections it would make; it is
// empty when nothing fits.
AttachResults PipeMove::find_attach_results(const PipeMoveElement& piece, int radius) const {
    AttachResults results;
    const PointI at = piece.rounded_position();
    // The squares are taken in 64 bits so that a large radius or distance does not overflow, and
    // no root is needed.
    const std::int64_t r2 = std::int64_t{radius} * radius;
    for (const ElementPtr& e : m->elements) {
        if (e.get() == &piece || !(e->is_attached() || e->is_welding()))
            continue;
        const PointI e_at = e->rounded_position();
        for (int i = 0; i < 4; ++i) {
            // Only facing sides can meet: 0 with 2 and 1 with 3.
            const int o = (i + 2) % 4;
            const Element::Side& side = e->sides()[static_cast<std::size_t>(i)];
            const Element::Side& own = piece.sides()[static_cast<std::size_t>(o)];
            for (std::size_t j = 0; j < side.joints.size(); ++j)
                for (std::size_t k = 0; k < own.joints.size(); ++k) {
                    const Element::Joint& a = side.joints[j];
                    const Element::Joint& b = own.joints[k];
                    // Two joints fit when they span the same vector, from first to second, and
                    // have the same colour. The order of the two points therefore matters: the
                    // same span stored the other way round does not match.
                    if (a.second.x - a.first.x != b.second.x - b.first.x ||
                        a.second.y - a.first.y != b.second.y - b.first.y || a.color != b.color)
                        continue;
                    // The piece goes where its joint lies one direction step beyond the other
                    // joint. With the other piece at (100, 100), its joint at (49, 10), direction
                    // (1, 0) and the own joint at (0, 5), the target is (150, 105).
                    const PointI target{e_at.x + a.first.x + side.direction.x - b.first.x,
                                        e_at.y + a.first.y + side.direction.y - b.first.y};
                    const std::int64_t dx = target.x - at.x, dy = target.y - at.y;
                    // The distance is tested first, because the overlap test may read every common
                    // pixel. From (140, 100) to (150, 105) it is 100 + 25 = 125, within a radius
                    // of 20 (400).
                    if (dx * dx + dy * dy > r2 || m->overlaps_assembly(piece, target))
                        continue;
                    Connection c;
                    // The moving piece must come first in the connection; connect checks for
                    // exactly that.
                    c.first = {std::const_pointer_cast<Element>(piece.shared_from_this()), o,
                               static_cast<int>(k)};
                    c.second = {e, i, static_cast<int>(j)};
                    // Joint pairs that lead to the same place are collected under it, so one
                    // placement closes them all together.
                    results[target].push_back(c);
                }
        }
    }
    return results;
}

// Starts welding the first loose piece in the list that already lies exactly in place, at most one
// per call. A piece in the player's hand is left out.
void PipeMove::weld_fitting_piece() {
    for (const ElementPtr& e : m->elements) {
        if (e->image_state() != Element::image_state_not_attached || e->is_catched() ||
            e->is_attached())
            continue;
        // With radius 0 a target must equal the piece's rounded position, so the map holds no more
        // than one entry.
        const AttachResults results = find_attach_results(*e, 0);
        if (results.empty())
            continue;
        ZORVA_EXPECT_MSG(results.size() == 1, "attach_res.size() == 1");
        e->start_welding({results.begin()->first, results.begin()->second});
        return;
    }
}

void PipeMove::connect(PipeMoveElement& element, const std::vector<Connection>& connections) {
    for (const Connection& c : connections) {
        ZORVA_EXPECT(!c.first.element.expired() && !c.second.element.expired());
        ZORVA_EXPECT(c.first.element.lock().get() == &element);
        Element::Joint* first = m->joint_of(c.first);
        Element::Joint* second = m->joint_of(c.second);
        // If either joint cannot be found, neither is linked. Partner links must run both ways, or
        // disconnect would leave one side pointing at a piece that has let go.
        if (!first || !second)
            continue;
        first->partner = c.second;
        second->partner = c.first;
    }
}

void PipeMove::disconnect(PipeMoveElement& element) {
    for (Element::Side& side : element.sides())
        for (Element::Joint& joint : side.joints) {
            // The far joint is cleared first, as it can only be found through this joint's
            // partner.
            if (Element::Joint* partner = m->joint_of(joint.partner))
                partner->partner = ConnectionId();
            joint.partner = ConnectionId();
        }
    // With the links cut, each attached piece that no longer reaches a fixed one falls off. If A
    // joins B to the begin piece, disconnecting A drops B too. Fixed pieces stay even when
    // isolated.
    for (std::size_t n = 0; n < m->elements.size(); ++n) {
        Element& e = *m->elements[n];
        if (e.is_attached() && !e.is_fixed() && !is_anchored(e))
            e.fall_off(e.rounded_position());
    }
}

bool PipeMove::is_anchored(const PipeMoveElement& element) const {
    bool anchored = false;
    std::set<const Element*> visited;
    // The lambda stores its answer and returns it to stop the walk. Pieces that are not fixed
    // store false, so the flag ends true only if a fixed one was met. A fixed piece anchors
    // itself.
    m->reach(
        &element, [&anchored](const Element& e) { return anchored = e.is_fixed(); }, visited);
    return anchored;
}

bool PipeMove::are_connected(const PipeMoveElement* a, const PipeMoveElement* b) const {
    if (!a || !b)
        return false;
    bool found = false;
    std::set<const Element*> visited;
    // The walk tests its starting piece first, so a piece counts as connected to itself even
    // without any links.
    m->reach(
        a, [b, &found](const Element& e) { return found = &e == b; }, visited);
    return found;
}

// Lists the joints without a partner on all pieces linked to the begin piece, itself included. The
// list is also empty without a begin piece, so a caller that takes empty for closed has to rule
// that out first.
std::vector<ConnectionId> PipeMove::free_connections() const {
    std::vector<ConnectionId> open;
    const ElementPtr begin = m->element_begin.lock();
    const bool listed =
        begin && std::find(m->elements.begin(), m->elements.end(), begin) != m->elements.end();
    ZORVA_EXPECT_MSG(listed, "it != it_end");
    if (!listed)
        return open;
    std::set<const Element*> visited;
    m->reach(
        begin.get(),
        [&open](const Element& e) {
            const auto self = std::const_pointer_cast<Element>(e.shared_from_this());
            for (int s = 0; s < 4; ++s) {
                const auto& joints = e.sides()[static_cast<std::size_t>(s)].joints;
                for (std::size_t j = 0; j < joints.size(); ++j)
                    if (joints[j].partner.element.expired())
                        open.push_back({self, s, static_cast<int>(j)});
            }
            // Returning false throughout keeps the walk going over the whole assembly.
            return false;
        },
        visited);
    return open;
}

void PipeMove::check_draw_order() const {
    const std::vector<Element*> order = m->drawing_order();
    // The same anchor as in draw: the first unattached piece in drawing order, or the last piece
    // if there is none. Behind it only loose or caught pieces may follow; an attached one there
    // would be painted over the welding effects.
    auto anchor = std::find_if(order.begin(), order.end(), [](const Element* e) {
        return e->image_state() == Element::image_state_not_attached;
    });
    if (anchor == order.end() && !order.empty())
        anchor = order.end() - 1;
    ZORVA_EXPECT_MSG(order.empty() || anchor != order.end(),
                     "elems.empty() || welding_after_elem != elems.end()");
    if (anchor == order.end())
        return;
    for (auto it = anchor + 1; it != order.end(); ++it)
        ZORVA_EXPECT_MSG((*it)->image_state() == Element::image_state_not_attached ||
                             (*it)->is_catched(),
                         "elem->image_state() == PipeMoveElement::image_state_not_attached || "
                         "elem->is_catched()");
}

bool PipeMove::flow_on() const {
    return m->flow_on;
}

// The count covers one frame, since draw sets it back to 0 before the pieces are drawn, and the
// debug output shows it.
void PipeMove::count_welding_effect_drawn() {
    ++m->welding_effects_drawn;
}

int PipeMove::welding_effects_drawn() const {
    return m->welding_effects_drawn;
}

void PipeMove::draw(Lumo::Graphics& graphics) {
    ProfileScope scope("PipeMove::draw()");
    if (!m->settings)
        return;
    {
        ProfileScope background_scope("background");
        if (const auto background = images_cache().load_image(m->settings->background_path()))
            graphics.draw_image(background.get(), 0, 0);
    }
    {
        ProfileScope elements_scope("elements");
        m->welding_effects_drawn = 0;
        std::vector<Element*> order;
        {
            ProfileScope sort_scope("sort");
            order = m->drawing_order();
        }
        auto anchor = std::find_if(order.begin(), order.end(), [](const Element* e) {
            return e->image_state() == Element::image_state_not_attached;
        });
        if (anchor == order.end() && !order.empty())
            anchor = order.end() - 1;
        ZORVA_EXPECT_MSG(anchor != order.end(), "welding_after_elem != elems.end()");
        ProfileScope draw_scope("draw");
        // All shadows go down before the first piece, so no shadow darkens a neighbouring piece.
        for (Element* e : order)
            e->draw_shadow(graphics);
        // The effects of all pieces are drawn right after the anchor piece, above the assembly and
        // below the remaining loose pieces.
        for (auto it = order.begin(); it != order.end(); ++it) {
            (*it)->draw(graphics);
            if (it == anchor)
                for (const ElementPtr& e : m->elements)
                    e->draw_effects(graphics);
        }
        if (g_pipe_debug_out.value()) {
            ProfileScope debug_scope("debug_out");
            pipe_debug_text_(graphics,
                             "welding_effects_num: " + std::to_string(m->welding_effects_drawn), 50,
                             80);
        }
    }
    {
        ProfileScope leaks_scope("leaks");
        // Leaks come after the pieces, so the water flies over them.
        for (const std::shared_ptr<PipeLeak>& leak : m->leaks)
            leak->draw(graphics);
    }
    if (g_pipe_debug_out.value()) {
        ProfileScope debug_scope("debug_out");
        pipe_debug_text_(graphics, "Num elements: " + std::to_string(m->elements.size()), 50, 20);
        pipe_debug_text_(
            graphics, "connections_free from start: " + std::to_string(free_connections().size()),
            50, 50);
    }
}

const std::vector<std::shared_ptr<PipeMoveElement>>& PipeMove::elements() const {
    return m->elements;
}

const std::weak_ptr<PipeMoveElement>& PipeMove::element_begin() const {
    return m->element_begin;
}

const std::weak_ptr<PipeMoveElement>& PipeMove::element_end() const {
    return m->element_end;
}

const std::vector<std::shared_ptr<PipeLeak>>& PipeMove::leaks() const {
    return m->leaks;
}

} // namespace zorva::pipe_move
