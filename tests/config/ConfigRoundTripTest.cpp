// Load -> Save -> Load gives the entries of the first load, for any file: generated files made of
// the tricky lines (headers without "]", "[]", "=v", duplicates, lone CR and LF line ends), random bytes,
// and very large input.
#include "config/ConfigStore.h"
#include "tests/config/MemoryFiles.h"
#include "tests/config/PrintConfigEntry.h"
#include <gtest/gtest.h>
#include <array>
#include <cstdint>

namespace {

// Same numbers on every platform and library.
class SplitMix64 {
public:
    explicit SplitMix64(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }

private:
    uint64_t state_;
};

const std::array<const char*, 27> kLines = {
    "[A]", "[B]", "[]", "[", "[x", "[ABC", "[A] ", "[a=b]", "[系统配置]", "\xEF\xBB\xBF[A]",
    "k=v", "k=1", "k=2", "k=", "=v", "=", "k=a=b", " k = v ", ";x=1", "保存地址=C:\\图片", "\xEF\xBB\xBFk=v",
    "", "", "plain", "[A]\nk=v", "k=v\rw=x", "\nk=v",
};
const std::array<const char*, 6> kBreaks = {"\r\n", "\r\n", "\r\n", "\r\r\n", "\n", "\r"};
const std::string kRandomBytes = std::string("[]=\r\n \tak\xB1\xA3\xFF", 13) + std::string(1, '\0');

std::string GenerateFile(SplitMix64& random) {
    std::string file;
    const size_t lines = random.Below(30);
    for (size_t i = 0; i < lines; ++i) {
        if (i != 0) file += kBreaks[random.Below(kBreaks.size())];
        if (random.Below(6) == 0) {
            // Random bytes; a zero byte among them now and then cuts the file short.
            const size_t length = random.Below(12);
            const size_t alphabet = random.Below(8) == 0 ? kRandomBytes.size() : kRandomBytes.size() - 1;
            for (size_t j = 0; j < length; ++j) file += kRandomBytes[random.Below(alphabet)];
        } else {
            file += kLines[random.Below(kLines.size())];
        }
    }
    if (random.Below(3) == 0) file += "\r\n";
    return file;
}

// Loads bytes, saves, reloads; the second load must give the same entries, and saving again the
// same bytes.
void ExpectRoundTrip(const std::string& bytes) {
    MemoryFiles storage;
    storage.files[u"first.ini"] = bytes;
    ConfigStore store(storage);
    store.Load(u"first.ini");
    const std::vector<ConfigEntry> loaded = store.entries();

    ASSERT_TRUE(store.Save(u"second.ini"));
    if (loaded.empty()) {
        EXPECT_EQ(storage.writes, 0);
        return;
    }
    const std::string saved = storage.files[u"second.ini"];
    ASSERT_TRUE(store.Load(u"second.ini"));
    EXPECT_EQ(store.entries(), loaded);
    store.Save(u"third.ini");
    EXPECT_EQ(storage.files[u"third.ini"], saved);
}

TEST(ConfigRoundTrip, GeneratedFiles) {
    SplitMix64 random(20240611);
    int emptySection = 0, emptyKey = 0, strayBreak = 0, duplicate = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string file = GenerateFile(random);
        SCOPED_TRACE(testing::PrintToString(file));
        ExpectRoundTrip(file);
        if (HasFatalFailure()) return;

        // Make sure the generator keeps producing the cases that matter.
        for (size_t j = 0; j < file.size(); ++j) {
            const bool loneCr = file[j] == '\r' && (j + 1 == file.size() || file[j + 1] != '\n');
            const bool loneLf = file[j] == '\n' && (j == 0 || file[j - 1] != '\r');
            strayBreak += loneCr || loneLf;
        }
        MemoryFiles storage;
        storage.files[u"f"] = file;
        ConfigStore store(storage);
        store.Load(u"f");
        const auto& e = store.entries();
        for (size_t j = 0; j < e.size(); ++j) {
            emptySection += e[j].section.empty();
            emptyKey += e[j].key.empty();
            duplicate += j > 0 && e[j].section == e[j - 1].section && e[j].key == e[j - 1].key;
        }
    }
    EXPECT_GT(emptySection, 20);
    EXPECT_GT(emptyKey, 20);
    EXPECT_GT(strayBreak, 20);
    EXPECT_GT(duplicate, 20);
}

TEST(ConfigRoundTrip, TenMegabytesOfBinary) {
    SplitMix64 random(7);
    std::string file(10u << 20, '\0');
    for (char& c : file) c = static_cast<char>(1 + random.Below(255));
    for (size_t i = 0; i + 1 < file.size(); i += 1 + random.Below(200)) file.replace(i, 2, "\r\n");
    ExpectRoundTrip(file);
}

TEST(ConfigRoundTrip, OneHugeLine) {
    std::string file = "[A]\r\nk=" + std::string(10u << 20, 'v');
    ExpectRoundTrip(file);
}

}  // namespace
