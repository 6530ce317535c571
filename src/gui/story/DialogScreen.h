// The screen of a dialog of the story: the sub-quest's dialog one entry at a time, with the
// talker's picture or animation, name, text, background and voice, changing entries with a fade.
// The player pages with next and prev, clicks to go on, skips or closes with ok; a voice that
// ends moves on by itself after a pause. Built from prepared DialogScreenData when the data is
// taken from a request list; it pops itself and tells its creator whether it was skipped.
#pragma once

#include "gui/screens/BasicScreen.h"
#include "lib/images/ImagesCache.h"
#include "lumo/quests/QuestsEvents.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace Lumo {
class Image;
}
namespace zorva::lumo {
class ImagePushButton;
class ImageSpot;
class ImageTextPushButton;
class TextSpotProp;
} // namespace zorva::lumo
namespace zorva::lumo::a3d {
class AnimationRender;
}
namespace zorva::lumo::quests {
class QuestDialog;
class SubQuest;
} // namespace zorva::lumo::quests

namespace zorva::game::gui {

class DialogScreenData;
class ScreenDataBasic;

class DialogScreen : public BasicScreen {
public:
    class DialogPage;

    // The data's dialog must have been found.
    explicit DialogScreen(DialogScreenData& data);
    ~DialogScreen() override;

    // "menu/quest_dialog".
    static std::string screen_skin_name();

    // Called once the screen has popped itself; with whether the dialog was cut short.
    void set_on_finished(std::function<void(bool skipped)> on_finished) {
        m_on_finished = std::move(on_finished);
    }
    // Kept for the caller; the screen itself never calls it.
    void set_string_callback(std::function<void(const std::string&)> callback) {
        m_string_callback = std::move(callback);
    }
    const std::function<void(const std::string&)>& string_callback() const {
        return m_string_callback;
    }

    void on_deactivated() override;
    // A press that no control took: ends the borders animation, else next, else ok.
    void on_any_input() override;
    void on_screen_control_draw(Lumo::Graphics& g) override;

    // The ok button: skipped when pressed within half a second of the entry's start.
    void on_ok();
    // The skip button: skipped, unless on the last entry after half a second.
    void on_skip();

    lib::ImagesCache& images_cache() { return m_images_cache; }
    const std::string& current_text_path() const { return m_current_text_path; }
    const std::string& text_path_prefix() const { return m_text_path_prefix; }
    lumo::quests::SubQuest& sub_quest() const { return *m_sub_quest; }
    DialogPage& page() const { return *m_page; }

protected:
    void on_calculate() override;

private:
    friend class DialogPage;

    // Pops the screen and calls the callback, once: the first way out wins.
    void close_(bool skipped);

    lib::ImagesCache m_images_cache; // the data's preloaded pictures and animations
    std::string m_current_text_path; // of the entry shown
    std::string m_text_path_prefix;  // "menu/dialogs/quests/<quest>/sub_quests/<name>/dialog"
    std::shared_ptr<lumo::quests::SubQuest> m_sub_quest; // the description's
    lumo::quests::QuestDialog* m_dialog;                 // the sub-quest's
    std::function<void(const std::string&)> m_string_callback;
    std::function<void(bool)> m_on_finished;
    Lumo::Image* m_own_background = nullptr; // the screen control's at construction
    std::shared_ptr<DialogPage> m_page;
    bool m_closed = false; // a way out was taken
};

class DialogScreen::DialogPage : public lumo::quests::QuestDialogEvents {
public:
    DialogPage(DialogScreen& screen, lumo::quests::QuestDialog& dialog, bool borders_closed);
    // Gives a held voice back: a screen may go without a deactivation.
    ~DialogPage() override;
    DialogPage(const DialogPage&) = delete;
    DialogPage& operator=(const DialogPage&) = delete;

    void fill_phrase(lumo::quests::QuestDialogPhrase& phrase,
                     const std::string& text_path) override;
    void on_question(lumo::quests::QuestDialogQuestion& question) override;

    void start_voice();
    void stop_voice();
    // The voice, and the talker idle.
    void stop();
    // Starts the change to the entry; it loads once the fade-out is over.
    void go_to(int index);
    void load_entry();
    void update_buttons();
    void update(float dt);
    void draw(Lumo::Graphics& g);
    // Closes with "skipped" within half a second of the entry's start, else the next entry.
    void on_next();
    void on_prev();
    // The press of the screen.
    void on_click();

    enum ChangeState { k_steady = 0, k_changing = 1 };
    enum Talking { k_idle = 0, k_talking = 1 };

    float page_start() const { return m_page_start; }
    int index() const { return m_index; }
    int change_state() const { return m_change_state; }
    float talker_alpha() const { return m_talker_alpha; }
    float text_alpha() const { return m_text_alpha; }
    bool talker_changes() const { return m_talker_changes; }
    const std::string& talker_name() const { return m_talker_name; }
    int talking() const { return m_talking; }
    bool shown() const { return m_shown; }
    float auto_change_countdown() const { return m_auto_change_countdown; }
    const std::shared_ptr<Lumo::Image>& background_image() const { return m_background_image; }
    const std::shared_ptr<lumo::a3d::AnimationRender>& idle_animation() const {
        return m_idle_animation;
    }
    const std::shared_ptr<lumo::a3d::AnimationRender>& talk_animation() const {
        return m_talk_animation;
    }
    const std::shared_ptr<lumo::a3d::AnimationRender>& borders_animation() const {
        return m_borders_animation;
    }
    lumo::ImageSpot& talker_picture() const { return *m_talker_picture; }
    lumo::TextSpotProp& talker_name_spot() const { return *m_talker_name_spot; }
    lumo::TextSpotProp& text_spot() const { return *m_text_spot; }
    lumo::ImagePushButton& next_button() const { return *m_next; }
    lumo::ImagePushButton& prev_button() const { return *m_prev; }
    lumo::ImageTextPushButton& skip_button() const { return *m_skip; }
    lumo::ImageTextPushButton& ok_button() const { return *m_ok; }
    int voice_id() const { return m_voice_id; }
    int voice_instance_id() const { return m_voice_instance_id; }

    // Shared by every page; only the debug line shows it.
    static bool borders_closed() { return s_borders_closed; }

private:
    friend class DialogScreen; // sets the first entry's start

    int size_() const;
    // The text spot's font, colour, text and path; the path only when the language has a text
    // there, so that the description's own text stays otherwise.
    void set_text_(const std::wstring& text);
    void place_talker_picture_();

    DialogScreen* m_screen;
    lumo::quests::QuestDialog* m_dialog;
    float m_page_start = std::numeric_limits<float>::infinity();
    std::unique_ptr<lumo::ImagePushButton> m_next;
    std::unique_ptr<lumo::ImagePushButton> m_prev;
    std::unique_ptr<lumo::ImageTextPushButton> m_skip;
    std::unique_ptr<lumo::ImageTextPushButton> m_ok;
    int m_index = 0;
    int m_change_state = k_steady;
    float m_talker_alpha = 255.0f;
    float m_text_alpha = 255.0f;
    float m_page_changing_time;
    bool m_talker_changes = false;
    std::shared_ptr<Lumo::Image> m_background_image;
    std::string m_talker_name; // of the last phrase
    int m_talking = k_idle;
    std::unique_ptr<lumo::ImageSpot> m_talker_picture;
    std::shared_ptr<lumo::a3d::AnimationRender> m_idle_animation;
    std::shared_ptr<lumo::a3d::AnimationRender> m_talk_animation;
    std::unique_ptr<lumo::TextSpotProp> m_talker_name_spot;
    std::unique_ptr<lumo::TextSpotProp> m_text_spot;
    bool m_shown = false;
    std::shared_ptr<lumo::a3d::AnimationRender> m_borders_animation;
    int m_voice_id;
    int m_voice_instance_id;
    float m_auto_change_delay;
    float m_auto_change_countdown = std::numeric_limits<float>::infinity();

    static bool s_borders_closed;
};

// The dialog screen of prepared dialog data; null for other data, a dialog that was not found
// or data without a screen system.
std::unique_ptr<DialogScreen> create_dialog_screen(ScreenDataBasic& data);

// Into the cache: the borders animation, the talker picture of every phrase, and entry 0's
// animations, picture and background. Safe on a loading thread: nothing but the cache is made.
void preload_dialog_resources(lib::ImagesCache& cache, const lumo::quests::QuestDialog& dialog);

// "menu/dialogs/quests/" + quest + "/sub_quests/" + sub-quest + "/dialog": where the language
// skin keeps the texts of the sub-quest's dialog.
std::string dialog_text_path(const lumo::quests::SubQuest& sub_quest);
// "data/Gui/talkers/" + talker + ".a3d".
std::string talker_animation_path(const std::string& talker);
// "data/Gui/talkers/" + talker + "_talk.a3d".
std::string talker_talk_animation_path(const std::string& talker);
// "data/Gui/talkers/" + talker; the loader finds the file type.
std::string talker_image_path(const std::string& talker);
// The opening animation of the dialog's borders.
std::string dialog_borders_animation_path();

} // namespace zorva::game::gui
