/*
 * Creates each folder of a path in turn, e.g. C:\a\b gives C:\, C:\a\, C:\a\b\.
 */
#include "capture/FileHelper.h"

void FileHelper::MakeFolders(const std::string& path) const {
    std::string full = path;
    if (full.empty() || full.back() != '\\') full += '\\';
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (full[i] == '\\') folders_.CreateFolder(full.substr(0, i + 1));
    }
}
