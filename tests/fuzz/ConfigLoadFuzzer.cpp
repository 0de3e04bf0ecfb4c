// Fuzz target: any bytes as a settings file, in any encoding. Load must not crash or read out of
// bounds, and Load -> Save -> Load must give back the same entries (saving again, the same
// bytes): whatever encoding a file came in, what the store writes reads back as it was written.
#include "config/ConfigFileText.h"
#include "config/ConfigFormat.h"
#include "config/ConfigStore.h"
#include "tests/config/MemoryFiles.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "config fuzz: %s\n", what);
    std::abort();
}

// Whether the file holds any text, judged from its bytes alone: a first character, after the
// byte-order mark if there is one, that is not the zero that ends the text.
bool HoldsText(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return bytes.size() >= 4 && (bytes[2] != '\0' || bytes[3] != '\0');
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return !bytes.empty() && bytes[0] != '\0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MemoryFiles storage;
    storage.files[u"in.ini"] = bytes;
    ConfigStore store(storage);

    const ConfigFileText decoded = DecodeConfigFile(bytes);
    Require(decoded.text.find('\0') == std::string::npos, "decoded text holds a zero byte");
    const bool loaded = store.Load(u"in.ini");
    Require(loaded == HoldsText(bytes), "Load result does not match the content");
    Require(decoded.text.empty() == !HoldsText(bytes), "text decoded from nothing, or nothing from text");
    const std::vector<ConfigEntry> entries = store.entries();

    Require(bool(store.Save(u"out.ini")), "Save to a writable path failed");
    if (entries.empty()) {
        Require(storage.writes == 0, "Save without entries wrote a file");
        return 0;
    }
    const std::string saved = storage.files[u"out.ini"];
    Require(DecodeConfigFile(saved).text == saved, "the store's own file does not read back byte for byte");
    Require(store.Load(u"out.ini"), "saved file does not load");
    Require(store.entries() == entries, "entries changed across Save and Load");
    store.Save(u"again.ini");
    Require(storage.files[u"again.ini"] == saved, "saving the reloaded entries gave other bytes");
    return 0;
}
