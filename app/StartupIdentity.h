#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Who this copy of the program is: the folder it runs from decides, since System.ini lives
// beside the exe. Two copies in two folders are two setups; one folder runs once.

// The same folder however it is written: "/" as "\", no trailing "\", no "\\?\" (or
// "\\?\UNC\" for "\\"), letters case-folded as the file system compares names.
std::u16string NormalizedFolder(std::u16string_view folder);

// What the file system says a folder is: its volume's serial number and its index on that
// volume. The same through every name that leads to it, a symbolic link or a junction included.
struct FolderFileId {
    std::uint32_t volumeSerial = 0;
    std::uint64_t fileIndex = 0;
};

// The name of the folder's instance mutex in the session namespace: "Local\yingxia-" and 16 hex
// digits of a 64-bit hash of the folder's file id, or of its normalized spelling when the system
// gave no id (the folder could not be opened). Short whatever the folder's length.
std::u16string InstanceMutexName(std::u16string_view folder, const std::optional<FolderFileId>& id);

// The registered message that asks the running copy of the folder to show its window; named as
// the mutex is.
std::u16string ShowRequestMessageName(std::u16string_view folder, const std::optional<FolderFileId>& id);

// The start-with-Windows value of HKCU\...\Run: the exe's quoted full path and " /tray".
inline constexpr std::u16string_view kRunValueName = u"映匣";
std::u16string RunValueFor(std::u16string_view exePath);

// True when a Run value starts this very exe (quoted or not, any case, any arguments).
bool RunValueStarts(std::u16string_view value, std::u16string_view exePath);

// True when the command line's arguments (after the program's own name) hold "/tray" or
// "-tray", in any case.
bool StartsInTray(std::u16string_view arguments);
