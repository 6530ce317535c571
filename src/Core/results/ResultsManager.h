// Every result of the installation, in one file shared by all profiles: named best-results
// tables, each best first and cut to a length when a row is added, and per level the results
// achieved in it, in order of addition. The session owns one; the level screen and the
// best-results screens read it. The maps in memory are the truth: every change saves the whole
// file at once.
#pragma once

#include "Core/results/PlayResults.h"
#include "Core/results/ResultEntry.h"
#include "lib/converters/StrDupLess.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zorva::game::core {

class ResultsManager {
public:
    // The table order: a higher result first; a row that ranks equal goes after the older ones.
    struct RanksHigher {
        bool operator()(const ResultEntry& a, const ResultEntry& b) const {
            return b.result()->less(*a.result());
        }
    };
    using Table = std::multiset<ResultEntry, RanksHigher>;
    using Tables = std::map<std::string, Table>;
    using LevelRecords = std::vector<std::shared_ptr<LevelResultBase>>;
    using Records = std::map<BasicStrDup, LevelRecords, lib::StrDupLess>;

    static constexpr std::uint32_t k_no_limit = 0xFFFFFFFFu;

    // Creates the folders of the path and loads the file.
    ResultsManager(std::string path, std::uint32_t max_entries);
    virtual ~ResultsManager();
    ResultsManager(const ResultsManager&) = delete;
    ResultsManager& operator=(const ResultsManager&) = delete;

    // False when no file was read. A file that is there but cannot be read to its end is set
    // aside beside the path (the saves service's keep_damaged) and replaced by an empty one;
    // when it cannot be set aside, nothing is saved over it.
    bool load();
    // False when the file could not be replaced; it then stays as it was.
    [[nodiscard]] bool save();
    // Empties both maps, then saves.
    bool clear();

    // Adds the row, cuts the table and saves. Answers the place of the first row that ranks
    // equal with it, from 1, or 0 when no such row is left in the table.
    int add_entry(const std::string& table_name, const ResultEntry& entry);
    // The first n rows of the table, best first.
    std::vector<ResultEntry> table_entries(const std::string& table_name, std::size_t n) const;

    // Appends the result to its level's records and saves.
    bool add_level_result(const std::shared_ptr<LevelResultBase>& result);
    // The level's score results, highest first, those of one score in order of addition; at
    // most limit of them.
    std::vector<std::shared_ptr<ScoreLevelResult>> level_records(const BasicStrDup& level_id,
                                                                 std::uint32_t limit) const;
    // The position of that very result among its level's records; -1 when it is not there.
    int level_place(const std::shared_ptr<ScoreLevelResult>& result) const;

    const std::string& path() const { return m_path; }
    const Tables& tables() const { return m_tables; }
    const Records& records() const { return m_records; }

private:
    void read_(io::IStream& stream);
    void write_(io::OStream& stream) const;

    std::string m_path;
    std::uint32_t m_max_entries; // the rows a table keeps after an addition
    Tables m_tables;
    Records m_records;
};

} // namespace zorva::game::core
