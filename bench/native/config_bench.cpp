// Settings store speed on a large file: Load + Save of a generated 1 MB file with 20,000
// entries, and 1,000 ReadValue calls on it, against a plain read + write of the same bytes
// through the same file routines (the limit), measured in the same run.
#include "bench/BestOf.h"
#include "config/ConfigStore.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bench_timing::Best;

// Whole-file read; replace through a temporary file and rename, as the Windows storage does.
// The bench's paths are ASCII: each UTF-16 unit is its byte.
std::string PosixPath(const std::u16string& path) { return std::string(path.begin(), path.end()); }

class PosixFiles : public Files {
public:
    bool Exists(const std::u16string& path) override { return access(PosixPath(path).c_str(), F_OK) == 0; }

    std::string ReadAll(const std::u16string& path) override {
        std::string bytes;
        FILE* file = std::fopen(PosixPath(path).c_str(), "rb");
        if (!file) return bytes;
        std::fseek(file, 0, SEEK_END);
        bytes.resize(static_cast<size_t>(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
        return bytes;
    }

    FileStatus ReplaceAll(const std::u16string& path, std::span<const std::uint8_t> bytes) override {
        const std::string temporary = PosixPath(path) + ".tmp";
        FILE* file = std::fopen(temporary.c_str(), "wb");
        if (!file) return FileStatus::Failed();
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (std::fclose(file) != 0 || !written) return FileStatus::Failed();
        return std::rename(temporary.c_str(), PosixPath(path).c_str()) == 0 ? FileStatus::Done() : FileStatus::Failed();
    }

    // The bench reads and replaces settings files only, and they are valid.
    FileStatus MakeFolders(const std::u16string&) override { return FileStatus::Failed(); }
    FileStatus WriteNewFile(const std::u16string&, std::span<const std::uint8_t>) override { return FileStatus::Failed(); }
    FileStatus KeepCopy(const std::u16string&, const std::u16string&) override { return FileStatus::Done(); }
};

std::string GenerateSettings(size_t entries, size_t perSection) {
    std::string text;
    text.reserve(entries * 56);
    for (size_t i = 0; i < entries; ++i) {
        if (i % perSection == 0) {
            if (i) text += "\r\n";
            text += "[section_" + std::to_string(i / perSection) + "]";
        }
        text += "\r\nkey_" + std::to_string(i) + "=value " + std::to_string(i * 7919) + " of one setting, padded to size";
    }
    return text;
}

}  // namespace

int main() {
    char folderTemplate[] = "/tmp/yx-config-bench-XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    const std::string folder = folderTemplate;
    const std::u16string input = std::u16string(folder.begin(), folder.end()) + u"/System.ini";
    const std::u16string output = std::u16string(folder.begin(), folder.end()) + u"/Saved.ini";

    constexpr size_t kEntries = 20000;
    constexpr size_t kPerSection = 100;
    constexpr int kLookups = 1000;
    constexpr int kRuns = 15;
    PosixFiles storage;
    const std::string bytes = GenerateSettings(kEntries, kPerSection);
    storage.ReplaceAll(input, BytesOf(bytes));

    size_t checksum = 0;
    const double plain = Best(kRuns, [&] {
        const std::string read = storage.ReadAll(input);
        storage.ReplaceAll(output, BytesOf(read));
        checksum += read.size();
    }).ms;

    ConfigStore store(storage);
    const double loadSave = Best(kRuns, [&] {
        store.Load(input);
        if (!store.Save(output)) {
            std::fprintf(stderr, "write failure\n");
            std::exit(1);
        }
        checksum += store.entries().size();
    }).ms;
    if (store.entries().size() != kEntries || storage.ReadAll(output) != bytes) {
        std::fprintf(stderr, "round trip of the generated file failed\n");
        return 1;
    }
    const double loadOnly = Best(kRuns, [&] { checksum += store.Load(input); }).ms;

    // Keys spread over the whole file; every tenth one is missing and walks all entries.
    const double lookups = Best(kRuns, [&] {
        for (int i = 0; i < kLookups; ++i) {
            const size_t n = static_cast<size_t>(i) * (kEntries / kLookups) + 7;
            const std::string section = "section_" + std::to_string(n / kPerSection);
            const std::string key = i % 10 == 9 ? "missing" : "key_" + std::to_string(n);
            checksum += store.ReadValue(section, key, "d").size();
        }
    }).ms;

    std::printf("settings file: %zu bytes, %zu entries in %zu sections (best of %d runs)\n", bytes.size(), kEntries,
                kEntries / kPerSection, kRuns);
    std::printf("plain read + write (limit)  %8.2f ms\n", plain);
    std::printf("Load + Save                 %8.2f ms   %5.2fx the limit\n", loadSave, loadSave / plain);
    std::printf("  of which Load             %8.2f ms\n", loadOnly);
    std::printf("%d x ReadValue             %8.2f ms   %5.2fx the limit (%.1f us per call)\n", kLookups, lookups,
                lookups / plain, lookups * 1000.0 / kLookups);
    std::printf("(checksum %zu)\n", checksum);

    std::remove(PosixPath(input).c_str());
    std::remove(PosixPath(output).c_str());
    rmdir(folder.c_str());
    return 0;
}
