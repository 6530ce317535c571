// The test programs' main: GoogleTest's own, plus the option the suite's batched runs use.
// With --lumo_results=<folder>, each test's outcome goes into that folder the moment the test
// ends, one file per test named after it: "<name>.ok", "<name>.skipped" or "<name>.failed" with
// the failure messages. A test that never ends (a crash, a sanitizer's abort) leaves no file, and
// CTest's check for it runs it again on its own (tests/run_batch.sh, tests/check_result.sh).
//
// Every test program runs at the lowest priority, the one the game gives its loader threads. A
// loader thread a test waits for then shares the processors equally with the other test programs
// running beside it; at the normal priority they would take nearly all of it, and on a machine
// as busy as CI's a level's preparation would outlast any deadline.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A test's full name as a file name: parameterised names hold "/".
std::string file_name_(const testing::TestInfo& test) {
    std::string name = std::string(test.test_suite_name()) + "." + test.name();
    for (char& c : name)
        if (c == '/')
            c = '@';
    return name;
}

class ResultFiles : public testing::EmptyTestEventListener {
public:
    explicit ResultFiles(std::string folder) : m_folder(std::move(folder)) {}

private:
    void OnTestEnd(const testing::TestInfo& test) override {
        const testing::TestResult& result = *test.result();
        const char* outcome = result.Failed() ? ".failed" : result.Skipped() ? ".skipped" : ".ok";
        const std::string base = m_folder + "/" + file_name_(test);
        {
            std::ofstream out(base + ".part", std::ios::binary | std::ios::trunc);
            for (int i = 0; i < result.total_part_count(); ++i) {
                const testing::TestPartResult& part = result.GetTestPartResult(i);
                if (part.file_name())
                    out << part.file_name() << ":" << part.line_number() << ": ";
                out << (part.skipped()  ? "Skipped"
                        : part.failed() ? "Failure"
                                        : "Note")
                    << "\n"
                    << part.message() << "\n";
            }
        }
        // Whole or not at all: the check may look at any moment.
        std::rename((base + ".part").c_str(), (base + outcome).c_str());
    }

    std::string m_folder;
};

} // namespace

int main(int argc, char** argv) {
    // Before any thread starts: each one takes its priority from the thread that starts it.
    setpriority(PRIO_PROCESS, 0, 19);
    const char* const option = "--lumo_results=";
    bool death_test_child = false;
    std::string folder;
    // Before GoogleTest takes its own flags out of the list.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], option, std::strlen(option)) == 0)
            folder = argv[i] + std::strlen(option);
        if (std::strstr(argv[i], "internal_run_death_test"))
            death_test_child = true;
    }
    testing::InitGoogleTest(&argc, argv);
    // A death test's child runs one statement of its parent's test: the parent reports.
    if (!folder.empty() && !death_test_child)
        testing::UnitTest::GetInstance()->listeners().Append(new ResultFiles(folder));
    return RUN_ALL_TESTS();
}
