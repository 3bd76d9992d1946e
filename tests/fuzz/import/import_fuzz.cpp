// The import over arbitrary input, through the function the tool reads
// each input with: the collection is read as the tool reads it (in the
// fortune format, one entry a line or as its start shows, as UTF-8 or
// in a named character set, or as a data file) on an arbitrary screen,
// into a data file and rejects in memory, once in code page 437 and
// once in UTF-8.
// Every entry read is written or rejected; every entry written is a data
// file's entry that fits: no control byte, CR or LF in it (in UTF-8 no
// C1 control, no U+FEFF and no ill-formed byte either, and the mark
// before the first entry), and the viewer, psieve and paudit, by their
// own rules for that kind of data file, all take it there.
// The reader alone, over the same input, never holds a piece much
// longer than its cap, and each entry it gives is laid out with every
// character kept, no indentation stepping within a paragraph and, in
// UTF-8, no grapheme cluster split. A width byte of FF (a width that
// other bytes give too) stands for the default screen, 80 x 24.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "fuzz_input.h"
#include "import/charset.h"
#include "import/collection.h"
#include "import/fit.h"
#include "import/fortune.h"
#include "import/recode.h"
#include "import/run.h"
#include "platform/utf8.h"
#include "support/clusters.h"
#include "support/layout_faults.h"
#include "support/real_rules.h"

namespace {

const char* const character_sets[] = {"UTF-16", "ISO-8859-1", "SHIFT_JIS", "UTF-8", "UTF-32", "IBM037"};
constexpr int character_set_count = sizeof character_sets / sizeof character_sets[0];
const char delimiters[] = {'%', '%', '%', '#', '|', '-', '*', '~'};

// A run for each way of reading the characters: as UTF-8, and with
// --from for each character set above. Their conversions stay open from
// one input to the next, as in one run of the tool over many inputs.
ImportRun runs[1 + character_set_count];

MemoryFile input;
MemoryFile data_file;
MemoryFile rejects;
FortuneReader reader;
FortuneEntry piece;
ConvertedEntry laid_out;

// Points an output of the run at a file in memory, emptied.
void write_to(OutputFile* output, const MemoryFile& file)
{
    memory_file_put(file, "");
    if (lseek(file.fd, 0, SEEK_SET) != 0)
        std::abort();
    output->shown = "standard output";
    output->terminal = false;
    output->kind = output_to_stream;
    output->temp_path[0] = '\0';
    output->temp_fd = -1;
    int fd = dup(file.fd);   // the writer closes its own
    if (fd < 0)
        std::abort();
    text_writer_attach(&output->writer, fd);
}

std::string contents(const MemoryFile& file)
{
    struct stat st;
    if (fstat(file.fd, &st) != 0)
        std::abort();
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    if (!bytes.empty() && pread(file.fd, &bytes[0], bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    return bytes;
}

// A UTF-8 entry holds nothing but well-formed characters that are
// neither controls (C0, DEL, C1) nor U+FEFF.
void check_utf8_characters(const std::string& text)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t at = 0; at < text.size();) {
        Utf8Sequence s = utf8_decode(bytes + at, text.size() - at);
        FUZZ_CHECK(s.code != utf8_ill_formed);
        FUZZ_CHECK(s.code >= 0x20 && s.code != 0x7F && !(s.code >= 0x80 && s.code <= 0x9F) && s.code != 0xFEFF);
        at += static_cast<size_t>(s.length);
    }
}

void check_entry(const std::string& text, int width, int height, Encoding encoding)
{
    FUZZ_CHECK(!text.empty());
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        FUZZ_CHECK(u >= 0x20 && u != 0x7F);
    }
    if (encoding == encoding_utf8)
        check_utf8_characters(text);
    FUZZ_CHECK(fit_entry_holds(text.data(), text.size(), fit_bound(width, height), encoding));
    RealVerdicts verdicts = real_verdicts(text, width, height, encoding == encoding_utf8);
    FUZZ_CHECK(verdicts.viewer_reads_whole);
    FUZZ_CHECK(verdicts.viewer_shows);
    FUZZ_CHECK(verdicts.sieve_keeps);
    FUZZ_CHECK(verdicts.audit_passes);
}

// The data file's entries, each ended by CR LF, after the mark in UTF-8
// (and nothing at all without an entry); returns how many.
long long check_data_file(const std::string& data, int width, int height, Encoding encoding)
{
    long long entries = 0;
    size_t at = 0;
    if (encoding == encoding_utf8 && !data.empty()) {
        FUZZ_CHECK(utf8_has_mark(data.data(), data.size()));
        at = utf8_mark_length;
        FUZZ_CHECK(at < data.size());
    }
    while (at < data.size()) {
        size_t end = data.find("\r\n", at);
        FUZZ_CHECK(end != std::string::npos);
        check_entry(data.substr(at, end - at), width, height, encoding);
        entries++;
        at = end + 2;
    }
    return entries;
}

// Whether a display line of text (UTF-8, joined by |) takes more columns
// than its room.
bool holds_a_line_over_its_room(const std::string& text, FitBound bound)
{
    int line = 0;
    for (size_t start = 0;; line++) {
        size_t bar = text.find('|', start);
        size_t end = bar == std::string::npos ? text.size() : bar;
        int room = bar == std::string::npos ? bound.last_line : line == 0 ? bound.first_line : bound.middle_line;
        if (utf8_line_columns(text.data() + start, end - start) > static_cast<uint64_t>(room))
            return true;
        if (bar == std::string::npos)
            return false;
        start = bar + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (int i = 0; i <= character_set_count; i++) {
        ImportRun& run = runs[i];
        if (!charset_open(&run.charsets))
            std::abort();
        run.arguments.from = i == 0 ? nullptr : character_sets[i - 1];
        if (run.arguments.from != nullptr && !recode_open(&run.recoder, run.arguments.from))
            std::abort();
    }
    input = memory_file_create("import-input");
    data_file = memory_file_create("import-data-file");
    rejects = memory_file_create("import-rejects");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in = {data, size};
    unsigned options = take_byte(&in);
    unsigned width_byte = take_byte(&in);
    int width = fit_min_width + static_cast<int>(width_byte % (fit_max_size - fit_min_width + 1));
    int height = fit_min_height + static_cast<int>(take_byte(&in) % (fit_max_size - fit_min_height + 1));
    if (width_byte == 0xFF) {
        width = fit_default_width;
        height = fit_default_height;
    }
    // One entry a line, the fortune format or as its start shows; or as
    // the data file being written: one a line, in code page 437 or after
    // the UTF-8 mark.
    FortuneReading reading = options & 8   ? fortune_reading_found
                             : options & 1 ? fortune_reading_lines
                                           : fortune_reading_fortune;
    CollectionFormat format = options & 0x80 ? collection_data_file : collection_as_given;
    ImportRun& run = runs[options & 2 ? 1 + (options >> 2) % character_set_count : 0];
    char delimiter = delimiters[(options >> 4) % sizeof delimiters];
    memory_file_put(input, take_rest(&in));

    run.arguments.delimiter = delimiter;
    run.arguments.reading = reading;
    run.arguments.width = width;
    run.arguments.height = height;
    long long read_in_cp437 = -1;
    for (Encoding encoding : {encoding_cp437, encoding_utf8}) {
        if (lseek(input.fd, 0, SEEK_SET) != 0)
            std::abort();
        run.encoding = encoding;
        run.mark_due = encoding == encoding_utf8;
        run.totals = ImportTotals{};
        run.every_input_one_a_line = reading == fortune_reading_lines || format == collection_data_file;
        run.rejects_form = rejects_undecided;
        write_to(&run.output, data_file);
        write_to(&run.rejects, rejects);
        run.rejects_open = true;
        CollectionNotes notes = import_read_collection(&run, input.path, input.fd, format);
        FUZZ_CHECK(text_writer_close(&run.output.writer));
        FUZZ_CHECK(text_writer_close(&run.rejects.writer));

        const ImportTotals& totals = run.totals;
        if (notes.binary)
            FUZZ_CHECK(totals.read == 0);
        else if (format == collection_data_file)
            FUZZ_CHECK(notes.reading == fortune_reading_lines && !notes.reading_found);
        else
            FUZZ_CHECK((reading == fortune_reading_found ? notes.reading != fortune_reading_found
                                                         : notes.reading == reading) &&
                       notes.reading_found == (reading == fortune_reading_found));
        FUZZ_CHECK(totals.read == totals.written + totals.rejected + totals.oversized);
        FUZZ_CHECK(notes.windows_1252 <= totals.read);
        FUZZ_CHECK(check_data_file(contents(data_file), width, height, encoding) == totals.written);
        FUZZ_CHECK(contents(rejects).empty() == (totals.rejected + totals.oversized == 0));
        // What code page 437 transliterates to nothing may leave it an
        // empty entry that UTF-8 keeps.
        if (encoding == encoding_utf8)
            FUZZ_CHECK(totals.no_form == 0 && totals.read >= read_in_cp437);
        read_in_cp437 = totals.read;
    }

    // The reader on its own, for the size of what it holds.
    if (lseek(input.fd, 0, SEEK_SET) != 0)
        std::abort();
    fortune_start(&reader, input.fd, delimiter, reading, run.arguments.from ? &run.recoder : nullptr);
    if (fortune_look_ahead(&reader))
        return 0;
    for (;;) {
        FortuneStep step = fortune_next(&reader, &piece);
        FUZZ_CHECK(step != fortune_failed);
        if (step == fortune_end)
            break;
        FUZZ_CHECK(piece.raw.size() <= fortune_entry_cap + 128 * 1024);
        if (piece.oversized)
            continue;
        for (Encoding encoding : {encoding_cp437, encoding_utf8}) {
            ConvertOutcome outcome = convert_entry(&run.charsets, piece.raw, reader.reading == fortune_reading_lines,
                                                   fit_bound(width, height), encoding, &laid_out);
            if (outcome == convert_empty)
                continue;
            LayoutFaults faults = layout_faults(laid_out.lines, laid_out.text, encoding);
            FUZZ_CHECK(faults.characters_kept);
            if (encoding == encoding_utf8)
                FUZZ_CHECK(!clusters_split(laid_out.lines, laid_out.text));
            // A grapheme cluster wider than a display line (a letter with
            // dozens of marks that take a column each) cannot be laid
            // out at all: such an entry is too large, however it goes.
            if (encoding == encoding_utf8 && holds_a_line_over_its_room(laid_out.text, fit_bound(width, height))) {
                FUZZ_CHECK(outcome == convert_too_large);
                continue;
            }
            FUZZ_CHECK(faults.stair_steps == 0);
        }
    }
    return 0;
}
