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
        std::string text;
        std::string title;
    };

    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    std::set<std::string> unwritable;  // paths whose write fails, like a missing folder or a locked file
    std::vector<Box> boxes;
    int writes = 0;                    // ReplaceAll calls, failed ones included

    bool Exists(const std::string& path) override { return files.count(path) || folders.count(path); }

    std::string ReadAll(const std::string& path) override {
        auto it = files.find(path);
        return it == files.end() ? std::string() : it->second;
    }

    bool ReplaceAll(const std::string& path, const std::string& bytes) override {
        ++writes;
        if (path.empty() || folders.count(path) || unwritable.count(path)) return false;
        files[path] = bytes;
        return true;
    }

    void ShowWriteFailure(const std::string& text, const std::string& title) override {
        boxes.push_back({text, title});
    }
};
