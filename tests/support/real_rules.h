// What the viewer, the sorting tool and the checking tool themselves say
// of an entry on a screen of a given size, through their own rule
// functions, for entries as a data file holds them: display lines joined
// by |, each entry on a line of its own ended by CR LF; in a code page
// 437 data file, or in a UTF-8 one (after the mark), where they measure
// a display line in columns.
#pragma once

#include <cstring>
#include <string>

#include "audit/oversize.h"
#include "console/screen_size.h"
#include "sieve/judge.h"
#include "viewer/calendar.h"
#include "viewer/entry.h"
#include "viewer/window_display.h"

struct RealVerdicts {
    bool viewer_reads_whole;   // the viewer's entry buffer takes the line and its CR LF
    bool viewer_shows;         // its window fits, on every day of the week
    bool sieve_keeps;          // psieve puts it in pithies.ok
    bool audit_passes;         // paudit does not list it, and reads it in one piece

    bool all() const { return viewer_reads_whole && viewer_shows && sieve_keeps && audit_passes; }
};

inline RealVerdicts real_verdicts(const std::string& entry, int width, int height, bool utf8)
{
    RealVerdicts v;
    // The viewer reads in binary mode, so the CR LF stays; the tools
    // read in text mode, where the CR goes.
    std::string read_by_viewer = entry + "\r\n";
    v.viewer_reads_whole = read_by_viewer.size() <= static_cast<size_t>(entry_buffer_size - 1);
    v.viewer_shows = true;
    for (const char* day : day_names) {
        char title[32];
        std::snprintf(title, sizeof title, " %s's Thought... ", day);
        std::string held = read_by_viewer.substr(0, static_cast<size_t>(entry_buffer_size - 1));
        v.viewer_shows = v.viewer_shows && frame_fits(frame_measure(title, held.c_str(), utf8), width, height);
    }
    std::string read_by_tools = entry + "\n";
    ScreenSize screen = {static_cast<unsigned char>(width), static_cast<unsigned char>(height)};
    int tools_length = static_cast<int>(read_by_tools.size());
    v.sieve_keeps = utf8 ? !entry_is_bad_utf8(read_by_tools.data(), tools_length, sieve_limits(screen))
                         : !entry_is_bad(read_by_tools.data(), tools_length, sieve_limits(screen));
    v.audit_passes = read_by_tools.size() <= static_cast<size_t>(audit_read_size) &&
                     !(utf8 ? entry_is_oversized_utf8(read_by_tools.c_str(), audit_limits(screen))
                            : entry_is_oversized(read_by_tools.c_str(), audit_limits(screen)));
    return v;
}
