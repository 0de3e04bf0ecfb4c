/*
 * Adds the extended-length prefix to long drive and share paths so that the W file functions
 * accept them, and returns every other path unchanged.
 */
#include "platform/LongPath.h"

#include <windows.h>

namespace {

// MAX_PATH is 260, so this is 248: a path of 248 characters gets the prefix, and one of 247 does
// not.
constexpr std::size_t kPrefixFrom = MAX_PATH - 12;

bool IsDrivePath(const std::u16string& path) {
    return path.size() >= 3 && path[1] == u':' && path[2] == u'\\' &&
           ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
}

}  // namespace

std::u16string LongPath(const std::u16string& path) {
    if (path.size() < kPrefixFrom || path.starts_with(u"\\\\?\\") || path.starts_with(u"\\\\.\\")) return path;
    // A share path loses its two leading backslashes, so \\server\share\x becomes
    // \\?\UNC\server\share\x.
    if (path.starts_with(u"\\\\")) return u"\\\\?\\UNC\\" + path.substr(2);
    if (IsDrivePath(path)) return u"\\\\?\\" + path;
    return path;
}
