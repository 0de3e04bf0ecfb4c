// The log keeps its lines within its cap: the line that would pass it moves the file aside as the
// one older copy, and a log that cannot be written drops its lines and nothing else.
#include "files/LogFile.h"

#include <gtest/gtest.h>

#include "tests/config/MemoryFiles.h"

namespace {

const std::u16string kLog = u"C:\\yx\\yingxia.log";
const std::u16string kOlder = u"C:\\yx\\yingxia.1.log";

TEST(LogFile, LinesGoOnTheEndUntilTheCapThenTheFileMovesAsideOnce) {
    struct Case {
        const char* name;
        std::string before;  // the log as an earlier run left it
        std::vector<std::string> lines;
        std::string log;
        std::string older;  // "" when there is none
    };
    const Case cases[] = {
        {"FirstLines", "", {"a", "bb"}, "a\r\nbb\r\n", ""},
        {"AfterAnEarlierRun", "old\r\n", {"new"}, "old\r\nnew\r\n", ""},
        {"ExactlyAtTheCap", "", {"12345678", "1234567890"}, "12345678\r\n1234567890\r\n", ""},  // 10 + 12 = 22
        {"OnePastTheCap", "", {"12345678", "12345678901"}, "12345678901\r\n", "12345678\r\n"},
        {"AnEarlierRunsFullLogMovesFirst", "0123456789012345678\r\n", {"x1234"}, "x1234\r\n",
         "0123456789012345678\r\n"},
        {"AnOlderCopyIsReplaced", "", {"123456789", "223456789", "323456789", "423456789", "523456789"},
         "523456789\r\n", "323456789\r\n423456789\r\n"},
        {"ALineLongerThanTheCapStillGoes", "", {"0123456789012345678901234"}, "0123456789012345678901234\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFiles files;
        if (!c.before.empty()) files.files[kLog] = c.before;
        LogFile log(files, kLog, kOlder, 22);
        for (const std::string& line : c.lines) log.Append(line);
        EXPECT_EQ(files.files[kLog], c.log);
        EXPECT_EQ(files.files.count(kOlder) ? files.files[kOlder] : "", c.older);
    }
}

TEST(LogFile, AFolderThatCannotBeWrittenGetsNoLogAndNothingElse) {
    MemoryFiles files;
    files.unwritable = {kLog};
    LogFile log(files, kLog, kOlder, 22);
    log.Append("a");
    log.Append("b");
    EXPECT_EQ(files.files.count(kLog), 0u);
    files.unwritable.clear();
    log.Append("c");
    EXPECT_EQ(files.files[kLog], "c\r\n") << "what was dropped does not count against the cap";
}

// An older copy that cannot be replaced keeps a full log from growing past its cap.
TEST(LogFile, AFullLogThatCannotMoveAsideTakesNoMoreLines) {
    MemoryFiles files;
    files.files[kLog] = "0123456789012345678\r\n";
    files.unwritable = {kOlder};
    LogFile log(files, kLog, kOlder, 22);
    log.Append("next");
    EXPECT_EQ(files.files[kLog], "0123456789012345678\r\n");
}

}  // namespace
