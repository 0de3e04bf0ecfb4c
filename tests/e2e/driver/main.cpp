// yxdriver: a Win32 helper that end-to-end tests run in the same Wine prefix as yingxia.exe.
// It reads one command per line on stdin and answers one line on stdout.
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>

#include "Command.h"

namespace {

std::map<std::string, CommandFunction>& Registry() {
    static std::map<std::string, CommandFunction> registry;
    return registry;
}

}  // namespace

CommandRegistration::CommandRegistration(const char* name, CommandFunction function) { Registry()[name] = function; }

const CommandFunction* FindCommand(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

std::string ToHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) { hex += digits[c >> 4]; hex += digits[c & 15]; }
    return hex.empty() ? "-" : hex;
}

std::string FromHex(const std::string& hex) {
    if (hex == "-") return {};
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

int main() {
    // Rectangles and positions in physical pixels, as the program (DPI aware) sees them, at every
    // display scale.
    SetProcessDPIAware();
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string name;
        words >> name;
        if (name.empty()) continue;
        if (name == "quit") break;
        std::vector<std::string> args;
        for (std::string word; words >> word;) args.push_back(word);
        const CommandFunction* command = FindCommand(name);
        const std::string answer = command ? (*command)(args) : "err unknown command " + name;
        std::fputs((answer + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
    return 0;
}
