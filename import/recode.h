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
    int unit;              // bytes of the character set's smallest unit: 2 in UTF-16, 4 in UTF-32, else 1
    bool ebcdic;           // an EBCDIC code page, whose text ends its lines with NEL
};

// Opens a conversion from the character set named from (an iconv name)
// to UTF-8, and learns the set's unit and whether it is EBCDIC from how
// it spells the letter A. False when the C library knows no such
// character set.
bool recode_open(Recoder* recoder, const char* from);

// Closes the conversion recode_open opened.
void recode_close(Recoder* recoder);

// Readies the conversion for a new input.
void recode_start(Recoder* recoder);

// Appends to out the UTF-8 for the next length bytes of the input; with
// at_end, the input ends after them. A unit that is not in the input's
// character set, or a character cut short by the end, becomes U+FFFD
// and its bytes are counted in invalid; the text goes on from the next
// unit, so a bad unit of UTF-16 is one U+FFFD and the rest is read in
// step.
void recode_add(Recoder* recoder, const char* bytes, size_t length, bool at_end, std::string* out);
