#pragma once
#include <string>

// Removes the program's own temporary files (IsTemporaryFileName) that a killed or crashed
// run left in the folder: only those no process has open, so a save of another instance that
// is writing its file right now keeps it; what cannot go stays. How many went.
// folder: a full path without a trailing "\", of any length.
int RemoveStaleTemporaryFiles(const std::u16string& folder);
