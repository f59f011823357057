// The kernel variables of a program: the console and data directory it runs
// on, ExitCode and FieldNo of the field routines, RecordCount by file number,
// the screen table and what LoadScreen keeps, the function-key map and the
// open files by their fixed numbers. Each program run builds one Kernel; the
// kernel routines read and write it, nothing is kept elsewhere.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/random_file.h"
#include "platform/session.h"

namespace kernel {

// One literal text of a screen.
struct ScreenText {
  int row;
  int col;
  std::string_view text;
};

// One screen of a program's screen table: its texts in painting order and the
// number of input fields the program's field loop runs through.
struct Screen {
  int nfields;
  std::vector<ScreenText> texts;
};

// A program's screens, numbered from 1 in table order.
using ScreenTable = std::vector<Screen>;

// The rule of "=" across the whole screen that divides a screen's parts.
inline constexpr std::string_view kScreenRule =
    "================================================================================";
static_assert(kScreenRule.size() == platform::kCols);

// How the routines place the cursor while they paint: variant A (RPTHUB,
// STRUSECT, CIVSECT, FSVCSECT, KVA04007) with the cursor hidden, variant B
// (INCIDENT, APPMENU, ENTRYCHK, FIRESECT, NOTESECT, ACCMNT04) visible.
enum class Variant { A, B };

// Open-file numbers 1 to 20.
inline constexpr int kMaxFileNo = 20;

struct Kernel {
  Kernel(platform::Session& session, const ScreenTable& table, Variant variant);

  platform::Console& con;
  std::filesystem::path dataDir;
  // The writes the session's file system refuses (none when null); every
  // file opened by number is opened with them.
  const platform::WriteFaults* writeFaults;
  // The print command of the session's print jobs (empty: none).
  std::string printerCommand;
  const ScreenTable& screenTable;
  Variant variant;

  // How the last field entry ended (0, -1, 8, 11..21).
  std::int16_t ExitCode = 0;
  // The field the caller's loop is on; Backspace at a field's first position
  // steps it back.
  std::int16_t FieldNo = 0;
  // Record counts by open-file number (data file n and its index n + 10 both
  // hold the count of data file n). 32 bits: a file holds up to 999,999
  // records, the most the six digits of an index entry can number.
  std::array<std::int32_t, kMaxFileNo + 1> RecordCount{};

  // What LoadScreen keeps of the last screen it painted.
  std::int16_t ntext = 0;
  std::int16_t nfields = 0;
  std::vector<ScreenText> shownTexts;

  // The characters F1 to F10 deliver, as SetFunctionKeys assigned them.
  std::array<int, 10> functionKeys{};

  std::array<platform::RandomFile, kMaxFileNo + 1> files;

  // Opens name as file number n (closing what n held), or says why it
  // cannot be opened.
  platform::WriteResult OpenFile(int n, std::string_view name, int recordLength);
  platform::RandomFile& File(int n) { return files.at(static_cast<std::size_t>(n)); }
  void CloseFile(int n) { File(n).Close(); }
  void CloseAll();
};

}  // namespace kernel
