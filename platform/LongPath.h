#pragma once
#include <string>

// A full path as the W file functions take it at any length. From MAX_PATH - 12 characters on
// (the limit of CreateDirectoryW, the lowest of them) a drive path gets the "\\?\" prefix and a
// share path "\\?\UNC\"; such a path is passed on verbatim, so the caller gives it with "\"
// separators and without "." or ".." steps (save/SaveFolder.h makes it so). Shorter paths,
// relative ones and those already prefixed are returned as they are.
std::u16string LongPath(const std::u16string& path);
