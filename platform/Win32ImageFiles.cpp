#include "platform/Win32ImageFiles.h"

#include <windows.h>

#include <algorithm>

#include "platform/LongPath.h"
#include "platform/StaleTemporaryFiles.h"
#include "platform/TemporaryFile.h"
#include "platform/WideText.h"

namespace {

// The folder part of a path, without its final backslash ("." for a bare name).
std::u16string FolderOf(const std::u16string& path) {
    const std::size_t slash = path.find_last_of(u'\\');
    return slash == std::u16string::npos ? std::u16string(u".") : path.substr(0, slash);
}

bool WriteAll(HANDLE file, const ImageBytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

}  // namespace

// GetFileAttributesW rather than a search: a search never finds a drive root ("D:" would be
// reported missing on every save) and treats "*" and "?" as patterns.
bool Win32ImageFiles::Exists(const std::u16string& path) {
    return GetFileAttributesW(Wide(LongPath(path))) != INVALID_FILE_ATTRIBUTES;
}

bool Win32ImageFiles::WriteNewFile(const std::u16string& path, const ImageBytes& bytes) {
    const std::u16string folder = FolderOf(path);
    // A save killed half-way leaves its temporary file; the next write into the folder takes it.
    RemoveStaleTemporaryFiles(folder);

    NewTemporaryFile temporary(folder);
    return temporary.valid() && WriteAll(temporary.get(), bytes) && temporary.MoveTo(path);
}
