#pragma once
#include <windows.h>
#include <ole2.h>
#include <string>

// Makes the folder the current directory, so relative paths resolve there.
void SetCurrentDirectoryTo(const std::u16string& folder);

// The full path of the program file, as the system started it.
std::u16string ProgramFilePath();

// The folder that holds the program file, without a trailing "\".
std::u16string ProgramDirectory();

// OLE for the GUI thread, from start-up to the end of the program.
class OleSession {
public:
    OleSession() : ok_(SUCCEEDED(OleInitialize(nullptr))) {}
    ~OleSession() { if (ok_) OleUninitialize(); }
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;

private:
    bool ok_;
};
