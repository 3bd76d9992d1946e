#include "import/collection.h"

#include <cstring>
#include <string>

#include "import/fit.h"

namespace {

void write_entry(ImportRun* run, const std::string& text)
{
    text_writer_write_stored(&run->output.writer, text.data(), static_cast<int>(text.size()));
    text_writer_write_stored(&run->output.writer, "\r\n", 2);
    import_check_written(run, &run->output);
}

// Rejected entries go out as they were read, each ended by a delimiter
// line, so that the rejects are a collection of their own. An entry
// past the cap comes in pieces; ends tells the last one.
void write_reject(ImportRun* run, const std::string& raw, bool ends)
{
    if (!run->rejects_open)
        return;
    TextWriter* writer = &run->rejects.writer;
    text_writer_write_stored(writer, raw.data(), static_cast<int>(raw.size()));
    if (!raw.empty())
        run->last_reject_byte = raw.back();
    if (ends) {
        if (run->last_reject_byte != '\n' && run->last_reject_byte != '\0')
            text_writer_write_stored(writer, "\n", 1);
        char delimiter_line[2] = {run->arguments.delimiter, '\n'};
        text_writer_write_stored(writer, delimiter_line, 2);
        run->last_reject_byte = '\0';
    }
    import_check_written(run, &run->rejects);
}

} // namespace

CollectionNotes import_read_collection(ImportRun* run, const char* name, int fd)
{
    const ImportArguments& arguments = run->arguments;
    CollectionNotes notes = {false, 0, 0};
    Recoder* recoder = arguments.from != nullptr ? &run->recoder : nullptr;
    fortune_start(&run->reader, fd, arguments.delimiter, arguments.lines, recoder);
    if (fortune_looks_binary(&run->reader)) {
        notes.binary = true;
        return notes;
    }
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
            write_reject(run, entry->raw, entry->last_piece);
            if (entry->last_piece) {
                totals->read++;
                totals->rejected++;
            }
            continue;
        }
        ConvertOutcome outcome = convert_entry(&run->charsets, entry->raw, arguments.lines, bound, converted);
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
            write_reject(run, entry->raw, true);
            totals->rejected++;
        }
    }
    if (recoder != nullptr)
        notes.invalid = recoder->invalid;
    return notes;
}
