/*
 * Keeps the list of live sessions and forwards the session's operations to its private data. A
 * session enters the list when constructed and leaves it when destroyed, so the current one is the
 * newest still alive. The private data starts empty: the concrete session has to hand it over
 * through set_impl_ before a forwarded call is made.
 */
#include "Core/session/Session.h"

#include "Core/session/Session_Impl_.h"
#include "lumo/config/ConfigStore.h"

#include <algorithm>

namespace zorva::game::core {

namespace {

// Live sessions in the order they were made; they may end in any order.
std::vector<Session*>& live_sessions() {
    // Made on first use, so a session constructed during static initialisation still finds the
    // list ready.
    static std::vector<Session*> sessions;
    return sessions;
}

} // namespace

Session::Session() {
    live_sessions().push_back(this);
}

Session::~Session() {
    // Listeners of the sender's last broadcast still find this session current.
    m_impl.reset();
    // Erased by value, not from the end: of A, B and C, ending B leaves C current, and ending C
    // then makes A current.
    std::erase(live_sessions(), this);
}

void Session::set_impl_(std::unique_ptr<Session_Impl_> impl) {
    m_impl = std::move(impl);
}

Session* Session::current() {
    return live_sessions().empty() ? nullptr : live_sessions().back();
}

ProfilesList& Session::profiles() {
    return m_impl->profiles();
}

std::shared_ptr<Profile> Session::player() const {
    return m_impl->player();
}

bool Session::has_player() const {
    return m_impl->player() != nullptr;
}

void Session::set_player(std::shared_ptr<Profile> profile) {
    m_impl->set_player(std::move(profile));
    // Runs on each call, even when the same profile is set again and the step before returns
    // early.
    m_impl->load_foul_params();
}

void Session::reset_player() {
    m_impl->reset_player();
}

std::string Session::last_logged_player_name() const {
    // Comes from the configuration and not from the current player, so it can be asked before a
    // player is set.
    return lumo::user_config().get<std::string>("profiles/@last_logged", std::string());
}

CampaignBase* Session::campaign() {
    return m_impl->campaign();
}

ObjsDataReader& Session::objs_data_reader() {
    return m_impl->objs_data_reader();
}

logic::GamePacketSender& Session::packet_sender() {
    return m_impl->packet_sender();
}

ResultsManager& Session::results_manager() {
    return m_impl->results_manager();
}

const FoulParams& Session::foul_cursor_hide_params() const {
    return m_impl->foul_params();
}

int Session::add_result(const ResultEntry& entry) {
    return m_impl->add_result(entry);
}

std::vector<ResultEntry> Session::best_results(std::size_t count) const {
    return m_impl->best_results(count);
}

bool Session::clear_results() {
    return m_impl->clear_results();
}

void Session::add_default_results() {
    m_impl->add_default_results();
}

std::string Session::autosave_folder() {
    // Depends on no player, so it needs no session.
    return Session_Impl_::autosave_dir();
}

std::string Session::player_saves_folder() const {
    return m_impl->player_saves_folder();
}

std::string Session::saved_game_path(const BasicStrDup& level_id) const {
    return m_impl->saved_game_path(level_id);
}

bool Session::saved_game_exists(const BasicStrDup& level_id) const {
    return m_impl->saved_game_exists(level_id);
}

void Session::delete_saved_game(const BasicStrDup& level_id) {
    m_impl->delete_saved_game(level_id);
}

std::string Session::restart_save_path(const BasicStrDup& level_id) const {
    return m_impl->restart_save_path(level_id);
}

void Session::delete_player_saves() {
    m_impl->delete_player_saves();
}

void Session::write_stats(io::OStream& stream) const {
    m_impl->write_stats(stream);
}

void Session::read_stats(io::IStream& stream) {
    // Refills the live map behind stats_map(), so references to its records must not be kept
    // across this call.
    m_impl->read_stats(stream);
}

StatsRecord& Session::current_stats() {
    return m_impl->current_stats();
}

StatsMap& Session::stats_map() {
    return m_impl->stats_map();
}

} // namespace zorva::game::core
