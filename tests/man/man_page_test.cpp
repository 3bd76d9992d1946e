// The manual pages as the build fills them in: plain ASCII roff that
// groff formats with every warning on and none given, with the sections
// a user looks for, and an OPTIONS section that lists what the program's
// own help lists.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/text_pieces.h"

namespace {

const char* const pages[] = {"pithies.1", "psieve.1", "paudit.1", "pimport.1"};

std::string page_path(const char* page)
{
    return std::string(MAN_PAGES_DIR) + "/" + page;
}

TEST(ManPage, should_format_without_a_warning_from_groff)
{
    for (const char* page : pages) {
        std::string source = read_file(page_path(page));
        ASSERT_FALSE(source.empty()) << page;
        for (unsigned char c : source)
            ASSERT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7E)) << page << " holds byte " << int(c);
        EXPECT_EQ(source.find('@'), std::string::npos) << page << " holds a placeholder the build left";
        RunResult formatted = run_program({GROFF_PROGRAM, "-ww", "-man", "-Tutf8", "-z", page_path(page)});
        EXPECT_EQ(formatted.exit_code, 0) << page;
        EXPECT_EQ(formatted.err, "") << page;
    }
}

// The alternating font macros (.BR, .IR, ...) join their arguments with
// no space between them, so prose written as their arguments runs its
// words together ("afilethatdoesnot..."); no word of the pages is nearly
// that long.
TEST(ManPage, should_keep_its_words_apart_when_fonts_alternate)
{
    for (const char* page : pages) {
        RunResult formatted = run_program({GROFF_PROGRAM, "-man", "-Tutf8", "-P-cbou", page_path(page)});
        ASSERT_EQ(formatted.exit_code, 0) << page;
        size_t run = 0;
        for (size_t at = 0; at < formatted.out.size(); ++at) {
            run = std::isalpha((unsigned char)formatted.out[at]) ? run + 1 : 0;
            ASSERT_LT(run, 20u) << page << ": " << formatted.out.substr(at + 1 - run, 40);
        }
    }
}

TEST(ManPage, should_have_the_sections_a_user_looks_for)
{
    const char* const sections[] = {
        ".SH NAME\n", ".SH SYNOPSIS\n", ".SH DESCRIPTION\n", ".SH OPTIONS\n", ".SH \"THE DATA FILE\"\n",
        ".SH \"SCREEN SIZE\"\n", ".SH \"EXIT STATUS\"\n", ".SH FILES\n", ".SH EXAMPLES\n", ".SH \"SEE ALSO\"\n",
    };
    for (const char* page : pages) {
        std::string source = read_file(page_path(page));
        size_t at = 0;
        for (const char* section : sections) {
            size_t found = source.find(section, at);
            EXPECT_NE(found, std::string::npos) << page << " lacks " << section << "or has it out of order";
            if (found != std::string::npos)
                at = found;
        }
    }
}

// The text a line of roff that sets a tag in a font (.B, .BR, .BI, ...)
// shows: its arguments run together, the escapes the pages use in tags
// turned into their characters. Any other escape is returned in the
// text, where it can only fail to match.
std::string roff_text(const std::string& line)
{
    std::string text;
    size_t at = line.find(' ');
    while (at != std::string::npos && at < line.size()) {
        at = line.find_first_not_of(' ', at);
        if (at == std::string::npos)
            break;
        size_t end;
        if (line[at] == '"') {
            end = line.find('"', at + 1);
            text += line.substr(at + 1, end - at - 1);
            at = end == std::string::npos ? end : end + 1;
        } else {
            end = line.find(' ', at);
            text += line.substr(at, end - at);
            at = end;
        }
    }
    const std::pair<const char*, const char*> escapes[] = {
        {"\\-", "-"}, {"\\(aq", "'"}, {"\\fR", ""}, {"\\fP", ""}, {"\\fB", ""},
        {"\\fI", ""}, {"\\&", ""}, {"\\e", "\\"}, {"\\~", " "},
    };
    for (const auto& [escape, shown] : escapes) {
        for (size_t found = text.find(escape); found != std::string::npos; found = text.find(escape, found))
            text.replace(found, std::string(escape).size(), shown);
    }
    return text;
}

// The tags of the OPTIONS section of a page's roff, as text: the line
// after each .TP, but those of a list indented within an option (.RS to
// .RE).
std::vector<std::string> option_tags(const std::string& source)
{
    std::vector<std::string> tags;
    size_t at = source.find("\n.SH OPTIONS\n");
    if (at == std::string::npos)
        return tags;
    size_t end = source.find("\n.SH ", at + 1);
    int depth = 0;
    bool tag_next = false;
    for (size_t start = at + 1; start < end;) {
        size_t stop = source.find('\n', start);
        std::string line = source.substr(start, stop - start);
        start = stop + 1;
        if (tag_next && depth == 0)
            tags.push_back(roff_text(line));
        tag_next = line == ".TP" || line.compare(0, 4, ".TP ") == 0;
        depth += line == ".RS" || line.compare(0, 4, ".RS ") == 0;
        depth -= line == ".RE";
    }
    return tags;
}

// An option as both lists name it: a long option without its argument
// (--output), a short one (-o), a help request as typed (?, /?, -?),
// "path" for a file's name. The viewer knows an option by its first
// letter, so /T, /Text and /Txyz are one option, /T.
std::string option_word(std::string written, bool by_first_letter)
{
    if (written.size() >= 2 && written.front() == '\'' && written.back() == '\'')
        written = written.substr(1, written.size() - 2);
    if (written.empty() || (written[0] != '-' && written[0] != '/' && written[0] != '?'))
        return "path";
    if (by_first_letter && written[0] == '/' && written.size() >= 2 && std::isalpha((unsigned char)written[1]))
        return std::string("/") + char(std::toupper((unsigned char)written[1]));
    return written.substr(0, written.find_first_of(" ="));
}

// Every option of a list written "a, b" or "a or b".
void add_options(std::set<std::string>* options, std::string written, bool by_first_letter)
{
    for (const char* separator : {", ", " or "}) {
        for (size_t found = written.find(separator); found != std::string::npos; found = written.find(separator))
            written.replace(found, std::string(separator).size(), "\n");
    }
    size_t start = 0;
    while (start <= written.size()) {
        size_t end = written.find('\n', start);
        if (end == std::string::npos)
            end = written.size();
        if (end > start)
            options->insert(option_word(written.substr(start, end - start), by_first_letter));
        start = end + 1;
    }
}

// The options a help screen lists: the first column of each line that
// starts with blanks and then an option ("  -o, --output=FILE  write
// ...", "          ? or /?   Display ..."), and a path wherever the text
// names one in angle brackets ("PAUDIT <path to PITHIES.DAT>").
std::set<std::string> help_options(const std::string& help, bool by_first_letter)
{
    std::set<std::string> options;
    for (const std::string& line : lines_of(help)) {
        size_t first = line.find_first_not_of(' ');
        if (first != 0 && first != std::string::npos && std::string("-/?<").find(line[first]) != std::string::npos)
            add_options(&options, line.substr(first, line.find("  ", first) - first), by_first_letter);
        if (line.find('<') != std::string::npos && line.find('>', line.find('<')) != std::string::npos)
            options.insert("path");
    }
    return options;
}

struct ProgramPage {
    const char* program;
    const char* binary;
    const char* page;
    bool by_first_letter;
};

const ProgramPage programs[] = {
    {"pithies", PITHIES_BINARY, "pithies.1", true},
    {"psieve", PSIEVE_BINARY, "psieve.1", false},
    {"paudit", PAUDIT_BINARY, "paudit.1", false},
    {"pimport", PIMPORT_BINARY, "pimport.1", false},
};

std::string list(const std::set<std::string>& options)
{
    std::string text;
    for (const std::string& option : options)
        text += " " + option;
    return text;
}

// Every option a program's help lists is in its page's OPTIONS, and the
// page lists no option the program lacks: what the help screens of
// pithies, psieve and paudit leave out (their own ways to ask for them,
// --help and --version) is there all the same, and does what the page
// says.
TEST(ManPage, should_list_in_its_options_every_option_of_the_programs_help_and_no_other)
{
    for (const ProgramPage& p : programs) {
        SCOPED_TRACE(p.program);
        RunResult help = run_program({p.binary, "--help"});
        ASSERT_FALSE(help.out.empty());
        std::set<std::string> listed = help_options(help.out, p.by_first_letter);
        std::set<std::string> documented;
        for (const std::string& tag : option_tags(read_file(page_path(p.page))))
            add_options(&documented, tag, p.by_first_letter);
        ASSERT_FALSE(documented.empty()) << p.page << " has no option in its OPTIONS";

        std::set<std::string> undocumented;
        for (const std::string& option : listed) {
            if (!documented.count(option))
                undocumented.insert(option);
        }
        EXPECT_TRUE(undocumented.empty()) << "the help lists," << list(undocumented) << ", not in " << p.page
                                          << "'s OPTIONS:" << list(documented);

        const std::string version = std::string(p.program) + " (pithies) " PROJECT_VERSION "\n";
        for (const std::string& option : documented) {
            if (listed.count(option))
                continue;
            if (option == "--version") {
                RunResult shown = run_program({p.binary, option});
                EXPECT_EQ(shown.exit_code, 0);
                EXPECT_EQ(shown.out, version);
                continue;
            }
            if (option != "--help" && option != "?" && option != "/?" && option != "-?") {
                ADD_FAILURE() << p.page << " lists " << option << ", which the help does not:" << list(listed);
                continue;
            }
            RunResult shown = run_program({p.binary, option});
            EXPECT_EQ(shown.out, help.out) << option;
            EXPECT_EQ(shown.exit_code, help.exit_code) << option;
        }
    }
}

// The long options (--name) named at the start of a line of text, as
// the help lists them, or on the .TP tags of a page's OPTIONS section,
// as roff spells them (\-\-name).
std::set<std::string> long_options(const std::string& text, const std::string& dashes, const std::string& skip)
{
    std::set<std::string> names;
    for (size_t at = text.find(dashes); at != std::string::npos; at = text.find(dashes, at + 1)) {
        size_t start = at + dashes.size();
        size_t end = start;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-'))
            end++;
        if (end > start && text.compare(start, skip.size(), skip) != 0)
            names.insert(text.substr(start, end - start));
    }
    return names;
}

TEST(ManPage, should_name_in_pimport_options_what_its_help_lists)
{
    RunResult help = run_program({PIMPORT_BINARY, "--help"});
    ASSERT_EQ(help.exit_code, 0);
    // The option column of the help: the lines that start with a dash
    // after two blanks.
    std::string listed;
    for (const std::string& line : lines_of(help.out)) {
        size_t text = line.find_first_not_of(' ');
        if (text != std::string::npos && text >= 2 && text <= 6 && line[text] == '-')
            listed += line.substr(text, line.find("  ", text) - text) + "\n";
    }
    std::string page = read_file(page_path("pimport.1"));
    size_t options = page.find(".SH OPTIONS\n");
    size_t next = page.find("\n.SH ", options + 1);
    ASSERT_NE(options, std::string::npos);
    std::string tags;
    std::string section = page.substr(options, next - options);
    for (size_t at = section.find(".TP\n"); at != std::string::npos; at = section.find(".TP\n", at + 1)) {
        size_t tag = at + 4;
        tags += section.substr(tag, section.find('\n', tag) - tag) + "\n";
    }
    std::set<std::string> in_help = long_options(listed, "--", "-");
    std::set<std::string> in_page = long_options(tags, "\\-\\-", "\\");
    EXPECT_TRUE(in_help.count("encoding")) << listed;
    EXPECT_EQ(in_help, in_page) << "help:\n" << listed << "page:\n" << tags;
}

} // namespace
