// The plain model of text-mode reading, for every test and fuzz target
// that checks what a text reader gives: the data end at the first
// Ctrl-Z, every CR is dropped, and a read takes bytes up to and
// including an LF, at most a given number of them.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

// The stored bytes before the first Ctrl-Z: all the data there is.
inline std::string text_mode_data(const std::string& stored)
{
    return stored.substr(0, stored.find('\x1A'));
}

// The text with every CR left out. The stretches between CRs are found
// with memchr, so that a file of a megabyte costs little to check.
inline std::string without_crs(const std::string& stored)
{
    std::string text;
    const char* p = stored.data();
    const char* end = p + stored.size();
    while (p < end) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
        const char* stop = cr ? cr : end;
        text.append(p, static_cast<size_t>(stop - p));
        p = cr ? cr + 1 : end;
    }
    return text;
}

// Everything a text reader gives of a file, read to its end.
inline std::string text_mode_text(const std::string& stored)
{
    return without_crs(text_mode_data(stored));
}

// One read from data (stored bytes, nothing from a Ctrl-Z on) at pos:
// its text, CRs left out, at most most bytes up to and including an
// LF; where the next read starts; and whether the read is complete, that
// is, it ended at its LF or its limit rather than where data ends. A
// CR after a read that reached its limit is left to the next read.
struct ModelRead {
    std::string text;
    size_t next;
    bool complete;
};

inline ModelRead text_mode_read(const std::string& data, size_t pos, size_t most)
{
    ModelRead read = {"", pos, false};
    while (read.next < data.size() && read.text.size() < most) {
        char c = data[read.next++];
        if (c == '\r')
            continue;
        read.text += c;
        if (c == '\n')
            break;
    }
    read.complete = read.text.size() == most || (!read.text.empty() && read.text.back() == '\n');
    return read;
}

// Every read a text reader makes of a file with reads of at most most
// bytes, in order, to the end of the data.
inline std::vector<std::string> text_mode_reads(const std::string& stored, size_t most)
{
    std::string data = text_mode_data(stored);
    std::vector<std::string> reads;
    size_t pos = 0;
    for (;;) {
        ModelRead read = text_mode_read(data, pos, most);
        // Nothing but CRs left: no read.
        if (read.text.empty())
            return reads;
        reads.push_back(read.text);
        pos = read.next;
    }
}
