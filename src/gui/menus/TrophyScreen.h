// The trophy room, laid out by "menu/trophy-room": the trophies the current player bought with
// the campaign's coins, each drawn at its own place over the chapter's room picture, and the
// sliding shop panel (BuyInterface) that sells the rest, one trophy on show per slot. In view
// mode (the main menu's trophies button) the room only shows, with "/back"; in play mode (the
// campaign's hub when the common skin turns the map off) it has the shop, the coin line,
// "/play" (or "/done" before the last level) and "/menu", and starts the levels through its own
// level-action runner. Trophies of one non-empty group replace each other: each new renderer
// announces itself (game action 49) and the older one of the group drops its picture; the shop's
// hovered trophy is announced every drawn frame (game action 50) and drawn by its depth among
// the room's renderers. Main thread only.
#pragma once

#include "Core/campaign/TrophyItemInfo.h"
#include "gui/controls/ControlMover.h"
#include "gui/screens/BasicScreen.h"
#include "lib/motion/Motion1D.h"
#include "zorva/math/Point2.h"

#include "framework/graphics/drawing/Color.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lumo {
class Image;
class MemoryImage;
} // namespace Lumo
namespace zorva::lumo {
class ImageTextPushButton;
}
namespace zorva::game {
class CampaignManager;
class TutorManager;
} // namespace zorva::game
namespace zorva::game::core {
class CampaignPlayer;
class ShadowImagesCache;
} // namespace zorva::game::core

namespace zorva::game::gui {

class BasicRenderer;

class TrophyScreen : public BasicScreen {
public:
    using Trophy = core::TrophyItemInfo;
    using BuyCallback = std::function<void(const Trophy&)>;

    static constexpr int k_view_mode = 0;
    static constexpr int k_play_mode = 1;

    // The shop panel: its slots of trophies on sale, sliding in and out beside the room.
    class BuyInterface {
    public:
        static constexpr int k_appearing = 0;
        static constexpr int k_shown = 1;
        static constexpr int k_disappearing = 2;
        static constexpr int k_hidden = 3;

        // One place of the panel showing one unbought trophy of its list at a time.
        class Slot {
        public:
            Slot(BuyInterface& owner, int id);
            ~Slot();

            // The trophy on show: from the remembered index forward past the bought ones, else
            // backward; not below the count when the slot shows nothing.
            int current_item();
            // From start by step while the trophy there is bought.
            int find_unbought(int start, int step) const;
            void scroll_left();
            void scroll_right();
            // Each scroll button enabled while an unbought trophy lies its way.
            void update_buttons();
            void draw_background(Lumo::Graphics& g, bool floats) const;

            int id() const { return m_id; }
            int count() const { return static_cast<int>(m_trophies.size()); }
            const std::vector<Trophy>& trophies() const { return m_trophies; }
            // x1, y1, x2, y2 relative to the panel.
            const std::array<float, 4>& box() const { return m_box; }
            math::Point2<float> top_left() const { return {m_box[0], m_box[1]}; }
            math::Point2<float> centre() const;
            bool contains(const math::Point2<int>& point) const;
            const math::Point2<float>& home() const { return m_home; }
            const math::Point2<float>& target() const { return m_target; }
            int remembered() const { return m_remembered; }
            lumo::ImageTextPushButton* left_button() const { return m_left.get(); }
            lumo::ImageTextPushButton* right_button() const { return m_right.get(); }
            const ControlMover& left_mover() const { return m_left_mover; }
            const ControlMover& right_mover() const { return m_right_mover; }

        private:
            friend class BuyInterface;
            bool bought_(int index) const;
            void move_box_to_(const math::Point2<float>& top_left);
            // The buttons at the box's corner plus their skin offsets.
            void place_buttons_();
            void show_buttons_(bool shown);
            void finish_movers_();

            BuyInterface* m_owner;
            int m_id;
            std::array<float, 4> m_box{};
            std::vector<Trophy> m_trophies;
            std::vector<std::shared_ptr<Lumo::MemoryImage>> m_price_images; // one per trophy
            math::Point2<float> m_home;                                     // from the skin
            math::Point2<float> m_target;                                   // where the slot goes
            lib::Motion1D m_slide;                                          // of y
            int m_remembered = 0;                       // where the trophy on show is looked for
            std::shared_ptr<Lumo::MemoryImage> m_title; // may be empty
            std::unique_ptr<lumo::ImageTextPushButton> m_left;  // may be empty
            std::unique_ptr<lumo::ImageTextPushButton> m_right; // may be empty
            math::Point2<int> m_left_offset; // the buttons' skin places, from the corner
            math::Point2<int> m_right_offset;
            ControlMover m_left_mover;
            ControlMover m_right_mover;
        };

        BuyInterface(ScreenSystem& system, TrophyScreen& room,
                     std::shared_ptr<core::CampaignPlayer> player,
                     lumo::ImageTextPushButton& toggle);
        ~BuyInterface();

        // The slots of the progress's current chapter: its own shop when the common skin gives
        // the chapter a "background", else the shop without chapter (-1).
        void refresh();
        void set_shown();
        void set_hidden();
        void on_toggle();
        void update(float dt);
        void draw(Lumo::Graphics& g);
        // The trophy on show in the slot under the screen point.
        std::optional<Trophy> item_at(const math::Point2<int>& point);
        // The purchase dialog for the trophy under the point.
        void on_click(const math::Point2<int>& point, BuyCallback callback);
        // Each slot's trophy on show while it is free, bought by the callback.
        void for_each_free_item(const BuyCallback& callback);
        std::vector<Trophy> all_items() const;
        // The player's bought trophies of the built chapter, in purchase order.
        std::vector<Trophy> bought_items() const;
        void release_icon(const Trophy& trophy);
        // A missing id gives the shared placeholder slot, id -1, without trophies.
        Slot& slot_by_id(int id);
        // The bought-keys check of every slot.
        bool is_trophy_bought(const core::TrophyKey& key) const;

        int state() const { return m_state; }
        int built_chapter() const { return m_built_chapter; }
        const std::vector<std::shared_ptr<Slot>>& slots() const { return m_slots; }
        const math::Point2<float>& position() const { return m_position; }
        const math::Point2<int>& hidden_position() const { return m_hidden; }
        bool hideable() const { return m_hideable; }
        core::ShadowImagesCache& images() const { return *m_images; }

    private:
        void build_slots_(int chapter);
        std::string shop_path_(int chapter) const;
        void close_up_();
        void show_controls_();
        void hide_controls_();
        void set_toggle_looks_(const char* look);
        void start_appear_();
        void start_disappear_();
        void draw_centred_(Lumo::Graphics& g, Lumo::Image* image, const math::Point2<float>& at,
                           bool floats) const;

        ScreenSystem* m_system;
        TrophyScreen* m_room;
        std::shared_ptr<core::CampaignPlayer> m_player;
        lumo::ImageTextPushButton* m_toggle; // the room's, moved with the panel
        std::unique_ptr<core::ShadowImagesCache> m_images;
        std::vector<std::shared_ptr<Slot>> m_slots; // in index order
        int m_built_chapter = -2;                   // -2 before the first build
        int m_state = k_shown;
        math::Point2<float> m_position; // the panel's top-left corner now
        lib::Motion1D m_slide;          // of x
        math::Point2<int> m_shown;
        math::Point2<int> m_hidden;
        math::Point2<int> m_toggle_offset; // from the panel's corner
        bool m_hideable = true;
        math::Point2<int> m_price_centre; // relative to a slot's corner
        math::Point2<int> m_title_centre;
        Lumo::Color m_price_colour;
        Lumo::Color m_title_colour;
    };

    TrophyScreen(ScreenSystem& system, int mode, bool continue_game);
    ~TrophyScreen() override;

    // Made for the caller to push.
    static std::shared_ptr<TrophyScreen> create_view(ScreenSystem& system, bool continue_game);
    static std::shared_ptr<TrophyScreen> create_play(ScreenSystem& system, bool continue_game);

    // Refused, nothing changed, when the coins are below the price.
    void buy(const Trophy& trophy, bool with_effect);
    void play_next_level();
    void open_game_break();
    std::shared_ptr<core::CampaignPlayer> campaign_player() const;
    // The campaign's levels whose progress says complete.
    int completed_levels_count() const;

    void on_back() override;
    void on_any_input() override;
    void on_screen_control_draw(Lumo::Graphics& g) override;
    void on_mouse_move(int x, int y) override;

    int mode() const { return m_mode; }
    BuyInterface& buy_interface() const { return *m_buy; }
    const std::vector<std::shared_ptr<BasicRenderer>>& renderers() const { return m_renderers; }
    lumo::ImageTextPushButton& play_button() const { return *m_play; }
    lumo::ImageTextPushButton& done_button() const { return *m_done; }
    lumo::ImageTextPushButton& menu_button() const { return *m_menu; }
    lumo::ImageTextPushButton& back_button() const { return *m_back; }
    lumo::ImageTextPushButton& toggle_button() const { return *m_toggle; }
    const std::vector<std::unique_ptr<lumo::ImageTextPushButton>>& level_buttons() const {
        return m_level_buttons;
    }
    CampaignManager& runner() const { return *m_runner; }
    const math::Point2<int>& hover_point() const { return m_hover; }

protected:
    void on_shown() override;
    void on_hidden() override;
    void on_activated() override;
    void on_calculate() override;

private:
    void add_plain_renderer_(const Trophy& trophy, const std::shared_ptr<Lumo::Image>& image);
    void create_level_buttons_();
    void draw_room_(Lumo::Graphics& g, const std::optional<Trophy>& hovered);
    void draw_coins_(Lumo::Graphics& g);

    int m_mode;
    std::unique_ptr<lumo::ImageTextPushButton> m_play;
    std::unique_ptr<lumo::ImageTextPushButton> m_done;
    std::unique_ptr<lumo::ImageTextPushButton> m_menu;
    std::unique_ptr<lumo::ImageTextPushButton> m_back;
    std::unique_ptr<lumo::ImageTextPushButton> m_toggle; // the shop's, moved by it
    std::unique_ptr<core::ShadowImagesCache> m_images;   // room pictures, background, preview
    std::unique_ptr<BuyInterface> m_buy;
    math::Point2<int> m_hover{-1, -1}; // the last cursor point; (-1, -1) after an activation
    std::vector<std::shared_ptr<BasicRenderer>> m_renderers; // one per trophy on show
    std::unique_ptr<TutorManager> m_tutor;
    std::unique_ptr<CampaignManager> m_runner;
    bool m_continue;             // the first step continues the saved game
    bool m_cursor_sound = false; // played for the current hover
    std::vector<std::unique_ptr<lumo::ImageTextPushButton>> m_level_buttons; // developers'
};

} // namespace zorva::game::gui
