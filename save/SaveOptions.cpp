/*
 * Matches a program's file name against a ";"-separated exclusion list and adds or removes it
 * there. Names splits the list, trims spaces and drops empty entries; comparisons go through
 * Folded, which lowers only A to Z.
 */
#include "save/SaveOptions.h"

#include <vector>

namespace {

std::u16string Folded(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& c : folded)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return folded;
}

std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    return text;
}

// The list's names as written, without empty ones.
std::vector<std::u16string> Names(const std::u16string& list) {
    std::vector<std::u16string> names;
    // Using <= reads the entry after the last ";": "a;;b;" gives "a" and "b".
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(u';', start), list.size());
        const std::u16string_view name = Trimmed(std::u16string_view(list).substr(start, end - start));
        if (!name.empty()) names.emplace_back(name);
        start = end + 1;
    }
    return names;
}

}  // namespace

std::u16string ProgramFileName(const std::u16string& path) {
    // Either slash ends the folder part.
    const std::size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

bool IsExcludedProgram(const std::u16string& path, const std::u16string& list) {
    const std::u16string name = Folded(ProgramFileName(path));
    // A path ending in a slash has no name and matches nothing.
    if (name.empty()) return false;
    for (const std::u16string& excluded : Names(list))
        if (Folded(excluded) == name) return true;
    return false;
}

std::u16string ToggledExclusion(const std::u16string& path, const std::u16string& list) {
    const std::u16string name = ProgramFileName(path);
    if (name.empty()) return list;
    std::u16string result;
    bool removed = false;
    for (const std::u16string& excluded : Names(list)) {
        // Every entry equal to the name ignoring case is removed; when there was none, the name is
        // appended as written. "A.exe; b.exe" with "C:\x\a.EXE" gives "b.exe", and the result is
        // rejoined without spaces.
        if (Folded(excluded) == Folded(name)) {
            removed = true;
            continue;
        }
        result += (result.empty() ? u"" : u";") + excluded;
    }
    if (!removed) result += (result.empty() ? u"" : u";") + name;
    return result;
}
