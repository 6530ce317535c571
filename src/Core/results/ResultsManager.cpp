/*
 * Keeps the best-results tables and the per-level results in two maps and mirrors both to one
 * file. The constructor loads that file; afterwards add_entry(), add_level_result() and clear()
 * change the maps first and then have save() write them out whole through write_(). read_()
 * rebuilds the maps in the order write_() stores them, tables before level records, so the two
 * must change together. The queries work on the maps alone and do not touch the file.
 */
#include "Core/results/ResultsManager.h"

#include "Core/session/SavesService.h"
#include "zorva/io/files/FStream.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/io/paths/paths.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace zorva::game::core {

namespace {

constexpr std::int32_t k_results_version = 0;
constexpr std::uint32_t k_read_mode = 1;

} // namespace

ResultsManager::ResultsManager(std::string path, std::uint32_t max_entries)
    : m_path(std::move(path)), m_max_entries(max_entries) {
    create_directories(m_path);
    load();
}

ResultsManager::~ResultsManager() = default;

bool ResultsManager::load() {
    if (!file_exists(m_path.c_str()))
        return false;
    bool damaged = false;
    {
        // This block ends the stream's life before keep_damaged() has to deal with the same path.
        io::IFStream in;
        if (!in.open(m_path.c_str(), k_read_mode, 0) || !in.good())
            return false;
        try {
            // Lets a stream failure surface as an exception, so a file that breaks off midway
            // reaches the catch below instead of passing for a shorter one.
            in.exceptions(io::Stream::k_default_exceptions);
            read_(in);
        } catch (const std::exception&) {
            damaged = true;
        }
    }
    if (!damaged)
        return true;
    // Setting the file aside must come before clear(), because clear() saves: the other way round,
    // the empty tables would be written first.
    saves_service().keep_damaged(m_path, "The results file");
    clear();
    return false;
}

void ResultsManager::read_(io::IStream& stream) {
    std::int32_t version = 0;
    stream >> version;

    m_tables.clear();
    std::int32_t tables = 0;
    io::read_vector_count(stream, tables);
    for (std::int32_t i = 0; i < tables && stream.good(); ++i) {
        std::string name;
        stream.read_string(name);
        Table table;
        std::int32_t rows = 0;
        io::read_vector_count(stream, rows);
        for (std::int32_t row = 0; row < rows && stream.good(); ++row) {
            ResultEntry entry;
            entry.read(stream);
            if (!stream.good())
                break;
            ZORVA_EXPECT(entry.result());
            // RanksHigher dereferences the results, so a row without one cannot enter the table;
            // it is skipped and the rows after it are still read.
            if (entry.result())
                table.insert(std::move(entry));
        }
        // The row limit is not applied here: a table stored with 20 rows under a limit of 10 keeps
        // all 20 until the next add_entry() to it.
        m_tables[name] = std::move(table);
    }

    m_records.clear();
    std::int32_t levels = 0;
    io::read_vector_count(stream, levels);
    for (std::int32_t i = 0; i < levels && stream.good(); ++i) {
        BasicStrDup level_id;
        io::read_str_dup(stream, level_id);
        LevelRecords records;
        std::int32_t count = 0;
        io::read_vector_count(stream, count);
        for (std::int32_t n = 0; n < count && stream.good(); ++n) {
            std::shared_ptr<LevelResultBase> result;
            stream >> result;
            if (!stream.good())
                break;
            ZORVA_EXPECT(result);
            if (result)
                records.push_back(std::move(result));
        }
        m_records[level_id] = std::move(records);
    }
}

void ResultsManager::write_(io::OStream& stream) const {
    stream << k_results_version << static_cast<std::int32_t>(m_tables.size());
    for (const auto& [name, table] : m_tables) {
        stream.write_string(name);
        stream << static_cast<std::int32_t>(table.size());
        for (const ResultEntry& entry : table)
            entry.write(stream);
    }
    stream << static_cast<std::int32_t>(m_records.size());
    for (const auto& [level_id, records] : m_records) {
        io::write_str_dup(stream, level_id);
        stream << static_cast<std::int32_t>(records.size());
        for (const std::shared_ptr<LevelResultBase>& result : records)
            stream << result;
    }
}

bool ResultsManager::save() {
    return saves_service().write(m_path, [this](io::OStream& out) { write_(out); });
}

bool ResultsManager::clear() {
    m_tables.clear();
    m_records.clear();
    return save();
}

int ResultsManager::add_entry(const std::string& table_name, const ResultEntry& entry) {
    ZORVA_EXPECT(entry.result());
    if (!entry.result())
        return 0;
    Table& table = m_tables[table_name];
    table.insert(entry);
    // The table is ordered best first, so the cut takes the lowest rows: with a limit of 3 and
    // scores 90, 70, 50, adding 70 gives 90, 70, 70, 50 and drops the 50.
    if (table.size() > m_max_entries)
        table.erase(std::next(table.begin(), m_max_entries), table.end());
    // A failed save keeps the row in memory; the next change tries again.
    static_cast<void>(save());
    const RanksHigher ranks_higher;
    int place = 1;
    for (const ResultEntry& row : table) {
        // Neither row ranking higher means a tie, and the older row is met first: the 70 added
        // above gets place 2 although it sits third. Adding 40 instead would see it cut at once,
        // match nothing and answer 0.
        if (!ranks_higher(row, entry) && !ranks_higher(entry, row))
            return place;
        ++place;
    }
    return 0;
}

std::vector<ResultEntry> ResultsManager::table_entries(const std::string& table_name,
                                                       std::size_t n) const {
    std::vector<ResultEntry> entries;
    // Looks the name up with find() because operator[] would add an empty table for an unknown
    // one.
    auto found = m_tables.find(table_name);
    if (found == m_tables.end())
        return entries;
    for (const ResultEntry& row : found->second) {
        if (entries.size() >= n)
            break;
        entries.push_back(row);
    }
    return entries;
}

bool ResultsManager::add_level_result(const std::shared_ptr<LevelResultBase>& result) {
    ZORVA_EXPECT(result);
    if (!result)
        return false;
    m_records[result->level_id()].push_back(result);
    return save();
}

std::vector<std::shared_ptr<ScoreLevelResult>>
ResultsManager::level_records(const BasicStrDup& level_id, std::uint32_t limit) const {
    std::vector<std::shared_ptr<ScoreLevelResult>> scores;
    auto found = m_records.find(level_id);
    if (found == m_records.end())
        return scores;
    // The cast leaves out results of other classes, which have no score to sort by.
    for (const std::shared_ptr<LevelResultBase>& result : found->second)
        if (auto score = std::dynamic_pointer_cast<ScoreLevelResult>(result))
            scores.push_back(std::move(score));
    // The sort must be stable so that equal scores keep their order of addition, which also fixes
    // the positions level_place() reports.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const auto& a, const auto& b) { return a->score() > b->score(); });
    if (limit != k_no_limit && scores.size() > limit)
        scores.resize(limit);
    return scores;
}

int ResultsManager::level_place(const std::shared_ptr<ScoreLevelResult>& result) const {
    if (!result)
        return -1;
    const auto scores = level_records(result->level_id(), k_no_limit);
    // Compares pointers, not scores: with 500, 300, 300 the later 300 is found at 2, counted from
    // 0, where add_entry() counts from 1.
    auto found = std::find(scores.begin(), scores.end(), result);
    return found == scores.end() ? -1 : static_cast<int>(found - scores.begin());
}

} // namespace zorva::game::core
