/*
 * Turns the typed save folder text into the full path a save uses, and makes a missing folder
 * after asking. ResolveSaveFolder turns "/" into "\", passes "\\?\" and "\\.\" paths through, and
 * puts the default or program folder in for an empty text. FullPath picks the root from the text's
 * form, Under hangs relative steps below the program folder, and Join applies the "." and ".."
 * steps.
 */
#include "save/SaveFolder.h"

#include <algorithm>
#include <vector>

namespace {

// A full path cut after its root: "D:" or "\\server\share", and the steps below it.
struct RootedPath {
    std::u16string root;
    std::u16string rest;
};

bool StartsWithDrive(const std::u16string& path) {
    return path.size() >= 2 && path[1] == u':' && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
}

// Setting bit 0x20 maps an ASCII capital to its small letter, so 'D' and 'd' compare equal; this
// holds only for letters, which StartsWithDrive has checked.
bool SameDrive(char16_t a, char16_t b) { return (a | 0x20) == (b | 0x20); }

// path is "D:", "D:\..." or "\\server\share\...".
RootedPath SplitRoot(const std::u16string& path) {
    if (path.starts_with(u"\\\\")) {
        const std::size_t server = path.find(u'\\', 2);
        const std::size_t share = server == std::u16string::npos ? server : path.find(u'\\', server + 1);
        // "\\server" or "\\server\share" with nothing after it: the whole text is the root and no
        // steps follow.
        if (share == std::u16string::npos) return {path, u""};
        return {path.substr(0, share), path.substr(share + 1)};
    }
    // "D:\a\b" gives root "D:" and rest "a\b"; "D:" and "D:\" both give an empty rest.
    return {path.substr(0, 2), path.size() > 3 ? path.substr(3) : u""};
}

RootedPath Under(const std::u16string& folder, const std::u16string& rest) {
    RootedPath base = SplitRoot(folder);
    // A base at its root takes the steps alone, so no leading "\" enters the rest.
    if (base.rest.empty()) return {base.root, rest};
    if (rest.empty()) return base;
    return {base.root, base.rest + u"\\" + rest};
}

// Takes the "." and ".." steps; a ".." at the root stays there.
std::u16string Join(const RootedPath& path) {
    std::vector<std::u16string> steps;
    for (std::size_t start = 0; !path.rest.empty();) {
        const std::size_t end = path.rest.find(u'\\', start);
        // With no further "\", end is npos and substr runs to the end; empty steps between doubled
        // "\" are kept.
        const std::u16string step = path.rest.substr(start, end - start);
        if (step == u"..") {
            // A ".." with nothing left to remove is dropped, so "D:\..\a" gives "D:\a".
            if (!steps.empty()) steps.pop_back();
        } else if (step != u".") {
            steps.push_back(step);
        }
        if (end == std::u16string::npos) break;
        start = end + 1;
    }
    std::u16string full = path.root;
    for (const std::u16string& step : steps) full += u"\\" + step;
    return full;
}

// text is not empty and uses "\" only.
std::u16string FullPath(const std::u16string& text, const std::u16string& programFolder) {
    RootedPath path;
    if (text.starts_with(u"\\\\") || (StartsWithDrive(text) && text.size() > 2 && text[2] == u'\\')) {
        path = SplitRoot(text);
    } else if (StartsWithDrive(text)) {
        const std::u16string rest = text.substr(2);
        const bool programDrive = StartsWithDrive(programFolder) && SameDrive(programFolder[0], text[0]);
        // "D:a" with the program in "D:\p" gives "D:\p\a"; with the program on C: it gives "D:\a".
        path = programDrive ? Under(programFolder, rest) : RootedPath{text.substr(0, 2), rest};
    } else if (text.front() == u'\\') {
        path = {SplitRoot(programFolder).root, text.substr(1)};
    } else {
        path = Under(programFolder, text);
    }
    if (path.rest.ends_with(u'\\')) path.rest.pop_back();  // the text's own trailing "\"
    return Join(path);
}

}  // namespace

std::u16string ResolveSaveFolder(const std::u16string& text, const SaveFolderBases& bases) {
    std::u16string folder = text;
    std::replace(folder.begin(), folder.end(), u'/', u'\\');
    if (folder.starts_with(u"\\\\?\\") || folder.starts_with(u"\\\\.\\")) {
        if (folder.ends_with(u'\\')) folder.pop_back();
        return folder;
    }
    if (folder.empty() || folder == u"\\") {
        folder = bases.defaultFolder.empty() ? bases.programFolder : bases.defaultFolder;
        // Both bases empty: the empty text is returned as it is.
        if (folder.empty()) return folder;
    }
    return FullPath(folder, bases.programFolder);
}

std::optional<FileStatus> AskForFolder(Files& files, UserPrompts& prompts, const std::u16string& folder) {
    // A folder already there counts as made, with no question.
    if (files.Exists(folder)) return FileStatus::Done();
    if (!prompts.AskYesNo(MissingFolderQuestion(folder), PromptTitle())) return std::nullopt;
    return files.MakeFolders(folder);
}
