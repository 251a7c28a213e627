// Writes the manual page quox.6 from the game's own --help text, so the two
// say the same thing: the usage line becomes the synopsis, the first
// paragraph the description, each "Heading:" a section, each "  term  what"
// line a tagged paragraph, anything else running text.
//
//   quoxman OUTPUT     (written atomically: OUTPUT.tmp, then renamed)

#include "files/atomic_file.h"
#include "platform/data_paths.h"
#include "shell/command_line.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string trimmed(const std::string& text)
{
    std::string::size_type first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Roff sees backslashes and a dot or quote at the start of a line as its own;
// a dash that starts a word is an option's minus sign, not a hyphen.
std::string escaped(const std::string& text)
{
    std::string out;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        char c = text[i];
        char before = i == 0 ? ' ' : text[i - 1];
        if (c == '\\')
            out += "\\e";
        else if (c == '-' && (before == ' ' || before == '(' || before == '[' || before == '|' || before == '-'))
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

bool isHeading(const std::string& line)
{
    return !line.empty() && line[0] != ' ' && line.back() == ':' && line.find(' ') == std::string::npos;
}

std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

std::string manualPage(const std::string& usage, const std::string& version)
{
    std::vector<std::string> lines;
    std::istringstream in(usage);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);

    const std::string usagePrefix = "Usage: quox";
    std::string synopsis;
    size_t i = 0;
    if (!lines.empty() && lines[0].compare(0, usagePrefix.size(), usagePrefix) == 0)
        synopsis = trimmed(lines[i++].substr(usagePrefix.size()));
    while (i < lines.size() && trimmed(lines[i]).empty())
        ++i;

    // The description runs to the first heading; its first sentence names
    // the game in the whatis line.
    std::string description;
    for (; i < lines.size() && !isHeading(lines[i]); ++i)
        description += (description.empty() ? "" : "\n") + lines[i];
    std::string summary = description;
    for (char& c : summary)
        if (c == '\n')
            c = ' ';
    summary = summary.substr(0, (summary + " ").find(". "));

    std::string page;
    page += ".TH QUOX 6 \"\" \"" + escaped(version) + "\" \"Games\"\n";
    page += ".nh\n.ad l\n";
    page += ".SH NAME\nquox \\- " + escaped(summary) + "\n";
    page += ".SH SYNOPSIS\n\\fBquox\\fR " + escaped(synopsis) + "\n";
    page += ".SH DESCRIPTION\n";
    bool inParagraph = true;
    std::istringstream described(description);
    for (std::string line; std::getline(described, line);) {
        if (trimmed(line).empty()) {
            inParagraph = false;
            continue;
        }
        if (!inParagraph)
            page += ".PP\n";
        inParagraph = true;
        page += escaped(trimmed(line)) + "\n";
    }

    // Sections: tagged paragraphs for "  term  what" lines; an indented line
    // that carries on past a term's column continues that term's text.
    bool inEntry = false;
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::string text = trimmed(line);
        if (text.empty()) {
            inParagraph = inEntry = false;
            continue;
        }
        if (isHeading(line)) {
            page += ".SH " + escaped(upper(text.substr(0, text.size() - 1))) + "\n";
            inParagraph = inEntry = false;
            continue;
        }
        std::string::size_type indent = line.find_first_not_of(' ');
        std::string::size_type gap = text.find("  ");
        if (indent > 0 && gap != std::string::npos) {
            page += ".TP\n\\fB" + escaped(text.substr(0, gap)) + "\\fR\n" + escaped(trimmed(text.substr(gap))) + "\n";
            inEntry = true;
            inParagraph = false;
        } else if (inEntry && indent > 2) {
            page += escaped(text) + "\n";
        } else {
            if (!inParagraph)
                page += ".PP\n";
            page += escaped(text) + "\n";
            inParagraph = true;
            inEntry = false;
        }
    }
    return page;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quoxman OUTPUT\n");
        return 2;
    }
    // The places as an installed game finds them, said for any prefix.
    DataPlaces places{"<prefix>/share/quox", "$XDG_CACHE_HOME/quox", "$XDG_DATA_HOME/quox", "$XDG_CONFIG_HOME/quox"};
    AtomicFile page(argv[1]);
    if (!page.write(manualPage(usageText(places), versionText())) || !page.commit()) {
        std::fprintf(stderr, "quoxman: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
