// The Markdown documents of the tree: every relative link reaches a file
// that exists, and a link to a heading (FILE#anchor, or #anchor in the same
// file) reaches a heading of that file, with the anchor that a Markdown
// renderer gives it. And the failure messages that README.md lists are
// those of the manual page contest-programs(7), the reference.
#include "support/files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path source_dir = SOURCE_DIR;

// The anchor of a heading's text: lower case, every character but letters,
// digits, spaces, "-" and "_" left out, each space a "-".
std::string anchor_of(const std::string& heading) {
  std::string anchor;
  for (const char c : heading) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '_' || byte >= 0x80)
      anchor += static_cast<char>(std::tolower(byte));
    else if (c == ' ')
      anchor += '-';
  }
  return anchor;
}

// The lines of a Markdown text that are not in a fenced code block, with
// their code spans taken out, or with only their backquotes taken out where
// the spans' text counts (in a heading's anchor).
std::vector<std::string> prose_lines(const std::string& text, bool keep_code = false) {
  std::vector<std::string> lines;
  bool fenced = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.rfind("```", 0) == 0) {
      fenced = !fenced;
      continue;
    }
    if (!fenced)
      lines.push_back(std::regex_replace(line, std::regex(keep_code ? "`" : "`[^`]*`"), ""));
  }
  return lines;
}

std::set<std::string> anchors_of(const fs::path& file) {
  std::set<std::string> anchors;
  for (const std::string& line : prose_lines(e2e::read_file(file).value_or(""), true))
    if (std::smatch m; std::regex_match(line, m, std::regex("#{1,6} +(.*?) *")))
      anchors.insert(anchor_of(m[1]));
  return anchors;
}

// Every link of the Markdown documents (paths relative to root) that leads
// nowhere: "DOCUMENT: TARGET".
std::vector<std::string> broken_links(const fs::path& root,
                                      const std::vector<std::string>& documents) {
  std::vector<std::string> broken;
  const std::regex link(R"(\]\(([^)\s]+)\))");
  for (const std::string& document : documents) {
    const fs::path file = root / document;
    for (const std::string& line : prose_lines(e2e::read_file(file).value_or(""))) {
      for (auto m = std::sregex_iterator(line.begin(), line.end(), link);
           m != std::sregex_iterator(); ++m) {
        const std::string target = (*m)[1];
        if (std::regex_search(target, std::regex("^[a-z]+:")))
          continue; // an address, not a file of the tree
        const std::size_t hash = target.find('#');
        const std::string path = target.substr(0, hash);
        const fs::path reached = path.empty() ? file : file.parent_path() / path;
        const bool found =
            fs::exists(reached) &&
            (hash == std::string::npos || (fs::is_regular_file(reached) &&
                                           anchors_of(reached).contains(target.substr(hash + 1))));
        if (!found)
          broken.push_back(std::string(document).append(": ").append(target));
      }
    }
  }
  std::sort(broken.begin(), broken.end());
  return broken;
}

// The Markdown documents of the source tree: every .md file but those in
// git's folder and below the folders that .gitignore names (/build/, npm's),
// which the build and npm write; relative to the tree's top.
std::vector<std::string> tree_documents() {
  std::set<fs::path> written{source_dir / ".git"};
  const std::string ignored = e2e::read_file(source_dir / ".gitignore").value_or("");
  const std::regex folder(R"(^/(.+)/$)");
  for (const std::string& line : prose_lines(ignored))
    if (std::smatch m; std::regex_match(line, m, folder))
      written.insert(source_dir / std::string(m[1]));
  std::vector<std::string> documents;
  for (auto entry = fs::recursive_directory_iterator(source_dir);
       entry != fs::recursive_directory_iterator(); ++entry) {
    if (entry->is_directory() && written.contains(entry->path()))
      entry.disable_recursion_pending();
    else if (entry->is_regular_file() && entry->path().extension() == ".md")
      documents.push_back(fs::relative(entry->path(), source_dir).generic_string());
  }
  return documents;
}

// The text with every run of blanks made one space.
std::string one_line(const std::string& text) {
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

} // namespace

TEST(MarkdownLinks, EveryLinkOfTheTreeLeadsToAFileOrHeading) {
  const std::vector<std::string> documents = tree_documents();
  EXPECT_NE(std::find(documents.begin(), documents.end(), "README.md"), documents.end());
  EXPECT_EQ(broken_links(source_dir, documents), std::vector<std::string>{});
}

// A small tree with a link of each kind, good and broken; links in code
// are no links.
TEST(MarkdownLinks, FindsMissingFilesAndHeadings) {
  e2e::TempDir dir;
  fs::create_directories(dir.path() / "doc");
  e2e::write_file(
      dir.path() / "README.md",
      "# Top\n\n## The web page, and `its` test\n\n"
      "[a](doc/page.md) [b](doc/page.md#how-to-run-it) [c](#top)\n"
      "[d](doc/none.md) [e](doc/page.md#no-such-heading) [f](#the-web-page-and-its-test)\n"
      "[g](#the-web-page-and--test) [h](https://example.invalid/x.md)\n"
      "`[i](missing.md)`\n```\n[j](missing.md)\n```\n");
  e2e::write_file(dir.path() / "doc" / "page.md",
                  "# Page\n\n## How to run it\n\n[k](../README.md#top) [l](../README#top)\n");
  EXPECT_EQ(broken_links(dir.path(), {"README.md", "doc/page.md"}),
            (std::vector<std::string>{
                "README.md: #the-web-page-and--test", "README.md: doc/none.md",
                "README.md: doc/page.md#no-such-heading", "doc/page.md: ../README#top"}));
}

// The messages of the manual page, each after a .B or .BI line of its list,
// are the ones that README.md names, quoted, and doc/programs.md too.
TEST(FailureMessages, AreTheManualPagesInTheReadmeAndTheProgramsPage) {
  const std::string manual = e2e::read_file(source_dir / "man" / "contest-programs.7").value();
  const std::size_t list = manual.find("The messages are:");
  ASSERT_NE(list, std::string::npos);
  std::set<std::string> messages;
  const std::string rest = manual.substr(list, manual.find(".SH", list) - list);
  const std::regex item(R"(\.TP\n\.BI? ([^\n]+))");
  for (auto m = std::sregex_iterator(rest.begin(), rest.end(), item); m != std::sregex_iterator();
       ++m) {
    // .BI "I/O error " N is the message I/O error N.
    std::string words =
        std::regex_replace(std::string((*m)[1]), std::regex("\"([^\"]*)\" *"), "$1");
    messages.insert(words);
  }
  EXPECT_EQ(messages,
            (std::set<std::string>{"File not found", "Invalid filename", "Too many open files",
                                   "File access denied", "Invalid numeric input", "I/O error N"}));

  const std::string readme = one_line(e2e::read_file(source_dir / "README.md").value());
  const std::size_t from = readme.find("the second line is one of ");
  ASSERT_NE(from, std::string::npos);
  const std::string sentence = readme.substr(from, readme.find(';', from) - from);
  std::set<std::string> named;
  const std::regex quoted("\"([^\"]+)\"");
  for (auto m = std::sregex_iterator(sentence.begin(), sentence.end(), quoted);
       m != std::sregex_iterator(); ++m)
    named.insert((*m)[1]);
  EXPECT_EQ(named, messages) << "README.md: " << sentence;

  const std::string programs = one_line(e2e::read_file(source_dir / "doc" / "programs.md").value());
  for (const std::string& message : messages)
    EXPECT_NE(programs.find("\"" + message + "\""), std::string::npos)
        << "doc/programs.md does not name \"" << message << "\"";
}

// The token rules' numbers, where the manual page and doc/programs.md both
// give them: each stated in both (the page's "\-" read as "-").
TEST(TokenRules, TheProgramsPageStatesTheManualPagesNumbers) {
  std::string manual = one_line(e2e::read_file(source_dir / "man" / "contest-programs.7").value());
  manual = std::regex_replace(manual, std::regex(R"(\\-)"), "-");
  const std::string programs = one_line(e2e::read_file(source_dir / "doc" / "programs.md").value());
  const auto lower = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  };
  for (const std::string fact :
       {"bytes 0 to 32", "byte 26", "32 bytes", "-2147483648 to 2147483647", "8 significant"}) {
    EXPECT_NE(lower(manual).find(fact), std::string::npos) << "contest-programs.7: " << fact;
    EXPECT_NE(lower(programs).find(fact), std::string::npos) << "doc/programs.md: " << fact;
  }
}
