/*
 * Scans a folder for the program's leftover temporary files, deletes each one that no process
 * holds open, and counts how many went.
 */
#include "platform/StaleTemporaryFiles.h"

#include <windows.h>

#include "platform/LongPath.h"
#include "platform/ScopedFindHandle.h"
#include "platform/ScopedHandle.h"
#include "platform/TemporaryFile.h"
#include "platform/WideText.h"

int RemoveStaleTemporaryFiles(const std::u16string& folder) {
    int removed = 0;
    WIN32_FIND_DATAW found;
    // The wildcard matches more than IsTemporaryFileName accepts (yxdata.tmp, for one), so each
    // hit is checked again below. FindExInfoBasic leaves out the short names, which are never read
    // here.
    const ScopedFindHandle search(FindFirstFileExW(Wide(LongPath(folder + u"\\yx*.tmp")), FindExInfoBasic, &found,
                                                   FindExSearchNameMatch, nullptr, 0));
    // A missing folder and a folder with no match both count as nothing removed.
    if (!search.valid()) return 0;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsTemporaryFileName(TextOf(found.cFileName))) continue;
        // Opening without sharing fails while any process has the file open; once open, it is
        // deleted when this handle closes.
        ScopedHandle stale(CreateFileW(Wide(LongPath(folder + u"\\" + TextOf(found.cFileName))), DELETE, 0, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        // A handle that opened counts one, and its file is deleted when the handle closes at the
        // end of this iteration.
        removed += stale.valid();
    } while (FindNextFileW(search.get(), &found));
    return removed;
}
