#include "files/Files.h"

namespace {

// Windows takes either slash between folders; typed paths mix them.
bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

}  // namespace

std::vector<std::u16string> FoldersAlong(const std::u16string& path) {
    std::u16string full = path;
    if (full.empty() || !IsSeparator(full.back())) full += u'\\';
    std::vector<std::u16string> folders;
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (IsSeparator(full[i])) folders.push_back(full.substr(0, i + 1));
    }
    return folders;
}
