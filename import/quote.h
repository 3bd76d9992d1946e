// File names as the import's messages show them, quoted the way the GNU
// tools quote them for a shell ("shell-escape"): a name that holds
// nothing a shell or a terminal would take otherwise stays as it is;
// any other goes in single quotes, with each control byte, and each byte
// the locale cannot show, as $'\ooo' (or $'\n' and the like) between
// them, so that no name sends the terminal a control sequence and every
// one can be pasted back into a shell. A name whose only odd characters
// are single quotes and blanks goes in double quotes instead: "it's".
#pragma once

#include <string>

// name as messages show it, in the locale of the process's environment.
std::string import_quoted_name(const char* name);

// The same with the locale's character set given: UTF-8 (characters
// that can be printed stay as they are) or a single-byte one (every byte
// above 7F is escaped).
std::string import_quoted_name_in(const char* name, bool utf8);
