// An input in a character set the user names, turned into UTF-8 as it
// streams, so that the rest of the import reads it as any UTF-8 input.
#pragma once

#include <cstddef>
#include <iconv.h>
#include <string>

struct Recoder {
    iconv_t cd;
    std::string work;      // the bytes being converted
    std::string pending;   // the start of a character whose end has not come yet
    long invalid;          // bytes of the input so far that are not in its character set
};

// Opens a conversion from the character set named from (an iconv name)
// to UTF-8. False when the C library knows no such character set.
bool recode_open(Recoder* recoder, const char* from);

// Closes the conversion recode_open opened.
void recode_close(Recoder* recoder);

// Readies the conversion for a new input.
void recode_start(Recoder* recoder);

// Appends to out the UTF-8 for the next length bytes of the input; with
// at_end, the input ends after them. A byte that is not in the input's
// character set, or a character cut short by the end, becomes U+FFFD
// and is counted in invalid.
void recode_add(Recoder* recoder, const char* bytes, size_t length, bool at_end, std::string* out);
