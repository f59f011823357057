// Screen KVS04001, the basic section of every incident report: 46 fields
// with their ranges, the time, order and date rules, the two in-service
// warnings, the coded fields, DATA CORRECT and the save.
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "kernel/files.h"
#include "kernel/index.h"
#include "kernel/input.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "programs/rpthub/hub.h"
#include "programs/rpthub/rpthub.h"
#include "records/code_field.h"
#include "records/codec.h"

namespace rpthub {

namespace {

constexpr int kBasicScreen = 3;
constexpr int kConfirm = 46;
// "Field numbers" for the two ways the screen ends.
constexpr int kLeaveScreen = -1;
constexpr int kSave = -2;
// The message line left of DATA CORRECT (Y/N) at column 31.
constexpr int kNotSavedWidth = 29;

constexpr records::CodeScreenLayout kCodeLayout{29, 30, true};
constexpr records::CodeField kSituation{"1052100", 2};
constexpr records::CodeField kAction{"1061100", 1};
constexpr records::CodeField kPropertyUse{"1091000", 3};
constexpr records::CodeField kIgnition{"1123100", 2};
constexpr records::CodeField kAlarmMethod{"1051100", 1};

constexpr std::array<std::string_view, 7> kDayNames = {"SUN", "MON", "TUE", "WED",
                                                       "THU", "FRI", "SAT"};

// How a number is shown after its entry.
enum class Shown {
  kNumber,     // right-justified without leading zeros (as the entry leaves it)
  kZeroPadded  // all digits of the field, leading zeros
};

struct Warning {
  std::string_view line1;
  std::string_view line2;
};

constexpr Warning kOverFourHours{
    "W A R N I N G - The In Service Time creates an out of service",
    "time which exceeds 4 hours.  Please check if this is correct."};
constexpr Warning kBetween{"W A R N I N G - The In Service Time is between the Alarm Time",
                           "and the Arrival Time.  Please check if this is correct."};

constexpr std::string_view kExposureLine1 = "When Exposure Number is greater than zero";
constexpr std::string_view kExposureLine2 = "Ignition Factor cannot be 34, 35, or 84";

int Minutes(int hhmm) { return hhmm / 100 * 60 + hhmm % 100; }

bool MinutesValid(int hhmm) { return hhmm % 100 <= 59; }

// The arrival may not be earlier than the alarm, except across midnight.
bool ArrivalInOrder(int alarm, int arrival) {
  return arrival >= alarm || (alarm >= 2300 && arrival < 100);
}

bool InServiceBetween(int alarm, int arrival, int inService) {
  return (inService > alarm && inService < arrival) ||
         (alarm > 2300 && arrival < 100 && (inService > alarm || inService < arrival));
}

bool InServiceOverFourHours(int alarm, int inService) {
  const int from = Minutes(alarm);
  int to = Minutes(inService);
  if (to < from) to += 1440;
  return to == from || to - from > 240;
}

bool DateBlank(std::string_view part) { return kernel::TrimmedLength(part) == 0; }

int DateValue(std::string_view part) { return static_cast<int>(records::codec::DigitsValue(part)); }

class BasicScreen {
 public:
  explicit BasicScreen(Hub& hub)
      : h_(hub),
        k_(hub.k),
        inc_(hub.incident),
        codes_(hub.k, kCodeLayout),
        adding_(hub.function != kChange),
        deleting_(hub.function == kDeleteTransaction) {
    month_ = DateValue(inc_.incidentMonth);
    day_ = DateValue(inc_.incidentDay);
    year_ = DateValue(inc_.incidentYear);
    officerMonth_ = DateValue(inc_.officerMonth);
    officerDay_ = DateValue(inc_.officerDay);
    officerYear_ = DateValue(inc_.officerYear);
    reportMonth_ = DateValue(inc_.reportMonth);
    reportDay_ = DateValue(inc_.reportDay);
    reportYear_ = DateValue(inc_.reportYear);
    tract_ = inc_.censusTract / 100;
    suffix_ = inc_.censusTract % 100;
    if (adding_) {
      // A new report starts with every text empty: Enter on an empty field
      // keeps it empty (the underscores stay), and the mutual-aid field
      // needs an answer.
      for (std::string* text : {&inc_.mutualAid, &inc_.address, &inc_.occupantName, &inc_.room,
                                &inc_.ownerName, &inc_.ownerAddress, &inc_.district, &inc_.shift,
                                &inc_.officerInCharge, &inc_.reportMadeBy}) {
        text->clear();
      }
    }
  }

  BasicEnd Run() {
    const int savedDate = h_.handOver.incidentDate;
    const int savedAlarm = h_.handOver.alarmTime;
    kernel::LoadScreen(k_, kBasicScreen);
    ShowReportNo();
    if (!adding_) ShowAll();
    int field = deleting_ ? kConfirm : 1;
    for (;;) {
      k_.FieldNo = static_cast<std::int16_t>(field);
      int next = Field(field);
      if (next == kLeaveScreen) {
        // Nothing of an abandoned entry stays in memory.
        h_.handOver.incidentDate = savedDate;
        h_.handOver.alarmTime = savedAlarm;
        return adding_ ? BasicEnd::kFunctionMenu : BasicEnd::kSectionMenu;
      }
      if (next == kSave) {
        if (const std::optional<BasicEnd> end = Save()) return *end;
        // Not saved: DATA CORRECT again, with the data as typed.
        next = kConfirm;
      }
      if (deleting_) next = kConfirm;
      field = next;
    }
  }

 private:
  // --- showing ----------------------------------------------------------------

  void At(int row, int col, std::string_view text) {
    kernel::Position(k_, row, col);
    k_.con.Print(text);
  }

  void ShowReportNo() {
    std::string shown;
    if (adding_) {
      shown = kernel::FormatUsing(static_cast<double>(records::KeyReportNo(h_.key)), "######");
    } else {
      shown = records::codec::Slice(inc_.reportKey, 0, 6);
    }
    const std::string key = records::codec::PadText(inc_.reportKey, records::kReportKeyLength);
    At(1, 16, shown + "-" + (adding_ ? kernel::ZeroPad(static_cast<float>(inc_.exposureNo), 2) : key.substr(6, 2)));
  }

  void ShowNumber(int row, int col, int width, int value, Shown shown) {
    if (shown == Shown::kZeroPadded) {
      At(row, col, kernel::ZeroPad(static_cast<float>(value), width));
    } else {
      At(row, col, kernel::FormatUsing(value, std::string(static_cast<std::size_t>(width), '#')));
    }
  }

  // A date part as stored: with its leading zero, or the underscores kept
  // when it was never entered.
  void ShowDatePart(int row, int col, std::string_view part) {
    if (!DateBlank(part)) ShowNumber(row, col, 2, DateValue(part), Shown::kZeroPadded);
  }

  void ShowText(int row, int col, std::string_view text, int width) {
    At(row, col, kernel::PadRight(text, width));
  }

  void ShowDigit(int row, int col, int digit) { At(row, col, std::string(1, records::codec::DigitChar(digit))); }

  void ShowDayName() {
    if (inc_.dayOfWeek >= 1 && inc_.dayOfWeek <= 7) {
      At(3, 22, kDayNames[static_cast<std::size_t>(inc_.dayOfWeek - 1)]);
    }
  }

  // Every field of an existing report in its place.
  void ShowAll() {
    ShowDatePart(3, 6, inc_.incidentMonth);
    ShowDatePart(3, 9, inc_.incidentDay);
    ShowDatePart(3, 12, inc_.incidentYear);
    ShowDigit(3, 20, inc_.dayOfWeek);
    ShowDayName();
    ShowNumber(3, 44, 4, inc_.alarmTime, Shown::kNumber);
    ShowNumber(3, 59, 4, inc_.arrivalTime, Shown::kNumber);
    ShowNumber(3, 77, 4, inc_.inServiceTime, Shown::kNumber);
    ShowDigit(4, 11, inc_.situationFound1);
    ShowDigit(4, 13, inc_.situationFound2);
    ShowDigit(4, 23, inc_.actionTaken);
    ShowText(4, 38, inc_.mutualAid, 1);
    ShowDigit(4, 53, inc_.propertyUse1);
    ShowDigit(4, 55, inc_.propertyUse2);
    ShowDigit(4, 57, inc_.propertyUse3);
    ShowDigit(4, 76, inc_.ignitionFactor1);
    ShowDigit(4, 78, inc_.ignitionFactor2);
    ShowText(5, 10, inc_.address, 40);
    ShowNumber(5, 55, 5, inc_.zipCode, Shown::kNumber);
    ShowNumber(5, 72, 4, tract_, Shown::kZeroPadded);
    ShowNumber(5, 77, 2, suffix_, Shown::kZeroPadded);
    ShowText(6, 15, inc_.occupantName, 20);
    ShowNumber(6, 47, 3, inc_.occupantArea, Shown::kZeroPadded);
    ShowNumber(6, 51, 3, inc_.occupantExchange, Shown::kZeroPadded);
    ShowNumber(6, 55, 4, inc_.occupantNumber, Shown::kZeroPadded);
    ShowText(6, 73, inc_.room, 5);
    ShowText(7, 15, inc_.ownerName, 20);
    ShowText(7, 46, inc_.ownerAddress, 25);
    ShowNumber(8, 12, 3, inc_.ownerArea, Shown::kZeroPadded);
    ShowNumber(8, 16, 3, inc_.ownerExchange, Shown::kZeroPadded);
    ShowNumber(8, 20, 4, inc_.ownerNumber, Shown::kZeroPadded);
    ShowDigit(9, 14, inc_.alarmMethod);
    ShowText(9, 32, inc_.district, 3);
    ShowText(9, 43, inc_.shift, 5);
    ShowNumber(9, 66, 1, inc_.alarmCount, Shown::kNumber);
    ShowNumber(10, 16, 3, inc_.personnel, Shown::kNumber);
    ShowNumber(10, 34, 3, inc_.engines, Shown::kNumber);
    ShowNumber(10, 55, 3, inc_.aerials, Shown::kNumber);
    ShowNumber(10, 74, 3, inc_.otherVehicles, Shown::kNumber);
    ShowText(11, 19, inc_.officerInCharge, 30);
    ShowDatePart(11, 55, inc_.officerMonth);
    ShowDatePart(11, 58, inc_.officerDay);
    ShowDatePart(11, 61, inc_.officerYear);
    ShowText(12, 19, inc_.reportMadeBy, 30);
    ShowDatePart(12, 55, inc_.reportMonth);
    ShowDatePart(12, 58, inc_.reportDay);
    ShowDatePart(12, 61, inc_.reportYear);
  }

  // --- taking a field -------------------------------------------------------------

  // Whether exit ends the field (its rules then apply) rather than keeping
  // the cursor on it: Enter, F1, F4, and F2 when changing a report.
  bool Ends(int exit) const {
    return exit == kExitEnter || exit == kExitF1 || exit == kExitF4 || (exit == kExitF2 && !adding_);
  }

  // Where a field that ended with exit leads, once its rules let it go.
  int After(int field, int exit, int back) const {
    switch (exit) {
      case kExitBack: return back;
      case kExitF1: return kLeaveScreen;
      case kExitF2: return adding_ ? field : kConfirm;
      case kExitEnter:
      case kExitF4: return field + 1;
      default: return field;
    }
  }

  // One numeric entry. Returns how the field ended: 0 (the value entered, or
  // kept by Enter), 8 (Backspace at its start), F1, F4, or F2 when changing;
  // the keys that keep the cursor on the field and the minus key (no field
  // here is negative) ask it again.
  int TakeNumber(int row, int col, int width, int min, int max, int& value, Shown shown) {
    for (;;) {
      const float typed = kernel::InputNumber(k_, row, col, width, static_cast<float>(min),
                                              static_cast<float>(max), static_cast<float>(value));
      const int exit = k_.ExitCode;
      if (exit == kExitMinus) {
        ShowNumber(row, col, width, value, shown);
        continue;
      }
      if (exit == kExitEnter) {
        value = static_cast<int>(typed);
        ShowNumber(row, col, width, value, shown);
        return exit;
      }
      if (exit == kExitBack || Ends(exit)) return exit;
    }
  }

  // One text entry, the same way; f3Ends: F3 ends the field with its
  // current value (the mutual-aid field).
  int TakeText(int row, int col, int width, std::string& value, bool f3Ends = false) {
    for (;;) {
      int w = width;
      const std::string typed = kernel::InputText(k_, row, col, w, value);
      const int exit = k_.ExitCode;
      if (exit == kExitEnter) {
        value = typed;
        return exit;
      }
      if (exit == kExitBack || Ends(exit) || (exit == kExitF3 && f3Ends)) return exit;
    }
  }

  // A plain numeric field without rules of its own.
  int Number(int field, int row, int col, int width, int min, int max, int& value, Shown shown) {
    return After(field, TakeNumber(row, col, width, min, max, value, shown), field - 1);
  }

  int Text(int field, int row, int col, int width, std::string& value, int back) {
    return After(field, TakeText(row, col, width, value), back);
  }

  // A two-digit date part: its number, and the stored text when entered.
  int DatePart(int field, int row, int col, int min, int max, int& value, std::string& stored,
               int& exit) {
    exit = TakeNumber(row, col, 2, min, max, value, Shown::kZeroPadded);
    if (exit == kExitEnter) stored = kernel::ZeroPad(static_cast<float>(value), 2);
    return After(field, exit, std::max(field - 1, 1));
  }

  // Digit `digit` of a coded field at (row, col); d1 and d2 are the digits
  // before it. skipTo: where F4 leads (when the skip is allowed), back:
  // where Backspace at its start leads, refusedTo: where entry continues
  // when beforeValidation refuses the digit.
  struct CodeDigit {
    int field;
    const records::CodeField& code;
    int digit, row, col;
    int d1, d2;
    int skipTo, back;
  };

  int Code(const CodeDigit& c, int& value, const records::CodeDigitRules& rules = {},
           int refusedTo = 0) {
    // F4 skips a code unless a new report is being added.
    const bool skipAllowed = h_.function != kAdd;
    switch (codes_.TakeDigit(c.code, c.digit, c.row, c.col, value, c.d1, c.d2, skipAllowed,
                             rules)) {
      case records::CodeDigitEnd::kSkip: return c.skipTo;
      case records::CodeDigitEnd::kBack: return c.back;
      case records::CodeDigitEnd::kF2: return adding_ ? c.field : kConfirm;
      case records::CodeDigitEnd::kRefused: return refusedTo;
      case records::CodeDigitEnd::kAccepted: break;
    }
    return After(c.field, k_.ExitCode, c.back);
  }

  // --- the fields -------------------------------------------------------------------

  int Field(int field) {
    int exit = 0;
    switch (field) {
      case 1: return DatePart(1, 3, 6, 1, 12, month_, inc_.incidentMonth, exit);
      case 2: return DatePart(2, 3, 9, 1, 31, day_, inc_.incidentDay, exit);
      case 3: {
        const int next = DatePart(3, 3, 12, 0, 99, year_, inc_.incidentYear, exit);
        if (exit == kExitBack || exit == kExitF1) return next;
        if (!kernel::IsValidDate(month_, day_, year_)) return 1;
        h_.handOver.incidentDate = month_ * 10000 + day_ * 100 + year_;
        return next;
      }
      case 4: {
        exit = TakeNumber(3, 20, 1, 1, 7, inc_.dayOfWeek, Shown::kNumber);
        if (exit == kExitEnter) ShowDayName();
        return After(4, exit, 3);
      }
      case 5: return AlarmTime();
      case 6: return ArrivalTime();
      case 7: return InServiceTime();
      case 8: return Code({8, kSituation, 1, 4, 11, 0, 0, 10, 7}, inc_.situationFound1);
      case 9:
        return Code({9, kSituation, 2, 4, 13, inc_.situationFound1, 0, 9, 8},
                    inc_.situationFound2);
      case 10: return Code({10, kAction, 1, 4, 23, 0, 0, 11, 8}, inc_.actionTaken);
      case 11: return MutualAid();
      case 12: return Code({12, kPropertyUse, 1, 4, 53, 0, 0, 15, 11}, inc_.propertyUse1);
      case 13:
        return Code({13, kPropertyUse, 2, 4, 55, inc_.propertyUse1, 0, 13, 12},
                    inc_.propertyUse2);
      case 14:
        return Code({14, kPropertyUse, 3, 4, 57, inc_.propertyUse1, inc_.propertyUse2, 14, 13},
                    inc_.propertyUse3);
      case 15: return IgnitionFactor1();
      case 16: return IgnitionFactor2();
      case 17: return Text(17, 5, 10, 40, inc_.address, ignitionSkipped_ ? 12 : 15);
      case 18: return Number(18, 5, 55, 5, 0, 99999, inc_.zipCode, Shown::kNumber);
      case 19: return CensusTract();
      case 20: return Text(20, 6, 15, 20, inc_.occupantName, 19);
      case 21: return Number(21, 6, 47, 3, 0, 999, inc_.occupantArea, Shown::kZeroPadded);
      case 22: return Number(22, 6, 51, 3, 0, 999, inc_.occupantExchange, Shown::kZeroPadded);
      case 23: return Number(23, 6, 55, 4, 0, 9999, inc_.occupantNumber, Shown::kZeroPadded);
      case 24: return Text(24, 6, 73, 5, inc_.room, 23);
      case 25: return Text(25, 7, 15, 20, inc_.ownerName, 24);
      case 26: return Text(26, 7, 46, 25, inc_.ownerAddress, 25);
      case 27: return Number(27, 8, 12, 3, 0, 999, inc_.ownerArea, Shown::kZeroPadded);
      case 28: return Number(28, 8, 16, 3, 0, 999, inc_.ownerExchange, Shown::kZeroPadded);
      case 29: return Number(29, 8, 20, 4, 0, 9999, inc_.ownerNumber, Shown::kZeroPadded);
      case 30: return Code({30, kAlarmMethod, 1, 9, 14, 0, 0, 31, 29}, inc_.alarmMethod);
      case 31: return Text(31, 9, 32, 3, inc_.district, 30);
      case 32: return Text(32, 9, 43, 5, inc_.shift, 31);
      case 33: return Number(33, 9, 66, 1, 0, 9, inc_.alarmCount, Shown::kNumber);
      case 34: return Number(34, 10, 16, 3, 0, 999, inc_.personnel, Shown::kNumber);
      case 35: return Number(35, 10, 34, 3, 0, 999, inc_.engines, Shown::kNumber);
      case 36: return Number(36, 10, 55, 3, 0, 999, inc_.aerials, Shown::kNumber);
      case 37: return Number(37, 10, 74, 3, 0, 999, inc_.otherVehicles, Shown::kNumber);
      case 38: return Text(38, 11, 19, 30, inc_.officerInCharge, 37);
      case 39: return DatePart(39, 11, 55, 1, 12, officerMonth_, inc_.officerMonth, exit);
      case 40: return DatePart(40, 11, 58, 1, 31, officerDay_, inc_.officerDay, exit);
      case 41: {
        const int next = DatePart(41, 11, 61, 1, 99, officerYear_, inc_.officerYear, exit);
        if (exit == kExitBack || exit == kExitF1) return next;
        // A change transaction carries the officer's date as it was entered.
        if (h_.function != kChangeTransaction &&
            !kernel::IsValidDate(officerMonth_, officerDay_, officerYear_)) {
          return 39;
        }
        return next;
      }
      case 42: return Text(42, 12, 19, 30, inc_.reportMadeBy, 41);
      case 43: return DatePart(43, 12, 55, 0, 12, reportMonth_, inc_.reportMonth, exit);
      case 44: return DatePart(44, 12, 58, 0, 31, reportDay_, inc_.reportDay, exit);
      case 45: {
        const int next = DatePart(45, 12, 61, 0, 99, reportYear_, inc_.reportYear, exit);
        if (exit == kExitBack || exit == kExitF1) return next;
        const bool empty = reportMonth_ == 0 && reportDay_ == 0 && reportYear_ == 0;
        if (!empty && !kernel::IsValidDate(reportMonth_, reportDay_, reportYear_)) return 43;
        return next;
      }
      default: return DataCorrect();
    }
  }

  int AlarmTime() {
    for (;;) {
      const int exit = TakeNumber(3, 44, 4, 1, 2400, inc_.alarmTime, Shown::kZeroPadded);
      if (exit == kExitBack) return 4;
      if (!MinutesValid(inc_.alarmTime)) continue;
      h_.handOver.alarmTime = inc_.alarmTime;
      return After(5, exit, 4);
    }
  }

  int ArrivalTime() {
    for (;;) {
      const int exit = TakeNumber(3, 59, 4, 1, 2400, inc_.arrivalTime, Shown::kZeroPadded);
      if (exit == kExitBack) return 5;
      if (!MinutesValid(inc_.arrivalTime) || !ArrivalInOrder(inc_.alarmTime, inc_.arrivalTime)) {
        continue;
      }
      return After(6, exit, 5);
    }
  }

  int InServiceTime() {
    for (;;) {
      const int exit = TakeNumber(3, 77, 4, 1, 2400, inc_.inServiceTime, Shown::kZeroPadded);
      if (exit == kExitBack) return 6;
      if (!MinutesValid(inc_.inServiceTime)) continue;
      const Warning* warning = nullptr;
      if (InServiceBetween(inc_.alarmTime, inc_.arrivalTime, inc_.inServiceTime)) {
        warning = &kBetween;
      } else if (InServiceOverFourHours(inc_.alarmTime, inc_.inServiceTime)) {
        warning = &kOverFourHours;
      }
      if (warning != nullptr && !Warn(*warning)) continue;
      return After(7, exit, 6);
    }
  }

  // Shows an in-service warning; true for Enter (keep the time), false for
  // F5 (enter it again). The box is erased either way.
  bool Warn(const Warning& w) {
    At(16, 11, kernel::PadRight(w.line1, 62));
    At(17, 11, kernel::PadRight(w.line2, 62));
    At(18, 11, std::string(62, ' '));
    At(19, 16, kernel::PadRight("Press 'F5' if you wish to re-enter the In Service Time", 57));
    At(20, 11, std::string(62, ' '));
    At(21, 16, kernel::PadRight("Press 'ENTER' if you wish to continue", 57));
    bool keep = false;
    for (;;) {
      int width = 1;
      const std::string typed = kernel::InputHidden(k_, 23, 1, width, "");
      if (k_.ExitCode == kExitF5) break;
      if (k_.ExitCode == kExitEnter && typed.empty()) {
        keep = true;
        break;
      }
    }
    for (int row : {16, 17, 18, 20}) At(row, 11, std::string(62, ' '));
    for (int row : {19, 21}) At(row, 16, std::string(57, ' '));
    return keep;
  }

  int MutualAid() {
    for (;;) {
      const int exit = TakeText(4, 38, 1, inc_.mutualAid, true);
      if (exit == kExitBack) return 10;
      if (inc_.mutualAid != "R" && inc_.mutualAid != "G" && inc_.mutualAid != " ") continue;
      return After(11, exit == kExitF3 ? kExitEnter : exit, 10);
    }
  }

  int IgnitionFactor1() {
    if (inc_.situationFound1 * 10 + inc_.situationFound2 >= 20) {
      // No ignition factor for a situation other than a fire.
      inc_.ignitionFactor1 = 0;
      inc_.ignitionFactor2 = 0;
      At(4, 76, "0");
      At(4, 78, "0");
      ignitionSkipped_ = true;
      return 17;
    }
    ignitionSkipped_ = false;
    records::CodeDigitRules rules;
    // The exposure-rule box goes as soon as the first digit has been entered
    // again.
    rules.afterInput = [this] {
      if (!ignitionMessage_) return;
      kernel::ClearMessageBox(k_);
      codes_.ClearPanel(records::Panel::kRight);
      ignitionMessage_ = false;
    };
    return Code({15, kIgnition, 1, 4, 76, 0, 0, 17, 12}, inc_.ignitionFactor1, rules);
  }

  int IgnitionFactor2() {
    records::CodeDigitRules rules;
    rules.beforeValidation = [this](int digit) {
      const int factor = inc_.ignitionFactor1 * 10 + digit;
      if (inc_.exposureNo > 0 && (factor == 34 || factor == 35 || factor == 84)) {
        kernel::ShowMessageBox(k_, kExposureLine1, kExposureLine2);
        ignitionMessage_ = true;
        return false;
      }
      return true;
    };
    // The exposure rule sends entry back to the first digit.
    return Code({16, kIgnition, 2, 4, 78, inc_.ignitionFactor1, 0, 16, 15},
                inc_.ignitionFactor2, rules, 15);
  }

  int CensusTract() {
    bool suffix = false;
    for (;;) {
      int exit = 0;
      if (!suffix) {
        exit = TakeNumber(5, 72, 4, 0, 9999, tract_, Shown::kZeroPadded);
        if (exit == kExitBack) return 18;
      } else {
        exit = TakeNumber(5, 77, 2, 0, 99, suffix_, Shown::kZeroPadded);
        if (exit == kExitBack) {
          suffix = false;
          continue;
        }
      }
      inc_.censusTract = tract_ * 100 + suffix_;
      if (exit == kExitF1 || exit == kExitF2) return After(19, exit, 18);
      if (suffix) return 20;
      suffix = true;
    }
  }

  int DataCorrect() {
    for (;;) {
      int width = 1;
      const std::string answer = kernel::InputText(k_, 24, 50, width, "");
      // Once a save has failed, F1 leaves the report unsaved: a delete
      // transaction has no other field to leave from.
      if (k_.ExitCode == kExitF1 && saveFailed_) return kLeaveScreen;
      if (k_.ExitCode != kExitEnter) continue;
      if (answer != "Y" && answer != "N") continue;
      if (saveFailed_) At(24, 1, std::string(kNotSavedWidth, ' '));
      if (answer == "Y") return kSave;
      return deleting_ ? kConfirm : 1;
    }
  }

  // --- saving ---------------------------------------------------------------------

  // Says on the message line that the report was not saved, and why.
  std::nullopt_t NotSaved(const WriteFailure& failure) {
    At(24, 1, kernel::PadRight(failure.diskFull ? kNotSavedDiskFull : kNotSavedCannotWrite,
                               kNotSavedWidth));
    saveFailed_ = true;
    return std::nullopt;
  }

  // Writes the report. Nothing in memory changes before its records have
  // landed: a write that fails leaves the screen as typed (no value; the
  // message says why) and the hand-over counts as they were, so that the
  // same "Y" saves it exactly once when the cause is mended.
  std::optional<BasicEnd> Save() {
    records::HandOverRecord& ho = h_.handOver;
    if (adding_) inc_.transactionType = std::string(1, h_.transactionType);
    platform::RandomFile& data = k_.File(kernel::kIncidentFile);
    platform::RandomFile& index = k_.File(kernel::kIncidentIndex);
    if (!adding_) {
      if (auto failed = Attempt(kernel::kIncidentPair.data,
                                [&] { return records::WriteIncident(data, h_.recordNo, inc_); })) {
        return NotSaved(*failed);
      }
      h_.incident = inc_;
      return BasicEnd::kSectionMenu;
    }

    // A new record: its index entry first, then the record. When the record
    // does not land after its entry did, the entry lies past the end of the
    // data file, where no search trusts it; the next report added takes the
    // same number and overwrites it, and at the next start of entry ENTRYCHK
    // rebuilds an index longer than its data file. (The other order would
    // leave a record that searches find but no entry or count knows of, and
    // the next report's entry behind a gap in the index.)
    if (auto failed = Attempt(kernel::kIncidentPair.index, [&] {
          return index.Write(h_.recordNo, kernel::IndexEntry(h_.key, h_.recordNo));
        })) {
      return NotSaved(*failed);
    }
    if (auto failed = Attempt(kernel::kIncidentPair.data,
                              [&] { return records::WriteIncident(data, h_.recordNo, inc_); })) {
      return NotSaved(*failed);
    }
    h_.incident = inc_;
    ho.incidentCount += 1;
    ho.countsCurrent = 1;
    // The new record reaches the disk before any other program runs.
    k_.CloseFile(kernel::kIncidentFile);
    k_.OpenFile(kernel::kIncidentFile, kernel::kIncidentPair.data, kernel::kIncidentPair.dataLength);
    ho.sortPending = 1;
    ho.sortIncidentIndex = 1;
    h_.function = kChange;
    ho.key = h_.key;
    ho.recordNo = static_cast<int>(h_.recordNo);
    const BasicEnd menu =
        ho.function == kDeleteTransaction ? BasicEnd::kFunctionMenu : BasicEnd::kSectionMenu;
    if (auto failed = Attempt(kernel::kHandOverName, [&] { return h_.WriteHandOver(); })) {
      // The report is on file and counted in memory; no program starts
      // until the hand-over record can be written (the section menu writes
      // it again before it starts one).
      h_.message = std::string(kSavedButNotHandedOver) + failed->Text();
      return menu;
    }
    if (inc_.situationFound1 == 1 && ho.function == kAdd && inc_.mutualAid != "G") {
      return BasicEnd::kFireSection;
    }
    return menu;
  }

  Hub& h_;
  kernel::Kernel& k_;
  // The record being edited: a copy, so that an entry left with F1 leaves
  // the current report in memory as it was.
  records::IncidentRecord inc_;
  records::CodeFields codes_;
  const bool adding_;
  const bool deleting_;
  bool ignitionSkipped_ = false;
  // A save of this entry has failed (its message is on the message line).
  bool saveFailed_ = false;
  bool ignitionMessage_ = false;
  int month_ = 0, day_ = 0, year_ = 0;
  int officerMonth_ = 0, officerDay_ = 0, officerYear_ = 0;
  int reportMonth_ = 0, reportDay_ = 0, reportYear_ = 0;
  int tract_ = 0, suffix_ = 0;
};

}  // namespace

BasicEnd BasicIncidentScreen(Hub& h) { return BasicScreen(h).Run(); }

}  // namespace rpthub
