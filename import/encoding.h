// The character encodings a data file is written in: UTF-8, where every
// character is kept and a display line is measured in the columns a
// terminal gives it (platform/utf8.h), and code page 437, where each
// byte is a character and a column.
#pragma once

enum Encoding {
    encoding_utf8,    // with the mark before the first entry, as a UTF-8 data file starts
    encoding_cp437,
};

// The encoding that name names: utf-8 or utf8, cp437 or ibm437, in any
// case. False for any other name.
bool encoding_from_name(const char* name, Encoding* encoding);
