/*
 * Checks ConfigStore against files held in memory. Load parses section headers and key=value lines
 * into an ordered entry list and a list of section names. ReadValue and WriteValue query and edit
 * that list, and Save writes it back as CR LF text, either to the loaded path or to another one.
 * Each test fills a MemoryFiles with files, folders or unwritable paths, hands it to a store, and
 * then inspects the store's accessors along with the bytes, write count and copy count left in
 * storage. A loaded file that is not plain text must be copied to a free .bak name before the
 * first save over it.
 */
#include "config/ConfigStore.h"
#include "tests/config/MemoryFiles.h"
#include "tests/config/PrintConfigEntry.h"
#include "text/ProgramText.h"
#include <gtest/gtest.h>

namespace {

using Entries = std::vector<ConfigEntry>;
using Names = std::vector<std::string>;

// Every test loads and saves this path, and the copy names checked below are built from it.
const std::u16string kPath = u"C:\\yx\\System.ini";
// Its 0xFF byte is not read as text, so loading this file makes the store owe a copy before it
// replaces the file; its one key still loads, with that byte as the value.
const std::string kNotText = "[A]\r\nk=\xFF\r\n;comment";
// The first name tried for the copy of a damaged file; later names put a number before .bak.
const std::u16string kBackupPath = kPath + u".bak";

// ---- Load ----

TEST(ConfigStoreLoad, ReadsFileAndRemembersPath) {
    MemoryFiles storage;
    // Trace: the blank line and the ;note line are dropped, and only the first '=' splits, so
    // y=2=3 gives key y with value 2=3.
    storage.files[kPath] = "[A]\r\nx=1\r\n\r\n;note\r\n[B]\r\ny=2=3";
    ConfigStore store(storage);

    EXPECT_TRUE(store.Load(kPath));
    EXPECT_EQ(store.entries(), (Entries{{"A", "x", "1"}, {"B", "y", "2=3"}}));
    EXPECT_EQ(store.sectionNames(), (Names{"A", "B"}));
    EXPECT_EQ(store.filePath(), kPath);
}

TEST(ConfigStoreLoad, ContentEndsAtFirstZeroByte) {
    MemoryFiles storage;
    // The explicit length keeps the zero byte and the bytes after it in the string; the store must
    // stop at that byte, so b=2 and anything after it are never seen.
    storage.files[kPath] = std::string("[A]\r\na=1\0\r\nb=2\r\n[B]", 18);
    ConfigStore store(storage);

    EXPECT_TRUE(store.Load(kPath));
    EXPECT_EQ(store.entries(), (Entries{{"A", "a", "1"}}));
    EXPECT_EQ(store.sectionNames(), (Names{"A"}));
}

TEST(ConfigStoreLoad, FileOfIgnoredLinesIsStillRead) {
    MemoryFiles storage;
    // There is no header and no '=', so there are no entries, yet unlike an empty file the load
    // still reports success.
    storage.files[kPath] = "plain text\r\n\r\n";
    ConfigStore store(storage);

    EXPECT_TRUE(store.Load(kPath));
    EXPECT_TRUE(store.entries().empty());
}

// One way for Load to find nothing: prepare sets up storage before the store is made, and name
// becomes the test's suffix.
struct NothingToLoadCase {
    const char* name;
    void (*prepare)(MemoryFiles&);
};

class ConfigStoreLoadNothing : public testing::TestWithParam<NothingToLoadCase> {};

// Each load replaces the whole content, so a failed one leaves an empty store behind.
TEST_P(ConfigStoreLoadNothing, EmptiesStoreAndKeepsPath) {
    MemoryFiles storage;
    storage.files[u"old.ini"] = "[Old]\r\nk=v";
    GetParam().prepare(storage);
    ConfigStore store(storage);
    // old.ini is loaded first so the test can show that the failed load clears its entries and
    // names instead of keeping them.
    ASSERT_TRUE(store.Load(u"old.ini"));

    EXPECT_FALSE(store.Load(kPath));
    EXPECT_TRUE(store.entries().empty());
    EXPECT_TRUE(store.sectionNames().empty());
    // The path is kept even though the load failed, and that is what lets a later Save create the
    // file.
    EXPECT_EQ(store.filePath(), kPath);
}

// A leading zero byte ends the content at once, by the same rule as ContentEndsAtFirstZeroByte, so
// it counts as an empty file.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigStoreLoadNothing, testing::Values(
    NothingToLoadCase{"MissingFile", [](MemoryFiles&) {}},
    NothingToLoadCase{"FolderAtPath", [](MemoryFiles& s) { s.folders.insert(kPath); }},
    NothingToLoadCase{"EmptyFile", [](MemoryFiles& s) { s.files[kPath] = ""; }},
    NothingToLoadCase{"LeadingZeroByte", [](MemoryFiles& s) { s.files[kPath] = std::string("\0[A]\r\nk=v", 9); }}),
    [](const testing::TestParamInfo<NothingToLoadCase>& info) { return std::string(info.param.name); });

TEST(ConfigStoreLoad, MissingFileIsCreatedByLaterSave) {
    MemoryFiles storage;
    ConfigStore store(storage);
    EXPECT_FALSE(store.Load(kPath));

    // The section is missing, so the write appends it; Save then writes to the path kept from the
    // failed Load.
    store.WriteValue("A", "k", "v");
    store.Save();
    EXPECT_EQ(storage.files[kPath], "[A]\r\nk=v");
}

// ---- Save ----

TEST(ConfigStoreSave, DropsIgnoredLinesAndEmptySections) {
    MemoryFiles storage;
    // Trace: [Empty] has no entries and is dropped, the blank, comment and no-equals lines vanish,
    // and =v survives as an entry with an empty key; the trailing CR LF is not written back.
    storage.files[kPath] = "[Empty]\r\n[A]\r\nx=1\r\n\r\n;note\r\nno equals\r\n[B]\r\ny=2=3\r\n=v\r\n";
    ConfigStore store(storage);
    store.Load(kPath);

    EXPECT_TRUE(store.Save());
    EXPECT_EQ(storage.files[kPath], "[A]\r\nx=1\r\n[B]\r\ny=2=3\r\n=v");
}

TEST(ConfigStoreSave, ToAnotherPathKeepsFilePath) {
    MemoryFiles storage;
    // Section A appears in two runs; the copy keeps both runs in file order instead of merging
    // them.
    storage.files[kPath] = "[A]\r\na=1\r\n[B]\r\nb=1\r\n[A]\r\ne=1";
    ConfigStore store(storage);
    store.Load(kPath);

    // copy.ini is written, but filePath still names the loaded file, so a later Save() goes back
    // to kPath.
    store.Save(u"copy.ini");
    EXPECT_EQ(storage.files[u"copy.ini"], "[A]\r\na=1\r\n[B]\r\nb=1\r\n[A]\r\ne=1");
    EXPECT_EQ(store.filePath(), kPath);
}

TEST(ConfigStoreSave, WithoutEntriesWritesNothingAndShowsNothing) {
    MemoryFiles storage;
    // Headers alone give no entries.
    storage.files[kPath] = "[A]\r\n[B]";
    ConfigStore store(storage);
    store.Load(kPath);

    // With no entries there is nothing to write, so both saves succeed without one storage write;
    // in the failure cases below, an empty path fails because there are entries to write.
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(store.Save(u""));
    EXPECT_EQ(storage.files[kPath], "[A]\r\n[B]");
    EXPECT_EQ(storage.writes, 0);
}

// Entries with an empty section name are written under "[]", which reads back as that name.
TEST(ConfigStoreSave, EmptySectionNameSurvivesRoundTrip) {
    MemoryFiles storage;
    // k=1 comes before any header, and n=3 follows the unclosed [x line; both are read with an
    // empty section name, and n=3 is not counted as part of A.
    storage.files[kPath] = "k=1\r\n[A]\r\nm=2\r\n[x\r\nn=3";
    ConfigStore store(storage);
    store.Load(kPath);
    const Entries loaded = store.entries();
    ASSERT_EQ(loaded, (Entries{{"", "k", "1"}, {"A", "m", "2"}, {"", "n", "3"}}));

    store.Save();
    // The empty name is written as a bare [] header, once per run.
    EXPECT_EQ(storage.files[kPath], "[]\r\nk=1\r\n[A]\r\nm=2\r\n[]\r\nn=3");
    EXPECT_TRUE(store.Load(kPath));
    EXPECT_EQ(store.entries(), loaded);
}

struct SaveFailureCase {
    const char* name;
    void (*prepare)(MemoryFiles&);
    // Picks the Save overload and path to use; the FileStatus it returns converts to bool, true on
    // success.
    FileStatus (*save)(ConfigStore&);
};

class ConfigStoreSaveFailure : public testing::TestWithParam<SaveFailureCase> {};

TEST_P(ConfigStoreSaveFailure, FailsAndChangesNothing) {
    MemoryFiles storage;
    storage.files[kPath] = "[A]\r\nk=v\r\n[Empty]";
    ConfigStore store(storage);
    store.Load(kPath);
    GetParam().prepare(storage);
    // Both snapshots are taken after prepare, so a failed save must leave storage and every store
    // accessor exactly as they were.
    const auto filesBefore = storage.files;
    const ConfigStore before = store;

    EXPECT_FALSE(GetParam().save(store));
    EXPECT_EQ(storage.files, filesBefore);
    EXPECT_EQ(store.entries(), before.entries());
    EXPECT_EQ(store.sectionNames(), before.sectionNames());
    EXPECT_EQ(store.filePath(), before.filePath());
}

// LockedLoadedFile makes kPath unwritable only after the load, and FolderAtPath asks the store to
// write over a folder name.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigStoreSaveFailure, testing::Values(
    SaveFailureCase{"EmptyPath", [](MemoryFiles&) {}, [](ConfigStore& s) { return s.Save(u""); }},
    SaveFailureCase{"MissingFolder", [](MemoryFiles& st) { st.unwritable.insert(u"D:\\none\\x.ini"); },
                    [](ConfigStore& s) { return s.Save(u"D:\\none\\x.ini"); }},
    SaveFailureCase{"LockedLoadedFile", [](MemoryFiles& st) { st.unwritable.insert(kPath); },
                    [](ConfigStore& s) { return s.Save(); }},
    SaveFailureCase{"FolderAtPath", [](MemoryFiles& st) { st.folders.insert(u"C:\\yx"); },
                    [](ConfigStore& s) { return s.Save(u"C:\\yx"); }}),
    [](const testing::TestParamInfo<SaveFailureCase>& info) { return std::string(info.param.name); });

// The caller tells the user why: the cause of the failed write or copy comes back as it was.
TEST(ConfigStoreSave, AFailureKeepsTheFilesCause) {
    // Every failed write or copy in storage reports this code and reason, and the test expects
    // both to reach the FileStatus unchanged.
    const FileError full{112, u"磁盘空间不足。"};
    struct Case {
        const char* name;
        const std::string file;
        std::u16string unwritable;
    };
    // The first case fails the write of kPath itself. The second loads the damaged file, so Save
    // must first copy it to kBackupPath, and that copy is the step that fails.
    for (const Case& c : {Case{"write", "[A]\r\nk=v", kPath}, Case{"copy of a damaged file", kNotText, kBackupPath}}) {
        SCOPED_TRACE(c.name);
        MemoryFiles storage;
        storage.files[kPath] = c.file;
        storage.unwritable.insert(c.unwritable);
        storage.failure = full;
        ConfigStore store(storage);
        store.Load(kPath);

        const FileStatus saved = store.Save();
        EXPECT_FALSE(saved);
        EXPECT_EQ(saved.error.code, full.code);
        EXPECT_EQ(saved.error.reason, full.reason);
    }
}

TEST(ConfigStoreSave, NeverLoadedStoreHasNowhereToWrite) {
    MemoryFiles storage;
    ConfigStore store(storage);
    // Nothing was loaded, so filePath is empty: Save has no target and must leave storage empty
    // and the entries in place.
    store.WriteValue("A", "k", "v");

    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(storage.files.empty());
    EXPECT_EQ(store.entries(), (Entries{{"A", "k", "v"}}));
}

// ---- Hand-edited files ----

// A file in another line-end style or encoding keeps every entry and is written back as GBK
// with CR LF line ends, without a BOM.
TEST(ConfigStoreHandEdited, IsRewrittenInTheStoresOwnForm) {
    using namespace std::string_literals;
    // The bytes expected for all five inputs: CR LF between lines and no line end after the last
    // one.
    const std::string kept = "[A]\r\nk=v\r\n[B]\r\nn=2";
    // The first two use LF alone and CR alone; the others begin with a byte-order mark and mix
    // line ends.
    for (const std::string& file : {"[A]\nk=v\n[B]\nn=2\n"s, "[A]\rk=v\r[B]\rn=2"s, "\xEF\xBB\xBF[A]\nk=v\r\n[B]\rn=2"s,
                                    "\xFF\xFE[\0A\0]\0\n\0k\0=\0v\0\n\0[\0B\0]\0\n\0n\0=\0\x32\0"s,
                                    "\xFE\xFF\0[\0A\0]\0\r\0k\0=\0v\0\r\0[\0B\0]\0\r\0n\0=\0\x32"s}) {
        SCOPED_TRACE(testing::PrintToString(file));
        MemoryFiles storage;
        storage.files[kPath] = file;
        ConfigStore store(storage);
        ASSERT_TRUE(store.Load(kPath));
        EXPECT_EQ(store.entries(), (Entries{{"A", "k", "v"}, {"B", "n", "2"}}));

        EXPECT_TRUE(store.Save());
        EXPECT_EQ(storage.files[kPath], kept);
        EXPECT_EQ(storage.copies, 0) << "a file read as plain text needs no copy";
    }
}


TEST(ConfigStoreHandEdited, FileThatIsNotTextIsCopiedBeforeTheFirstSave) {
    MemoryFiles storage;
    storage.files[kPath] = kNotText;
    ConfigStore store(storage);
    ASSERT_TRUE(store.Load(kPath));
    EXPECT_EQ(store.entries(), (Entries{{"A", "k", "\xFF"}})) << "its bytes are read as they stand";

    // A save to another path neither copies kPath nor replaces it, so the copy stays owed until a
    // save over kPath itself.
    EXPECT_TRUE(store.Save(u"elsewhere.ini"));
    EXPECT_EQ(storage.copies, 0) << "a save elsewhere does not replace the file";
    // n is new in A and goes before A's last entry, which is why n=1 comes before k=\xFF in the
    // saved file.
    store.WriteValue("A", "n", "1");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(storage.files[kBackupPath], kNotText);
    EXPECT_EQ(storage.files[kPath], "[A]\r\nn=1\r\nk=\xFF");
    // A second save over kPath makes no new copy: one copy is owed per load.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(storage.copies, 1) << "one copy per load";
}

// The copy names ".bak", ".1.bak", ... up to ".<last>.bak", every one taken.
std::vector<std::u16string> CopiesUpTo(int last) {
    // Example: CopiesUpTo(2) gives kPath.bak, kPath.1.bak and kPath.2.bak.
    std::vector<std::u16string> names{kBackupPath};
    for (int n = 1; n <= last; ++n) names.push_back(kPath + u"." + TextFromAscii(std::to_string(n)) + u".bak");
    return names;
}

// Copies of earlier damaged files stay as they are; this one goes to the first free name.
TEST(ConfigStoreHandEdited, OlderCopiesAreKeptAndThisOneGoesBesideThem) {
    struct Case {
        const char* name;
        std::vector<std::u16string> older;
        std::u16string copy;
    };
    // The copy takes the first free name in the order .bak, .1.bak, .2.bak and so on. A gap at
    // .1.bak is filled even though .2.bak is taken, and with .bak through .9998.bak taken,
    // .9999.bak is still used.
    const Case cases[] = {
        {"no older copy", {}, kBackupPath},
        {"one older copy", {kBackupPath}, kPath + u".1.bak"},
        {"two older copies", {kBackupPath, kPath + u".1.bak"}, kPath + u".2.bak"},
        {"a gap is filled", {kBackupPath, kPath + u".2.bak"}, kPath + u".1.bak"},
        {"only a numbered one", {kPath + u".1.bak"}, kBackupPath},
        {"only the last number free", CopiesUpTo(9998), kPath + u".9999.bak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFiles storage;
        storage.files[kPath] = kNotText;
        for (const std::u16string& older : c.older) storage.files[older] = "older";
        ConfigStore store(storage);
        store.Load(kPath);

        store.Save();
        EXPECT_EQ(storage.files[c.copy], kNotText);
        for (const std::u16string& older : c.older) EXPECT_EQ(storage.files[older], "older");
        EXPECT_EQ(storage.files.size(), c.older.size() + 2) << "the file and one copy more";
        EXPECT_EQ(storage.files[kPath], "[A]\r\nk=\xFF");
    }
}

// A damaged file, saved over, then damaged again: both damaged files are kept.
TEST(ConfigStoreHandEdited, EachDamagedFileKeepsItsCopy) {
    MemoryFiles storage;
    // A second damaged content, different from kNotText, so the test can tell which copy holds
    // which file.
    const std::string secondDamage = "[A]\r\nk=\xFE\xFF";
    storage.files[kPath] = kNotText;
    ConfigStore store(storage);
    store.Load(kPath);
    EXPECT_TRUE(store.Save());
    storage.files[kPath] = secondDamage;
    // Reloading damaged content owes a new copy; .bak already holds the first one, so this copy
    // goes to .1.bak.
    store.Load(kPath);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(storage.files[kBackupPath], kNotText);
    EXPECT_EQ(storage.files[kPath + u".1.bak"], secondDamage);
}

TEST(ConfigStoreHandEdited, WithEveryCopyNameTakenTheFileIsNotReplaced) {
    MemoryFiles storage;
    storage.files[kPath] = kNotText;
    // Every name from .bak to .9999.bak is taken, so no copy can be made and Save must fail before
    // writing kPath.
    for (const std::u16string& older : CopiesUpTo(9999)) storage.files[older] = "older";
    ConfigStore store(storage);
    store.Load(kPath);

    const FileStatus saved = store.Save();
    EXPECT_EQ(storage.files[kPath], kNotText);
    EXPECT_EQ(storage.writes, 0);
    EXPECT_FALSE(saved);
}

TEST(ConfigStoreHandEdited, WithoutItsCopyTheFileIsNotReplaced) {
    MemoryFiles storage;
    storage.files[kPath] = kNotText;
    // The copy to .bak fails, so the replace is never attempted and writes stays 0.
    storage.unwritable.insert(kBackupPath);
    ConfigStore store(storage);
    store.Load(kPath);

    const FileStatus saved = store.Save();
    EXPECT_EQ(storage.files[kPath], kNotText);
    EXPECT_EQ(storage.writes, 0);
    EXPECT_FALSE(saved);
}

TEST(ConfigStoreHandEdited, ReloadingAPlainFileCancelsThePendingCopy) {
    MemoryFiles storage;
    storage.files[kPath] = kNotText;
    storage.files[u"plain.ini"] = "[A]\r\nk=v";
    ConfigStore store(storage);
    store.Load(kPath);
    // The second load replaces the store's state, including the copy owed for kNotText.
    store.Load(u"plain.ini");

    store.Save();
    EXPECT_EQ(storage.copies, 0);
    EXPECT_EQ(storage.files[u"plain.ini"], "[A]\r\nk=v");
}

// ---- ReadValue ----

struct ReadCase {
    const char* name;
    std::string section;
    std::string key;
    std::string expected;
};

class ConfigStoreReadValue : public testing::TestWithParam<ReadCase> {};

TEST_P(ConfigStoreReadValue, FindsFirstMatchOrDefault) {
    MemoryFiles storage;
    // In A, the first k has an empty value and comes before k=x, =e has an empty key, and Key is
    // capitalised; k=top belongs to the section with the empty name.
    storage.files[kPath] = "k=top\r\n[A]\r\nk=\r\nk=x\r\nv=1\r\n=e\r\nKey=c\r\n[B]\r\nv=2";
    ConfigStore store(storage);
    store.Load(kPath);
    const Entries before = store.entries();

    EXPECT_EQ(store.ReadValue(GetParam().section, GetParam().key, "dflt"), GetParam().expected);
    // Reading must leave the entries untouched.
    EXPECT_EQ(store.entries(), before);
}

// FirstMatchEmptyHidesLaterValue: the first k in A is empty, which reads as the default, and k=x
// is never reached. EmptySectionNotSearched: k=top exists under the empty name, yet reading it
// still gives the default.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigStoreReadValue, testing::Values(
    ReadCase{"Found", "A", "v", "1"},
    ReadCase{"SameKeyOtherSection", "B", "v", "2"},
    ReadCase{"MissingKey", "A", "none", "dflt"},
    ReadCase{"MissingSection", "C", "v", "dflt"},
    ReadCase{"FirstMatchEmptyHidesLaterValue", "A", "k", "dflt"},
    ReadCase{"EmptySectionNotSearched", "", "k", "dflt"},
    ReadCase{"EmptyKeyNotSearched", "A", "", "dflt"},
    ReadCase{"CaseDiffers", "A", "key", "dflt"},
    ReadCase{"TrailingSpaceDiffers", "A", "v ", "dflt"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(ConfigStoreReadValueDefault, OmittedDefaultIsEmpty) {
    MemoryFiles storage;
    ConfigStore store(storage);
    EXPECT_EQ(store.ReadValue("A", "k"), "");
}

// ---- WriteValue ----

struct WriteCase {
    const char* name;
    std::string file;
    Entries writes;  // section, key, value of each call in turn
    // One per write: true when the section already had an entry and the write went through, false
    // when the write was refused or the section had to be appended.
    std::vector<bool> results;
    Entries entries;
    // Expected names in order: each header read from the file, including one without entries, plus
    // one for each section a write appends.
    Names sectionNames;
};

class ConfigStoreWriteValue : public testing::TestWithParam<WriteCase> {};

TEST_P(ConfigStoreWriteValue, UpdatesOrInserts) {
    const WriteCase& c = GetParam();
    MemoryFiles storage;
    storage.files[kPath] = c.file;
    ConfigStore store(storage);
    store.Load(kPath);

    std::vector<bool> results;
    // Writes are applied in turn, so each sees the entries left by the ones before it.
    for (const ConfigEntry& w : c.writes) results.push_back(store.WriteValue(w.section, w.key, w.value));
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(store.entries(), c.entries);
    EXPECT_EQ(store.sectionNames(), c.sectionNames);
}

// InsertKeepsRunsTogether trace: d goes before e, the last A entry anywhere in the list, giving a
// b d e; f then goes before b, the only B entry, giving a f b d e.
// HeaderWithoutEntriesCountsAsNew: A has a header but no entry, so a=1 is appended as a new run.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigStoreWriteValue, testing::Values(
    WriteCase{"NewKeyGoesBeforeLastOfSection", "[A]\r\na=1\r\nb=2", {{"A", "x", "3"}, {"A", "y", "4"}}, {true, true},
              {{"A", "a", "1"}, {"A", "x", "3"}, {"A", "y", "4"}, {"A", "b", "2"}}, {"A"}},
    WriteCase{"InsertKeepsRunsTogether", "[A]\r\na=1\r\n[B]\r\nb=1\r\n[A]\r\ne=1", {{"A", "d", "1"}, {"B", "f", "1"}},
              {true, true}, {{"A", "a", "1"}, {"B", "f", "1"}, {"B", "b", "1"}, {"A", "d", "1"}, {"A", "e", "1"}},
              {"A", "B", "A"}},
    WriteCase{"OnlyFirstMatchChanged", "[A]\r\nk=\r\nk=x", {{"A", "k", "y"}}, {true},
              {{"A", "k", "y"}, {"A", "k", "x"}}, {"A"}},
    WriteCase{"EmptyValueStored", "[A]\r\nk=1", {{"A", "k", ""}}, {true}, {{"A", "k", ""}}, {"A"}},
    WriteCase{"NewSectionAppended", "[A]\r\na=1", {{"B", "b", "2"}}, {false}, {{"A", "a", "1"}, {"B", "b", "2"}},
              {"A", "B"}},
    WriteCase{"HeaderWithoutEntriesCountsAsNew", "[A]\r\n[B]\r\nb=1", {{"A", "a", "1"}}, {false},
              {{"B", "b", "1"}, {"A", "a", "1"}}, {"A", "B", "A"}},
    WriteCase{"CaseOrSpaceMakesNewKey", "[A]\r\nKey=1", {{"A", "key", "2"}, {"A", "Key ", "3"}}, {true, true},
              {{"A", "key", "2"}, {"A", "Key ", "3"}, {"A", "Key", "1"}}, {"A"}},
    WriteCase{"EmptySectionRefused", "k=1\r\n[A]\r\na=1", {{"", "k", "2"}, {"", "n", "2"}}, {false, false},
              {{"", "k", "1"}, {"A", "a", "1"}}, {"A"}},
    WriteCase{"EmptyKeyRefused", "[A]\r\n=v", {{"A", "", "w"}}, {false}, {{"A", "", "v"}}, {"A"}}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// The main window on a first run: no file, defaults read, three keys written, then saved.
TEST(ConfigStoreWriteValueFirstRun, BuildsSectionInInsertionOrder) {
    MemoryFiles storage;
    ConfigStore store(storage);
    // No file yet: Load fails but keeps kPath for the Save below.
    ASSERT_FALSE(store.Load(kPath));
    EXPECT_EQ(store.ReadValue("系统配置", "检测周期(秒)", "0"), "0");

    // The section is missing, so this write appends it and returns false. The next two writes find
    // the section and each goes before its last entry, the first key, which is why that key ends
    // up last.
    EXPECT_FALSE(store.WriteValue("系统配置", "检测周期(秒)", "2"));
    EXPECT_EQ(store.sectionNames(), (Names{"系统配置"}));
    EXPECT_TRUE(store.WriteValue("系统配置", "保存位置", "1"));
    EXPECT_TRUE(store.WriteValue("系统配置", "保存地址", "C:\\图片"));
    EXPECT_EQ(store.entries(), (Entries{{"系统配置", "保存位置", "1"},
                                        {"系统配置", "保存地址", "C:\\图片"},
                                        {"系统配置", "检测周期(秒)", "2"}}));

    EXPECT_TRUE(store.Save());
    EXPECT_EQ(storage.files[kPath],
              "[系统配置]\r\n保存位置=1\r\n保存地址=C:\\图片\r\n检测周期(秒)=2");
}

TEST(ConfigStoreWriteValueEmpty, EmptyValueReadsAsDefaultAndSavesAsBareKey) {
    MemoryFiles storage;
    storage.files[kPath] = "[A]\r\nk=1";
    ConfigStore store(storage);
    store.Load(kPath);

    // The empty value is kept, since Save writes k=, but it reads back as the default, so
    // ReadValue cannot tell it from a missing key.
    store.WriteValue("A", "k", "");
    EXPECT_EQ(store.ReadValue("A", "k", "d"), "d");
    store.Save();
    EXPECT_EQ(storage.files[kPath], "[A]\r\nk=");
}

// ---- Copy ----

TEST(ConfigStoreCopy, IsIndependentAndSharesStorage) {
    MemoryFiles storage;
    storage.files[kPath] = "[A]\r\nk=1";
    ConfigStore original(storage);
    original.Load(kPath);

    // The copy gets its own entries, names and path, while both stores keep using the same storage
    // object.
    ConfigStore copy = original;
    copy.WriteValue("A", "k", "2");
    copy.WriteValue("B", "n", "3");
    EXPECT_EQ(original.entries(), (Entries{{"A", "k", "1"}}));
    EXPECT_EQ(original.sectionNames(), (Names{"A"}));

    copy.Save(u"copy.ini");
    EXPECT_EQ(storage.files[u"copy.ini"], "[A]\r\nk=2\r\n[B]\r\nn=3");

    // Assignment also replaces the whole content.
    original = copy;
    EXPECT_EQ(original.entries(), copy.entries());
}

// The store the program makes at start-up: empty until loaded, and gone at shutdown without a
// write (the settings were saved when the main window was destroyed).
TEST(ConfigStoreLifetime, MadeEmptyAndDestroyedWithoutSaving) {
    MemoryFiles storage;
    {
        ConfigStore store(storage);
        // A new store has no entries and no path.
        EXPECT_TRUE(store.entries().empty());
        EXPECT_TRUE(store.filePath().empty());
        store.Load(u"C:\\yx\\System.ini");
        // The store is destroyed at the closing brace while holding an unsaved change, and its
        // destructor must not write it.
        store.WriteValue("系统配置", "保存位置", "1");
    }
    EXPECT_EQ(storage.writes, 0) << "shutting down never saves the settings";
}

}  // namespace
