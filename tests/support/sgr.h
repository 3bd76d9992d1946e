// The SGR sequences (ESC [ parameters m) in what a program sent a
// terminal.
#pragma once

#include <string>
#include <vector>

// The parameters of each SGR sequence in bytes, in order: "0" for
// ESC [ 0 m, "0;33;46" for ESC [ 0 ; 33 ; 46 m.
inline std::vector<std::string> sgr_parameters(const std::string& bytes)
{
    std::vector<std::string> found;
    for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
        size_t end = bytes.find_first_not_of("0123456789;?", at + 2);
        if (end != std::string::npos && bytes[end] == 'm')
            found.push_back(bytes.substr(at + 2, end - at - 2));
    }
    return found;
}
