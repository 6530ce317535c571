/*
 * Spends a prize as coins while the purse's fill runs down from 1 to 0. add_prize fills the purse,
 * adds to the unpaid value and draws up one fill threshold per coin; update lowers the fill, moves
 * the picture to the mouse and calls release_coin_ when the next threshold is reached. Each coin
 * takes its share out of m_value, so m_value is what no coin carries yet, and the level-left
 * handler or the destructor credits the rest.
 */
#include "gui/renderers/coins/PurseRenderer.h"

#include "Core/images/ShadowImagesCache.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/Session.h"
#include "framework/graphics/images/Image.h"
#include "gui/actions/level_end_hold.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/drawing/skin_faults.h"
#include "gui/renderers/coins/CoinRenderer.h"
#include "gui/renderers/coins/CoinsDrawerRenderer.h"
#include "gui/renderers/pop_up_score.h"
#include "lib/converters/vector_strings.h"
#include "lib/drawing/image_helpers.h"
#include "lib/random/random_float.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/GameView.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <algorithm>
#include <string>

namespace zorva::game::gui {

namespace {

constexpr const char* k_purse_skin = "menu/game/PurseRenderer";
constexpr const char* k_purse_image = "data/gui/images/purse";
constexpr std::int32_t k_purse_pairs_mode = 1;
constexpr float k_purse_play_time = 1.0f;

} // namespace

bool purse_enabled() {
    return lumo::skin_exists() && lumo::skin_common().bool_value(k_purse_skin, "enable", false);
}

std::shared_ptr<BasicGameRenderer> create_purse_renderer(GameDesktop& desktop, int prize) {
    // Raised later, inside the desktop's update, a missing value would end the level and lose
    // the prize.
    const std::string missing = missing_purse_value();
    if (!missing.empty()) {
        log_skin_fault_once(desktop, "PurseRenderer: " + missing);
        credit_coins(prize);
        return nullptr;
    }
    return std::make_shared<PurseRenderer>(desktop, prize);
}

PurseRenderer::PurseRenderer(GameDesktop& desktop_, int prize)
    : BasicGameRenderer(desktop_, k_layer, k_order),
      m_client(&desktop_.session_of().packet_sender()) {
    if (lumo::skin_exists()) {
        lumo::Skin& skin = lumo::skin_common();
        m_coins_all = skin.int_value_or_default(k_purse_skin, "coins_all", 0);
        m_unfilling_speed = skin.float_value_or_default(k_purse_skin, "unfilling_speed", 0.0f);
        const std::string shift = skin.string_value(k_purse_skin, "image_from_cursor_shift", "");
        if (!shift.empty())
            m_shift = lib::vector2i_from_string(shift, true);
        m_image = desktop_.images_cache().load_image(k_purse_image);
        if (m_image)
            lib::set_image_rows(m_image.get(),
                                skin.int_value_or_default(k_purse_skin, "purse_num_rows", 1));
    }
    // Only logged here: with such a speed the first update empties the purse, and the destructor
    // then credits the prize whole.
    if (m_unfilling_speed <= 0.0f)
        log_skin_fault_once(desktop_, std::string("PurseRenderer: ") + k_purse_skin +
                                          "/unfilling_speed is not above 0");
    if (m_coins_all < 1)
        log_skin_fault_once(desktop_, std::string("PurseRenderer: ") + k_purse_skin +
                                          "/coins_all is below 1");
    m_spot.set_animation(m_image.get());
    m_spot.set_play_time(k_purse_play_time);
    m_spot.reset();
    m_client.subscribe(logic::k_take_obj_score_prize,
                       [this](logic::GameAction& action) { on_prize_(action); });
    hold_level_end(m_client);
    m_client.subscribe(logic::k_level_left, [this](logic::GameAction&) {
        credit_coins(m_value);
        // Zeroed because the destructor credits m_value too; otherwise the same coins would be
        // paid twice.
        m_value = 0;
    });
    // Has to follow the skin values, since the number of thresholds comes from m_coins_all.
    add_prize(prize);
}

PurseRenderer::~PurseRenderer() {
    credit_coins(m_value);
}

bool PurseRenderer::is_finished() {
    return m_fill <= 0.0f;
}

void PurseRenderer::draw(Lumo::Graphics& g) {
    m_spot.draw(g);
}

void PurseRenderer::draw_under(Lumo::Graphics&) {}

void PurseRenderer::update(float dt) {
    // A purse that would never empty would hold the level's end for ever.
    m_fill = m_unfilling_speed > 0.0f ? std::max(0.0f, m_fill - dt * m_unfilling_speed) : 0.0f;
    // The animation runs as the fill falls: at a fill of 0.25 it stands at three quarters of its
    // play time.
    m_spot.set_time(m_spot.play_time() * (1.0f - m_fill));
    const math::Point2<int> mouse = mouse_position(*desktop);
    m_spot.set_position({mouse.x + m_shift.x, mouse.y + m_shift.y});
    // The thresholds ascend, so the last unreleased one is the next to be reached. At most one
    // coin leaves per update; after a long frame the purse may finish with coins unreleased, and
    // their value is credited by the destructor.
    if (m_unfilling_speed > 0.0f && m_coins_left > 0 && m_thresholds[m_coins_left - 1] >= m_fill)
        release_coin_();
}

bool PurseRenderer::visible_when_locked() const {
    return true;
}

void PurseRenderer::add_prize(int prize) {
    const unsigned count = m_coins_all > 0 ? static_cast<unsigned>(m_coins_all) : 0u;
    // Coins still unreleased from an earlier prize are not added to the count; their value stays
    // in m_value and is spread over the new ones.
    m_coins_left = count;
    m_fill = 1.0f;
    m_value += prize;
    m_thresholds.clear();
    for (unsigned i = 0; i < count; ++i) {
        const float r = random_float(0.0f, 1.0f);
        // Each coin gets its own slot of the fill and a random point in the slot's middle half, so
        // the order holds. With 4 coins the last slot gives 0.8125 to 0.9375 and the first 0.0625
        // to 0.1875.
        m_thresholds.push_back((1.0f / static_cast<float>(count)) *
                               (static_cast<float>(i) + 0.5f + (0.5f * r - 0.25f)));
    }
    if (const std::shared_ptr<BasicGameRenderer> pop_up =
            create_pop_up_score_basic_renderer(*desktop, prize, mouse_position(*desktop)))
        desktop->add_renderer(pop_up);
}

void PurseRenderer::on_prize_(logic::GameAction& action) {
    const auto payload = action.data<logic::GameActionData_TakeObjScorePrize>();
    if (!payload)
        return;
    // The prize passed to the constructor is not counted. In the pairs mode the first prize heard
    // here is therefore the second half of that pair and is dropped, and the next one pays. Both
    // are marked as claimed before that choice.
    ++m_prize_count;
    payload->show = false;
    // In the pairs mode a pair of objects pays one prize.
    if (logic::view_of(desktop->game()).play_mode() == k_purse_pairs_mode && m_prize_count % 2 == 1)
        return;
    add_prize(payload->prize);
}

void PurseRenderer::release_coin_() {
    if (desktop->coins_drawer().expired())
        desktop->add_renderer(create_coins_drawer_renderer(*desktop));
    // What is left shared among the coins left: the remainder goes with the last ones.
    const int coin_value = m_value / static_cast<int>(m_coins_left);
    desktop->add_renderer(std::make_shared<CoinRenderer>(*desktop, coin_value));
    m_value -= coin_value;
    --m_coins_left;
}

} // namespace zorva::game::gui
