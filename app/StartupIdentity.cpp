#include "app/StartupIdentity.h"

#include <cstdint>

namespace {

// Upper case as NTFS compares names, for the scripts a folder name is likely written in:
// ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic, full-width Latin. CJK has no case.
char16_t Folded(char16_t c) {
    if (c >= u'a' && c <= u'z') return c - 0x20;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17E && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149) {
        // Pairs: even upper, odd lower, except the run 0x139..0x148 and 0x179..0x17E, odd upper.
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddUpper ? (c % 2 == 0) : (c % 2 == 1)) return c - 1;
        return c;
    }
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
    return c;
}

std::u16string Hex16(std::uint64_t value) {
    static const char16_t digits[] = u"0123456789abcdef";
    std::u16string hex(16, u'0');
    for (int i = 15; i >= 0; --i, value >>= 4) hex[i] = digits[value & 15];
    return hex;
}

// FNV-1a over the UTF-16 units, both bytes of each.
std::uint64_t Hash(std::u16string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (char16_t c : text) {
        hash = (hash ^ (c & 0xFF)) * 1099511628211ull;
        hash = (hash ^ (c >> 8)) * 1099511628211ull;
    }
    return hash;
}

std::u16string_view WithoutArguments(std::u16string_view value) {
    while (!value.empty() && value.front() == u' ') value.remove_prefix(1);
    if (!value.empty() && value.front() == u'"') {
        value.remove_prefix(1);
        return value.substr(0, value.find(u'"'));
    }
    // Unquoted: the path ends where its ".exe" does, so a folder with spaces still matches.
    std::u16string folded;
    for (char16_t c : value) folded += Folded(c);
    const std::size_t exe = folded.find(u".EXE");
    return exe == std::u16string::npos ? value.substr(0, value.find(u' ')) : value.substr(0, exe + 4);
}

// No spelling of a full path starts with "*", so an id and a spelling never share a key.
std::u16string FolderKey(std::u16string_view folder, const std::optional<FolderFileId>& id) {
    if (!id) return NormalizedFolder(folder);
    std::u16string key(1, u'*');
    key += Hex16(id->volumeSerial);
    key += Hex16(id->fileIndex);
    return key;
}

}  // namespace

std::u16string NormalizedFolder(std::u16string_view folder) {
    std::u16string path(folder);
    for (char16_t& c : path)
        if (c == u'/') c = u'\\';
    if (path.starts_with(u"\\\\?\\UNC\\")) {
        path = u"\\\\" + path.substr(8);
    } else if (path.starts_with(u"\\\\?\\")) {
        path = path.substr(4);
    }
    while (path.size() > 1 && path.back() == u'\\') path.pop_back();
    for (char16_t& c : path) c = Folded(c);
    return path;
}

std::u16string InstanceMutexName(std::u16string_view folder, const std::optional<FolderFileId>& id) {
    return u"Local\\yingxia-" + Hex16(Hash(FolderKey(folder, id)));
}

std::u16string ShowRequestMessageName(std::u16string_view folder, const std::optional<FolderFileId>& id) {
    return u"yingxia-show-" + Hex16(Hash(FolderKey(folder, id)));
}

std::u16string RunValueFor(std::u16string_view exePath) { return u"\"" + std::u16string(exePath) + u"\" /tray"; }

bool RunValueStarts(std::u16string_view value, std::u16string_view exePath) {
    const std::u16string_view path = WithoutArguments(value);
    return !path.empty() && NormalizedFolder(path) == NormalizedFolder(exePath);
}

bool StartsInTray(std::u16string_view arguments) {
    std::u16string folded;
    for (char16_t c : arguments) folded += Folded(c);
    std::size_t start = 0;
    while (start < folded.size()) {
        while (start < folded.size() && folded[start] == u' ') ++start;
        std::size_t end = folded.find(u' ', start);
        if (end == std::u16string::npos) end = folded.size();
        const std::u16string_view word = std::u16string_view(folded).substr(start, end - start);
        if (word == u"/TRAY" || word == u"-TRAY" || word == u"\"/TRAY\"") return true;
        start = end;
    }
    return false;
}
