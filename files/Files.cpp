/*
 * Gives the file system interface its defaults and its path helpers. A picture writer that asks
 * StartNewFile for a NewFileWriter gets, unless a platform overrides it, one that gathers every
 * piece in memory and makes the file in a single WriteNewFile call. The log calls have defaults
 * that keep no log. FoldersAlong and FirstFreePath only build or test names.
 */
#include "files/Files.h"

namespace {

// Windows takes either slash between folders; typed paths mix them.
bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// The bytes gathered in memory and written in one go by Finish.
class GatheredNewFile : public NewFileWriter {
public:
    // Holds the Files it was made from, which must outlive the writer, since Finish writes through
    // it.
    explicit GatheredNewFile(Files& files) : files_(files) {}
    // Appending to memory cannot fail here, so a failure can only come from Finish.
    bool Append(std::span<const std::uint8_t> bytes) override {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return true;
    }
    // WriteNewFile's rules decide the result: a taken name fails and leaves no partial file.
    FileStatus Finish(const std::u16string& path) override { return files_.WriteNewFile(path, bytes_); }

private:
    Files& files_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

// The folder is not used: Finish is given the full path.
std::unique_ptr<NewFileWriter> Files::StartNewFile(const std::u16string&) { return std::make_unique<GatheredNewFile>(*this); }

// Where no log is kept, none is written.
std::optional<std::uint64_t> Files::SizeOf(const std::u16string&) { return std::nullopt; }
// With these defaults LogFile's SizeOf gives 0 and each AppendTo fails, so every line is dropped
// and nothing else fails.
FileStatus Files::AppendTo(const std::u16string&, std::span<const std::uint8_t>) { return FileStatus::Failed(); }
FileStatus Files::MoveOver(const std::u16string&, const std::u16string&) { return FileStatus::Failed(); }

std::vector<std::u16string> FoldersAlong(const std::u16string& path) {
    std::u16string full = path;
    // An empty path becomes "\" and yields just that folder.
    if (full.empty() || !IsSeparator(full.back())) full += u'\\';
    std::vector<std::u16string> folders;
    for (std::size_t i = 0; i < full.size(); ++i) {
        // Each separator ends one prefix, so "C:\a/b" (made "C:\a/b\") gives "C:\", "C:\a/" and
        // "C:\a/b\".
        if (IsSeparator(full[i])) folders.push_back(full.substr(0, i + 1));
    }
    return folders;
}

std::optional<std::u16string> FirstFreePath(Files& files, int first, int last,
                                            const std::function<std::u16string(int number)>& name) {
    // Names are tried in order and the loop stops at the first free one; when first > last, name
    // is never called.
    for (int number = first; number <= last; ++number) {
        std::u16string candidate = name(number);
        if (!files.Exists(candidate)) return candidate;
    }
    return std::nullopt;
}
