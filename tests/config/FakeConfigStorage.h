#pragma once
#include "config/ConfigStorage.h"
#include <map>
#include <set>
#include <string>
#include <vector>

// Files in memory; records every failure box instead of showing it.
class FakeConfigStorage : public ConfigStorage {
public:
    struct Box {
        std::u16string text;
        std::u16string title;
    };

    std::map<std::u16string, std::string> files;
    std::set<std::u16string> folders;
    std::set<std::u16string> unwritable;  // paths whose write fails, like a missing folder or a locked file
    std::vector<Box> boxes;
    int writes = 0;                    // ReplaceAll calls, failed ones included
    int copies = 0;                    // KeepCopy calls

    bool Exists(const std::u16string& path) override { return files.count(path) || folders.count(path); }

    std::string ReadAll(const std::u16string& path) override {
        auto it = files.find(path);
        return it == files.end() ? std::string() : it->second;
    }

    bool ReplaceAll(const std::u16string& path, const std::string& bytes) override {
        ++writes;
        if (path.empty() || folders.count(path) || unwritable.count(path)) return false;
        files[path] = bytes;
        return true;
    }

    bool KeepCopy(const std::u16string& path, const std::u16string& copyPath) override {
        ++copies;
        if (Exists(copyPath)) return true;
        if (!files.count(path) || unwritable.count(copyPath)) return false;
        files[copyPath] = files[path];
        return true;
    }

    void ShowWriteFailure(const std::u16string& text, const std::u16string& title) override {
        boxes.push_back({text, title});
    }
};
