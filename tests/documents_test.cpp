// The Markdown documents of the tree: every relative link reaches a file
// that exists, and a link to a heading (FILE#anchor, or #anchor in the same
// file) reaches a heading of that file, with the anchor that a Markdown
// renderer gives it. And the failure messages that README.md lists are
// those of the manual page contest-programs(7), the reference.
#include "options.hpp"
#include "program_table.hpp"
#include "support/files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path source_dir = SOURCE_DIR;

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The text with every run of blanks made one space.
std::string one_line(const std::string& text) {
  std::string joined;
  for (const char c : text) {
    const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (!blank)
      joined += c;
    else if (!joined.empty() && joined.back() != ' ')
      joined += ' ';
  }
  return joined;
}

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
  std::vector<std::string> prose;
  bool fenced = false;
  for (const std::string& line : lines_of(text)) {
    if (line.starts_with("```")) {
      fenced = !fenced;
      continue;
    }
    if (fenced)
      continue;
    std::string kept;
    bool in_code = false;
    for (const char c : line) {
      if (c == '`')
        in_code = !in_code;
      else if (!in_code || keep_code)
        kept += c;
    }
    prose.push_back(kept);
  }
  return prose;
}

// The anchors of a Markdown file's headings (# to ###### and a space).
std::set<std::string> anchors_of(const fs::path& file) {
  std::set<std::string> anchors;
  for (const std::string& line : prose_lines(kit::read_file(file).value_or(""), true)) {
    const std::size_t hashes = line.find_first_not_of('#');
    if (hashes == 0 || hashes > 6 || hashes == std::string::npos || line[hashes] != ' ')
      continue;
    const std::size_t from = line.find_first_not_of(' ', hashes);
    const std::size_t to = line.find_last_not_of(' ');
    if (from != std::string::npos)
      anchors.insert(anchor_of(line.substr(from, to + 1 - from)));
  }
  return anchors;
}

// Whether a link's target is an address (https:, mailto:), not a file.
bool is_address(const std::string& target) {
  const std::size_t colon = target.find(':');
  return colon != std::string::npos && colon > 0 &&
         std::all_of(target.begin(), target.begin() + static_cast<std::ptrdiff_t>(colon),
                     [](unsigned char c) { return std::islower(c) != 0; });
}

// Every link of the Markdown documents (paths relative to root) that leads
// nowhere: "DOCUMENT: TARGET".
std::vector<std::string> broken_links(const fs::path& root,
                                      const std::vector<std::string>& documents) {
  std::vector<std::string> broken;
  for (const std::string& document : documents) {
    const fs::path file = root / document;
    for (const std::string& line : prose_lines(kit::read_file(file).value_or(""))) {
      // A link is ](TARGET), TARGET without blanks.
      for (std::size_t at = line.find("]("); at != std::string::npos;
           at = line.find("](", at + 2)) {
        const std::size_t end = line.find(')', at + 2);
        if (end == std::string::npos)
          break;
        const std::string target = line.substr(at + 2, end - at - 2);
        if (target.empty() || target.find(' ') != std::string::npos || is_address(target))
          continue;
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
  for (const std::string& line : lines_of(kit::read_file(source_dir / ".gitignore").value_or("")))
    if (line.size() > 2 && line.front() == '/' && line.back() == '/')
      written.insert(source_dir / line.substr(1, line.size() - 2));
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

// The texts between double quotes in text.
std::set<std::string> quoted(const std::string& text) {
  std::set<std::string> found;
  for (std::size_t open = text.find('"'); open != std::string::npos;) {
    const std::size_t close = text.find('"', open + 1);
    if (close == std::string::npos)
      break;
    found.insert(text.substr(open + 1, close - open - 1));
    open = text.find('"', close + 1);
  }
  return found;
}

// The text with each "\-" of roff made "-".
std::string roff_minus(std::string text) {
  for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at))
    text.erase(at, 1);
  return text;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// What is wrong with the tables of rules and cases in a document (under the
// heading "## The rules and the cases that reach them", a row "| rule |
// `task/NAME`, ... |" each): a rule without a case, a case named that is not
// in cases_dir, and a case of cases_dir that no rule names.
std::vector<std::string> rule_table_problems(const std::string& document,
                                             const fs::path& cases_dir) {
  std::vector<std::string> problems;
  const std::size_t from = document.find("\n## The rules and the cases that reach them\n");
  if (from == std::string::npos)
    return {"no section of rules and cases"};
  const std::size_t to = document.find("\n## ", from + 1);
  std::set<std::string> named;
  for (const std::string& line : lines_of(document.substr(from, to - from))) {
    if (!line.starts_with("| ") || line.starts_with("| Rule |"))
      continue;
    const std::size_t cell = line.rfind(" | ");
    const std::string rule = line.substr(2, cell - 2);
    const std::string cases = line.substr(cell + 3);
    std::size_t count = 0;
    for (std::size_t at = cases.find('`'); at != std::string::npos;
         at = cases.find('`', cases.find('`', at + 1) + 1)) {
      const std::string name = cases.substr(at + 1, cases.find('`', at + 1) - at - 1);
      ++count;
      named.insert(name);
      bool exists = false;
      for (const char* extension : {".in", ".out", ".err", ".old"})
        exists = exists || fs::exists(cases_dir / (name + extension));
      if (!exists)
        problems.push_back("no case " + name);
    }
    if (count == 0)
      problems.push_back("no case for: " + rule);
  }
  for (const auto& folder : fs::directory_iterator(cases_dir))
    for (const auto& file : fs::directory_iterator(folder.path())) {
      const std::string name =
          folder.path().filename().string() + "/" + file.path().stem().string();
      if (!named.contains(name))
        problems.push_back("no rule names " + name);
    }
  std::sort(problems.begin(), problems.end());
  problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
  return problems;
}

// The counts of programs that a document's prose gives in words, where
// they differ from the table's: "four programs" and "the four tasks" are
// all of them, "three checking programs", "three of them share" and "the
// three that share" those that report failures (built on the text-file
// layer). A program added or taken away then shows every count it leaves
// wrong, as "FILE: four programs (5)".
std::vector<std::string> wrong_counts(const std::string& name, const std::string& text,
                                      int programs, int checking) {
  static const char* const numbers[] = {"one",   "two",   "three", "four", "five",   "six",
                                        "seven", "eight", "nine",  "ten",  "eleven", "twelve"};
  // The words of the text (runs of letters and hyphens), each with where it
  // starts and ends.
  struct Word {
    std::string lowered;
    std::size_t from, to;
  };
  std::vector<Word> words;
  for (std::size_t i = 0; i < text.size();) {
    const auto letter = [&](std::size_t at) {
      return std::isalpha(static_cast<unsigned char>(text[at])) != 0 || text[at] == '-';
    };
    if (!letter(i)) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && letter(end))
      ++end;
    words.push_back({lower(text.substr(i, end - i)), i, end});
    i = end;
  }
  // The phrases that give a count: of all the programs, or of the checking
  // ones.
  struct Phrase {
    const char* words[3];
    std::size_t size;
    bool of_all;
  };
  static const Phrase phrases[] = {{{"small", "batch", "programs"}, 3, true},
                                   {{"programs"}, 1, true},
                                   {{"tasks"}, 1, true},
                                   {{"checking", "programs"}, 2, false},
                                   {{"of", "them", "share"}, 3, false},
                                   {{"that", "share"}, 2, false}};
  // Whether the words from k on are the phrase's, one space apart.
  const auto followed_by = [&](std::size_t k, const Phrase& phrase) {
    for (std::size_t p = 0; p < phrase.size; ++p, ++k)
      if (k >= words.size() || words[k].lowered != phrase.words[p] ||
          text.substr(words[k - 1].to, words[k].from - words[k - 1].to) != " ")
        return false;
    return true;
  };
  std::vector<std::string> wrong;
  for (std::size_t k = 0; k < words.size(); ++k) {
    const auto* const number = std::find(std::begin(numbers), std::end(numbers), words[k].lowered);
    if (number == std::end(numbers))
      continue;
    const long count = number - std::begin(numbers) + 1;
    // A count of all of them follows "the", "all", a sentence's or a
    // paragraph's end ("times two programs" counts something else); one of
    // the checking ones stands anywhere.
    const std::string before = text.substr(0, words[k].from);
    const bool opens = before.find_first_not_of(' ') == std::string::npos ||
                       before.ends_with(". ") || before.ends_with("  ") ||
                       (k > 0 && (words[k - 1].lowered == "the" || words[k - 1].lowered == "all") &&
                        before.ends_with(" "));
    std::size_t length = 0;
    bool all = false;
    for (const Phrase& phrase : phrases)
      if (length == 0 && (opens || !phrase.of_all) && followed_by(k + 1, phrase)) {
        length = phrase.size;
        all = phrase.of_all;
      }
    if (length == 0)
      continue;
    const int meant = all ? programs : checking;
    if (count != meant)
      wrong.push_back(name + ": " +
                      text.substr(words[k].from, words[k + length].to - words[k].from) + " (" +
                      std::to_string(meant) + ")");
  }
  return wrong;
}

// The options that a manual page's OPTIONS section gives, each as the
// first word of the line after a .TP, roff's \- made -.
std::vector<std::string> manual_options(const std::string& page) {
  std::vector<std::string> names;
  bool in_options = false, after_tp = false;
  for (const std::string& line : lines_of(page)) {
    if (line.rfind(".SH", 0) == 0) {
      in_options = line == ".SH OPTIONS";
      continue;
    }
    if (in_options && after_tp && (line.rfind(".BI ", 0) == 0 || line.rfind(".B ", 0) == 0)) {
      std::string word = line.substr(line.find(' ') + 1);
      word = word.substr(0, word.find(' '));
      for (std::size_t at; (at = word.find("\\-")) != std::string::npos;)
        word.erase(at, 1);
      names.push_back(word);
    }
    after_tp = in_options && line == ".TP";
  }
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace

// The runner's options as its table has them (--help prints it, the
// command line is read by it) are those of its manual page.
TEST(RunnerOptions, AreTheManualPagesOptions) {
  std::vector<std::string> table;
  for (const kit::Option& option : kit::options)
    table.emplace_back(option.name);
  std::sort(table.begin(), table.end());
  EXPECT_EQ(manual_options(kit::read_file(source_dir / "man" / "contest-programs-check.1").value()),
            table);
}

TEST(RunnerOptions, AreFoundInAManualPage) {
  EXPECT_EQ(manual_options(".TH X 1\n.SH SYNOPSIS\n.TP\n.B \\-\\-not\n.SH OPTIONS\n.TP\n"
                           ".BI \\-\\-cases \" dir\"\nThe cases, with\n.B \\-\\-only\n.TP\n"
                           ".B \\-\\-keep\\-going\nOn.\n.SH EXIT STATUS\n.TP\n.B 0\n"),
            (std::vector<std::string>{"--cases", "--keep-going"}));
}

TEST(ProgramCounts, AreTheTablesInEveryDocument) {
  int programs = 0;
  int checking = 0;
  for (const kit::ProgramFiles& program : kit::program_table) {
    ++programs;
    checking += program.reports_failures ? 1 : 0;
  }
  std::vector<std::string> wrong;
  for (const std::string& document : tree_documents()) {
    std::string prose;
    for (const std::string& line : prose_lines(kit::read_file(source_dir / document).value_or("")))
      prose += line + " ";
    const std::vector<std::string> found = wrong_counts(document, prose, programs, checking);
    wrong.insert(wrong.end(), found.begin(), found.end());
  }
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

// With a fifth program, every count of four is wrong, and a count of the
// checking ones (four of five) is right; a count in another sense is no
// count of programs.
TEST(ProgramCounts, FindsEveryCountThatAProgramLeavesWrong) {
  const std::string text = "Four small batch programs, and the four tasks. The three that share "
                           "it; all three checking programs; four of them share the layer. "
                           "One of the programs; three integers; it times two programs.";
  EXPECT_EQ(wrong_counts("README.md", text, 5, 4),
            (std::vector<std::string>{
                "README.md: Four small batch programs (5)", "README.md: four tasks (5)",
                "README.md: three that share (4)", "README.md: three checking programs (4)"}));
}

TEST(MarkdownLinks, EveryLinkOfTheTreeLeadsToAFileOrHeading) {
  const std::vector<std::string> documents = tree_documents();
  EXPECT_NE(std::find(documents.begin(), documents.end(), "README.md"), documents.end());
  EXPECT_EQ(broken_links(source_dir, documents), std::vector<std::string>{});
}

// A small tree with a link of each kind, good and broken; links in code
// are no links.
TEST(MarkdownLinks, FindsMissingFilesAndHeadings) {
  kit::TempDir dir;
  fs::create_directories(dir.path() / "doc");
  kit::write_file(
      dir.path() / "README.md",
      "# Top\n\n## The web page, and `its` test\n\n"
      "[a](doc/page.md) [b](doc/page.md#how-to-run-it) [c](#top)\n"
      "[d](doc/none.md) [e](doc/page.md#no-such-heading) [f](#the-web-page-and-its-test)\n"
      "[g](#the-web-page-and--test) [h](https://example.invalid/x.md)\n"
      "`[i](missing.md)`\n```\n[j](missing.md)\n```\n");
  kit::write_file(dir.path() / "doc" / "page.md",
                  "# Page\n\n## How to run it\n\n[k](../README.md#top) [l](../README#top)\n");
  EXPECT_EQ(broken_links(dir.path(), {"README.md", "doc/page.md"}),
            (std::vector<std::string>{
                "README.md: #the-web-page-and--test", "README.md: doc/none.md",
                "README.md: doc/page.md#no-such-heading", "doc/page.md: ../README#top"}));
}

// The messages of the manual page, each on the .B or .BI line after a .TP
// of its list, are the ones that README.md names, quoted, and
// doc/programs.md too.
TEST(FailureMessages, AreTheManualPagesInTheReadmeAndTheProgramsPage) {
  const std::string manual = kit::read_file(source_dir / "man" / "contest-programs.7").value();
  const std::size_t list = manual.find("The messages are:");
  ASSERT_NE(list, std::string::npos);
  std::set<std::string> messages;
  const std::vector<std::string> lines =
      lines_of(manual.substr(list, manual.find(".SH", list) - list));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (lines[i - 1] != ".TP" || !(line.starts_with(".B ") || line.starts_with(".BI ")))
      continue;
    // .BI "I/O error " N is the message I/O error N.
    std::string words = line.substr(line.find(' ') + 1);
    words.erase(std::remove(words.begin(), words.end(), '"'), words.end());
    messages.insert(one_line(words));
  }
  EXPECT_EQ(messages,
            (std::set<std::string>{"File not found", "Invalid filename", "Too many open files",
                                   "File access denied", "Invalid numeric input", "I/O error N"}));

  const std::string readme = one_line(kit::read_file(source_dir / "README.md").value());
  const std::size_t from = readme.find("the second line is one of ");
  ASSERT_NE(from, std::string::npos);
  const std::string sentence = readme.substr(from, readme.find(';', from) - from);
  EXPECT_EQ(quoted(sentence), messages) << "README.md: " << sentence;

  const std::string programs = one_line(kit::read_file(source_dir / "doc" / "programs.md").value());
  for (const std::string& message : messages)
    EXPECT_NE(programs.find("\"" + message + "\""), std::string::npos)
        << "doc/programs.md does not name \"" << message << "\"";
}

// The token rules' numbers, where the manual page and doc/programs.md both
// give them: each stated in both (the page's "\-" read as "-").
TEST(TokenRules, TheProgramsPageStatesTheManualPagesNumbers) {
  const std::string manual = lower(
      roff_minus(one_line(kit::read_file(source_dir / "man" / "contest-programs.7").value())));
  const std::string programs =
      lower(one_line(kit::read_file(source_dir / "doc" / "programs.md").value()));
  for (const std::string fact :
       {"bytes 0 to 32", "byte 26", "32 bytes", "-2147483648 to 2147483647", "8 significant"}) {
    EXPECT_NE(manual.find(fact), std::string::npos) << "contest-programs.7: " << fact;
    EXPECT_NE(programs.find(fact), std::string::npos) << "doc/programs.md: " << fact;
  }
}

// doc/kit.md places every case of kit/cases under a rule of the manual
// pages, and every rule there has a case.
TEST(RulesAndCases, EveryRuleHasACaseAndEveryCaseARule) {
  EXPECT_EQ(rule_table_problems(kit::read_file(source_dir / "doc" / "kit.md").value(),
                                source_dir / "kit" / "cases"),
            std::vector<std::string>{});
}

// A small table and case folder with one problem of each kind.
TEST(RulesAndCases, FindsARuleWithoutACaseAndACaseWithoutARule) {
  kit::TempDir dir;
  fs::create_directories(dir.path() / "digitsum");
  for (const char* file : {"zero.in", "zero.out", "hex.in", "hex.out", "unplaced.in"})
    kit::write_file(dir.path() / "digitsum" / file, "");
  const std::string document =
      "# Kit\n\n## The rules and the cases that reach them\n\n"
      "| Rule | Cases |\n|---|---|\n"
      "| A zero factor | `digitsum/zero` |\n"
      "| Hexadecimal, at most 8 digits | `digitsum/hex`, `digitsum/gone` |\n"
      "| A rule no case reaches | |\n\n"
      "## Random inputs\n\n| Rule | Cases |\n| Not a rule here | |\n";
  EXPECT_EQ(
      rule_table_problems(document, dir.path()),
      (std::vector<std::string>{"no case digitsum/gone", "no case for: A rule no case reaches",
                                "no rule names digitsum/unplaced"}));
}
