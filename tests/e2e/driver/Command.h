#pragma once
#include <string>
#include <vector>

// A driver command: takes its words, answers one line ("ok ..." or "err ...").
using CommandFunction = std::string (*)(const std::vector<std::string>& args);

// Each command file registers its commands with a static CommandRegistration.
struct CommandRegistration {
    CommandRegistration(const char* name, CommandFunction function);
};

const CommandFunction* FindCommand(const std::string& name);

// Texts cross the pipe as hex of their ANSI bytes, so GBK survives any console code page.
std::string ToHex(const std::string& bytes);
std::string FromHex(const std::string& hex);
