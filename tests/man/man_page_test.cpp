// The manual pages as the build fills them in: plain ASCII roff that
// groff formats with every warning on and none given, with the sections
// a user looks for.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "support/run_program.h"
#include "support/temp_dir.h"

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
    for (size_t start = 0; start < help.out.size();) {
        size_t end = help.out.find('\n', start);
        std::string line = help.out.substr(start, end - start);
        size_t text = line.find_first_not_of(' ');
        if (text != std::string::npos && text >= 2 && text <= 6 && line[text] == '-')
            listed += line.substr(text, line.find("  ", text) - text) + "\n";
        start = end == std::string::npos ? help.out.size() : end + 1;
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
