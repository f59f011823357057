/*
 * Turns the readable source of the code tables into the records the master file takes, and such
 * records back into source text. CompileCodeTables runs the whole path: it reads the source,
 * ParseCodeTables feeds it line by line to a Parser, and WriteCodeTables gets the tables only when
 * no error was collected. The Parser carries its state from one line to the next, so lines must go
 * in in order, and Finish comes last. An error does not stop the parse, so one run can report
 * several.
 */
#include "tools/code_tables.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "records/master_file.h"

namespace codetables {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// Bytes of 128 and above fail whether char is signed or not: they are either negative or above
// 126. A tab fails too, so one inside a description is an error.
bool IsPrintable(char c) { return c >= 32 && c <= 126; }
bool AllPrintable(std::string_view s) { return std::all_of(s.begin(), s.end(), IsPrintable); }

std::string_view TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

// Also drops a carriage return, so a source with CRLF line ends gives the same tables as one with
// LF.
std::string_view TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && (IsBlank(s[n - 1]) || s[n - 1] == '\r')) --n;
  return s.substr(0, n);
}

// Splits s (no leading blanks) into its first word and the rest, which has
// no leading blanks either.
std::pair<std::string_view, std::string_view> FirstWord(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && !IsBlank(s[i])) ++i;
  // When s is a single word the rest is empty, which Code reports as a missing description and
  // Table takes as a table without a title.
  return {s.substr(0, i), TrimLeft(s.substr(i))};
}

class Parser {
 public:
  explicit Parser(std::string_view fileName) : fileName_(fileName) {}

  void Line(int lineNo, std::string_view raw) {
    lineNo_ = lineNo;
    const std::string_view line = TrimRight(TrimLeft(raw));
    if (line.empty() || line.front() == '#') return;
    const auto [word, rest] = FirstWord(line);
    // The match is exact: "Table" would go to Code and fail there as too long for a code.
    if (word == "TABLE") {
      Table(rest);
    } else {
      Code(word, rest);
    }
  }

  ParseResult Finish() { return std::move(result_); }

 private:
  // Valid only while current_ is 0 or more; -1 would become a huge index. Callers test it first.
  SourceTable& Current() { return result_.tables[static_cast<std::size_t>(current_)]; }

  void Error(const std::string& what) {
    result_.errors.push_back(std::string(fileName_) + ":" + std::to_string(lineNo_) + ": " + what);
  }

  // The block's state is reset before the key is looked at. A rejected key therefore still opens a
  // block, with current_ at -1: its codes are checked and their errors reported, but none of them
  // lands in the table before it.
  void Table(std::string_view rest) {
    const auto [key, title] = FirstWord(rest);
    inTable_ = true;
    current_ = -1;
    codesSeen_ = 0;
    tooMany_ = false;
    codesInTable_.clear();
    if (key.empty()) {
      Error("TABLE without a table key");
      return;
    }
    if (!AllPrintable(key)) {
      Error("table key holds a character that cannot be shown");
      return;
    }
    if (static_cast<int>(key.size()) != records::kCodeTableKeyWidth) {
      Error("table key " + std::string(key) + " is not " +
            std::to_string(records::kCodeTableKeyWidth) + " characters");
      return;
    }
    // A bad title is an error but does not end the block: the key is still recorded, so a second
    // use of it is found.
    if (!AllPrintable(title))
      Error("title of table " + std::string(key) + " holds a character that cannot be shown");
    const auto [it, fresh] = firstLine_.emplace(std::string(key), lineNo_);
    if (!fresh) {
      Error("table " + std::string(key) + " is given twice (first at line " +
            std::to_string(it->second) + ")");
      return;
    }
    SourceTable st;
    st.table.key = std::string(key);
    st.table.image = std::string(records::kCodeTableLength, ' ');
    st.title = std::string(title);
    st.line = lineNo_;
    result_.tables.push_back(std::move(st));
    current_ = static_cast<int>(result_.tables.size()) - 1;
  }

  // Tests code, description and repetition one after the other without returning, so one line can
  // give several errors. Only a line that passes them all is stored.
  void Code(std::string_view code, std::string_view description) {
    if (!inTable_) {
      Error("code line before any TABLE");
      return;
    }
    const std::string c(code);
    bool sound = true;
    if (!AllPrintable(code)) {
      Error("code holds a character that cannot be shown");
      sound = false;
    } else if (static_cast<int>(code.size()) > records::kCodeWidth) {
      Error("code " + c + " is longer than " + std::to_string(records::kCodeWidth) + " characters");
      sound = false;
    }
    if (description.empty()) {
      Error("code " + c + " has no description");
      sound = false;
    } else if (!AllPrintable(description)) {
      Error("description of code " + c + " holds a character that cannot be shown");
      sound = false;
    } else if (static_cast<int>(description.size()) > records::kCodeDescriptionWidth) {
      Error("description of code " + c + " is longer than " +
            std::to_string(records::kCodeDescriptionWidth) + " characters (" +
            std::to_string(description.size()) + ")");
      sound = false;
    }
    // emplace leaves an existing entry alone, so a third use of a code still names the line of the
    // first.
    if (!codesInTable_.emplace(c, lineNo_).second) {
      Error("code " + c + " is given twice in this table (first at line " +
            std::to_string(codesInTable_[c]) + ")");
      sound = false;
    }
    // Faulty and repeated lines count as well. With ten slots, a block of twelve lines reports the
    // excess at the eleventh and stays silent at the twelfth.
    ++codesSeen_;
    if (codesSeen_ > records::kCodeTableSlots) {
      if (!tooMany_) {
        Error(current_ >= 0 ? "table " + Current().table.key + " has more than ten codes"
                            : std::string("table has more than ten codes"));
      }
      tooMany_ = true;
      return;
    }
    if (!sound || current_ < 0) return;
    SourceTable& t = Current();
    // The index stays in range because t.codes grows by at most one per counted line and
    // codesSeen_ is already one ahead: here t.codes < codesSeen_ <= kCodeTableSlots.
    records::CodeEntry& e = t.table.entries[static_cast<std::size_t>(t.codes)];
    e.code = c;
    e.description = std::string(description);
    ++t.codes;
  }

  std::string_view fileName_;
  int lineNo_ = 0;
  ParseResult result_;
  bool inTable_ = false;
  int current_ = -1;  // the block's table, -1 while in a block that is in error
  int codesSeen_ = 0;
  bool tooMany_ = false;
  std::map<std::string, int> firstLine_;     // key -> line of its TABLE
  std::map<std::string, int> codesInTable_;  // code -> line, in the current block
};

}  // namespace

ParseResult ParseCodeTables(std::string_view text, std::string_view fileName) {
  Parser parser(fileName);
  int lineNo = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a line end still counts. For "A\nB" the second pass starts at 2, takes 3
    // as its end and sets start to 4, which ends the loop.
    if (end == std::string_view::npos) end = text.size();
    parser.Line(++lineNo, text.substr(start, end - start));
    start = end + 1;
  }
  return parser.Finish();
}

std::vector<records::CodeTable> TablesOf(const ParseResult& parsed) {
  std::vector<records::CodeTable> out;
  out.reserve(parsed.tables.size());
  for (const SourceTable& st : parsed.tables) out.push_back(st.table);
  return out;
}

WriteResult WriteCodeTables(const std::vector<records::CodeTable>& tables,
                            const std::filesystem::path& dataDir) {
  const records::CodeTablesWritten written = records::ReplaceCodeTables(dataDir, tables);
  return WriteResult{static_cast<bool>(written), written.count, written.message,
                     written.status.Linked() || written.status.NotPlainFile()};
}

CompileResult CompileCodeTables(const std::filesystem::path& sourceFile,
                                const std::filesystem::path& dataDir) {
  CompileResult result;
  std::error_code ec;
  std::ifstream in(sourceFile, std::ios::binary);
  // Opening a folder as a stream can succeed, on Linux for one, so that is asked separately. The
  // form with ec reports trouble there without throwing.
  if (!in || std::filesystem::is_directory(sourceFile, ec)) {
    result.errors.push_back("cannot read " + sourceFile.string());
    return result;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    result.errors.push_back("cannot read " + sourceFile.string());
    return result;
  }
  // The parser only looks at these two temporary strings, which live until the end of the
  // statement; the result holds its own copies.
  const ParseResult parsed = ParseCodeTables(text.str(), sourceFile.filename().string());
  if (!parsed.ok()) {
    result.errors = parsed.errors;
    return result;
  }
  // A source without a single table would leave the entry screens with no
  // code to accept; the tables already in place are kept instead.
  if (parsed.tables.empty()) {
    result.errors.push_back(sourceFile.filename().string() + ": no code table in the source");
    return result;
  }
  const WriteResult written = WriteCodeTables(TablesOf(parsed), dataDir);
  if (!written.ok) {
    result.errors.push_back(written.message);
    result.refused = written.refused;
    return result;
  }
  result.ok = true;
  result.count = written.count;
  for (const SourceTable& st : parsed.tables) result.titles.emplace_back(st.table.key, st.title);
  return result;
}

std::string DumpCodeTables(const std::vector<records::CodeTable>& tables,
                           const std::function<std::string(std::string_view)>& titleOf) {
  std::string text;
  for (const records::CodeTable& t : tables) {
    if (!text.empty()) text += "\n";
    const std::string title = titleOf(t.key);
    text += "TABLE " + t.key + (title.empty() ? "" : " " + title) + "\n";
    for (const records::CodeEntry& e : t.entries) {
      const std::string_view code = TrimRight(TrimLeft(e.code));
      // Empty slots are passed over, so codes behind a gap move up when the text is compiled
      // again.
      if (code.empty()) continue;
      text += std::string(code) + " " + std::string(TrimRight(e.description)) + "\n";
    }
  }
  return text;
}

}  // namespace codetables
