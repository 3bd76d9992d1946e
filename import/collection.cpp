/*
 * Reads one input entry by entry and sends each to the data file or the rejects, counting as it
 * goes. The conversion and the way entries are told apart are settled before the first entry is
 * taken, since both the line splitting and the notes depend on them. The reader, entry buffers,
 * recoders and totals belong to the run, so counts add up over several inputs, while the returned
 * notes cover one input.
 */
#include "import/collection.h"

#include <cstring>
#include <string>
#include <unistd.h>

#include "import/fit.h"
#include "import/rejects.h"
#include "platform/utf8.h"

namespace {

// A UTF-8 data file starts with the mark, written just before its first
// entry, so that a run that writes no entry writes nothing.
void write_entry(ImportRun* run, const std::string& text)
{
    // The flag belongs to the run, so a second input adds its entries without another mark in the
    // middle of the file.
    if (run->mark_due) {
        output_write(&run->output, utf8_mark, utf8_mark_length);
        run->mark_due = false;
    }
    output_write(&run->output, text.data(), text.size());
    output_write(&run->output, "\r\n", 2);
    import_check_written(run, &run->output);
}

// A data file is code page 437 unless it starts with the UTF-8 mark,
// which is the file's and no entry's: it is passed over, and the rest
// read as UTF-8. Returns the conversion to read the rest with: null for
// UTF-8.
Recoder* data_file_reading(ImportRun* run, const char* name, int fd)
{
    off_t at = lseek(fd, 0, SEEK_CUR);
    char start[utf8_mark_length];
    // pread leaves the file position alone, so without a mark the reader still gets these bytes as
    // text. With a mark at offset 0, the seek below moves to offset 3.
    ssize_t got = at < 0 ? -1 : pread(fd, start, sizeof start, at);
    if (got > 0 && utf8_has_mark(start, static_cast<size_t>(got))) {
        lseek(fd, at + static_cast<off_t>(utf8_mark_length), SEEK_SET);
        return nullptr;
    }
    // Opened at the first need and kept in the run for later data files; the second name is tried
    // only if the first fails.
    if (!run->data_file_recoder_open) {
        run->data_file_recoder_open =
            recode_open(&run->data_file_recoder, "CP437") || recode_open(&run->data_file_recoder, "IBM437");
        if (!run->data_file_recoder_open)
            import_fail(run, "%s: the C library cannot read code page 437", name);
    }
    return &run->data_file_recoder;
}

bool starts_with_utf16_mark(const std::string& bytes)
{
    return bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

} // namespace

CollectionNotes import_read_collection(ImportRun* run, const char* name, int fd, CollectionFormat format)
{
    const ImportArguments& arguments = run->arguments;
    bool data_file = format == collection_data_file;
    // A data file holds one entry a line, whatever the arguments ask for.
    FortuneReading reading = data_file ? fortune_reading_lines : arguments.reading;
    CollectionNotes notes = {false, false, reading, false, 0, 0};
    Recoder* recoder = data_file ? data_file_reading(run, name, fd)
                                 : arguments.from != nullptr ? &run->recoder : nullptr;
    fortune_start(&run->reader, fd, arguments.delimiter, reading, recoder);
    if (fortune_look_ahead(&run->reader)) {
        notes.binary = true;
        notes.utf16_mark = recoder == nullptr && starts_with_utf16_mark(run->reader.block);
        return notes;
    }
    notes.reading = run->reader.reading;
    notes.reading_found = run->reader.reading_found;
    // Taken from the reader after the look-ahead, because the reading asked for may have left the
    // choice to the input's start.
    const bool bars_split_lines = notes.reading == fortune_reading_lines;
    FitBound bound = fit_bound(arguments.width, arguments.height);
    FortuneEntry* entry = &run->entry;
    ConvertedEntry* converted = &run->converted;
    ImportTotals* totals = &run->totals;
    for (;;) {
        FortuneStep step = fortune_next(&run->reader, entry);
        if (step == fortune_end)
            break;
        if (step == fortune_failed)
            import_fail(run, "%s: read error: %s", name, std::strerror(run->reader.error));
        if (entry->oversized) {
            // An oversized entry comes in pieces, and only the last one closes the reject and
            // counts: three pieces add one to read and one to oversized.
            import_write_reject(run, entry->raw, entry->last_piece);
            if (entry->last_piece) {
                totals->read++;
                totals->oversized++;
            }
            continue;
        }
        ConvertOutcome outcome =
            convert_entry(&run->charsets, entry->raw, bars_split_lines, bound, run->encoding, converted);
        // An entry with nothing left after conversion is not counted as read, so read grows by
        // exactly one for each entry written, rejected or oversized.
        if (outcome == convert_empty)
            continue;
        totals->read++;
        if (converted->read_as == charset_read_windows_1252)
            notes.windows_1252++;
        if (outcome == convert_fits) {
            write_entry(run, converted->text);
            totals->written++;
            totals->no_form += converted->no_form;
        } else {
            import_write_reject(run, entry->raw, true);
            totals->rejected++;
        }
    }
    // A data file's own recoder is left out, as this count is only for --from.
    if (recoder != nullptr && !data_file)
        notes.invalid = recoder->invalid;
    return notes;
}
