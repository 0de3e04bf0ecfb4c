#include "save/FileHelper.h"

namespace {

// Windows takes either slash between folders; typed paths mix them.
bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

}  // namespace

void FileHelper::MakeFolders(const std::u16string& path) const {
    std::u16string full = path;
    if (full.empty() || !IsSeparator(full.back())) full += u'\\';
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (IsSeparator(full[i])) folders_.CreateFolder(full.substr(0, i + 1));
    }
}
