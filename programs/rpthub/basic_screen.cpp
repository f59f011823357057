// Screen KVS04001, the basic section of every incident report: 46 fields
// with their ranges, the time, order and date rules, the two in-service
// warnings, the coded fields, DATA CORRECT and the save. Each field is
// declared once, in kFields; the handlers below add the rules of the fields
// that have their own.
#include <array>
#include <optional>
#include <string>

#include "kernel/form.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "platform/files.h"
#include "programs/rpthub/hub.h"
#include "programs/rpthub/rpthub.h"
#include "records/code_field.h"
#include "records/codec.h"
#include "records/entry.h"

namespace rpthub {

namespace {

using R = records::IncidentRecord;
using kernel::Shown;
using F = kernel::FormField<R>;

constexpr int kBasicScreen = 3;

constexpr records::CodeScreenLayout kCodeLayout{29, 30, true};

constexpr std::array<std::string_view, 7> kDayNames = {"SUN", "MON", "TUE", "WED",
                                                       "THU", "FRI", "SAT"};
constexpr std::array<std::string_view, 7> kDayWords = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                                       "THURSDAY", "FRIDAY", "SATURDAY"};

constexpr F DayOfWeek() {
  F f = kernel::NumberField(4, 3, 20, 1, 1, 7, Shown::kNumber, &R::dayOfWeek, 3, Shown::kDigit);
  f.names = kDayNames;
  f.nameCol = 22;
  return f;
}

// Field 19 in two parts: the tract (the value / 100) and its suffix (the
// value % 100); Backspace at the start of the suffix goes back to the tract.
constexpr F CensusPart(int col, int width, long max, long divisor, long modulus, int back) {
  F f = kernel::NumberField(19, 5, col, width, 0, max, Shown::kZeroPadded, &R::censusTract, back);
  f.divisor = divisor;
  f.modulus = modulus;
  return f;
}

// The fields in loop order. Times are shown with leading zeros after entry
// and without them when a stored report is shown.
constexpr F kFields[] = {
    // no  row col width min  max  shown after entry   member   back  (stored / code)
    kernel::NumberField(1, 3, 6, 2, 1, 12, Shown::kZeroPadded, &R::incidentMonth, 1),
    kernel::NumberField(2, 3, 9, 2, 1, 31, Shown::kZeroPadded, &R::incidentDay, 1),
    kernel::NumberField(3, 3, 12, 2, 0, 99, Shown::kZeroPadded, &R::incidentYear, 2),
    DayOfWeek(),
    kernel::NumberField(5, 3, 44, 4, 1, 2400, Shown::kZeroPadded, &R::alarmTime, 4, Shown::kNumber),
    kernel::NumberField(6, 3, 59, 4, 1, 2400, Shown::kZeroPadded, &R::arrivalTime, 5,
                        Shown::kNumber),
    kernel::NumberField(7, 3, 77, 4, 1, 2400, Shown::kZeroPadded, &R::inServiceTime, 6,
                        Shown::kNumber),
    //                      no row col table    digits digit member        back skipTo
    kernel::CodeDigitField(8, 4, 11, "1052100", 2, 1, &R::situationFound1, 7, 10),
    kernel::CodeDigitField(9, 4, 13, "1052100", 2, 2, &R::situationFound2, 8, 9),
    kernel::CodeDigitField(10, 4, 23, "1061100", 1, 1, &R::actionTaken, 8, 11),
    kernel::WithLetters(kernel::TextField(11, 4, 38, 1, &R::mutualAid, 10), "RG ",
                        "R RECEIVED  G GIVEN  SPACE NONE"),
    kernel::CodeDigitField(12, 4, 53, "1091000", 3, 1, &R::propertyUse1, 11, 15),
    kernel::CodeDigitField(13, 4, 55, "1091000", 3, 2, &R::propertyUse2, 12, 13),
    kernel::CodeDigitField(14, 4, 57, "1091000", 3, 3, &R::propertyUse3, 13, 14),
    kernel::CodeDigitField(15, 4, 76, "1123100", 2, 1, &R::ignitionFactor1, 12, 17),
    kernel::CodeDigitField(16, 4, 78, "1123100", 2, 2, &R::ignitionFactor2, 15, 16),
    kernel::TextField(17, 5, 10, 40, &R::address, 15),
    kernel::NumberField(18, 5, 55, 5, 0, 99999, Shown::kNumber, &R::zipCode, 17),
    CensusPart(72, 4, 9999, 100, 0, 18),
    CensusPart(77, 2, 99, 1, 100, 19),
    kernel::TextField(20, 6, 15, 20, &R::occupantName, 19),
    kernel::NumberField(21, 6, 47, 3, 0, 999, Shown::kZeroPadded, &R::occupantArea, 20),
    kernel::NumberField(22, 6, 51, 3, 0, 999, Shown::kZeroPadded, &R::occupantExchange, 21),
    kernel::NumberField(23, 6, 55, 4, 0, 9999, Shown::kZeroPadded, &R::occupantNumber, 22),
    kernel::TextField(24, 6, 73, 5, &R::room, 23),
    kernel::TextField(25, 7, 15, 20, &R::ownerName, 24),
    kernel::TextField(26, 7, 46, 25, &R::ownerAddress, 25),
    kernel::NumberField(27, 8, 12, 3, 0, 999, Shown::kZeroPadded, &R::ownerArea, 26),
    kernel::NumberField(28, 8, 16, 3, 0, 999, Shown::kZeroPadded, &R::ownerExchange, 27),
    kernel::NumberField(29, 8, 20, 4, 0, 9999, Shown::kZeroPadded, &R::ownerNumber, 28),
    kernel::CodeDigitField(30, 9, 14, "1051100", 1, 1, &R::alarmMethod, 29, 31),
    kernel::TextField(31, 9, 32, 3, &R::district, 30),
    kernel::TextField(32, 9, 43, 5, &R::shift, 31),
    kernel::NumberField(33, 9, 66, 1, 0, 9, Shown::kNumber, &R::alarmCount, 32),
    kernel::NumberField(34, 10, 16, 3, 0, 999, Shown::kNumber, &R::personnel, 33),
    kernel::NumberField(35, 10, 34, 3, 0, 999, Shown::kNumber, &R::engines, 34),
    kernel::NumberField(36, 10, 55, 3, 0, 999, Shown::kNumber, &R::aerials, 35),
    kernel::NumberField(37, 10, 74, 3, 0, 999, Shown::kNumber, &R::otherVehicles, 36),
    kernel::TextField(38, 11, 19, 30, &R::officerInCharge, 37),
    kernel::NumberField(39, 11, 55, 2, 1, 12, Shown::kZeroPadded, &R::officerMonth, 38),
    kernel::NumberField(40, 11, 58, 2, 1, 31, Shown::kZeroPadded, &R::officerDay, 39),
    kernel::NumberField(41, 11, 61, 2, 1, 99, Shown::kZeroPadded, &R::officerYear, 40),
    kernel::TextField(42, 12, 19, 30, &R::reportMadeBy, 41),
    kernel::NumberField(43, 12, 55, 2, 0, 12, Shown::kZeroPadded, &R::reportMonth, 42),
    kernel::NumberField(44, 12, 58, 2, 0, 31, Shown::kZeroPadded, &R::reportDay, 43),
    kernel::NumberField(45, 12, 61, 2, 0, 99, Shown::kZeroPadded, &R::reportYear, 44),
    kernel::ConfirmField<R>(46, 24, 50),
};

// The screen keys: F1 leaves without writing; F2 jumps to DATA CORRECT
// when changing a report and keeps the cursor on the field when adding; F4
// ends a field with its value (a first code digit: see the code fields);
// every other key keeps the cursor on the field.
constexpr kernel::KeyRules kAddingKeys =
    kernel::Keys(kernel::KeyAction::kLeave, kernel::KeyAction::kAgain, kernel::KeyAction::kAgain,
                 kernel::KeyAction::kNext, kernel::KeyAction::kAgain);
constexpr kernel::KeyRules kChangingKeys =
    kernel::Keys(kernel::KeyAction::kLeave, kernel::KeyAction::kConfirm, kernel::KeyAction::kAgain,
                 kernel::KeyAction::kNext, kernel::KeyAction::kAgain);

constexpr kernel::Warning kOverFourHours{
    "W A R N I N G - The In Service Time creates an out of service",
    "time which exceeds 4 hours.  Please check if this is correct.",
    "Press 'F5' if you wish to re-enter the In Service Time"};
constexpr kernel::Warning kBetween{"W A R N I N G - The In Service Time is between the Alarm Time",
                                   "and the Arrival Time.  Please check if this is correct.",
                                   "Press 'F5' if you wish to re-enter the In Service Time"};
constexpr int kWarningRow = 16;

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

int DateValue(std::string_view part) { return static_cast<int>(records::codec::DigitsValue(part)); }

class BasicScreen {
 public:
  explicit BasicScreen(Hub& hub)
      : h_(hub),
        inc_(hub.incident),
        adding_(hub.function != kChange),
        deleting_(hub.function == kDeleteTransaction),
        form_(hub.k, kFields, inc_, adding_ ? kAddingKeys : kChangingKeys),
        codes_(hub.k, kCodeLayout) {
    // A delete transaction asks only DATA CORRECT, and "N" asks it again.
    form_.SetFirstOnNo(deleting_ ? form_.ConfirmField() : 1);
    if (adding_) {
      // A new report starts with every text empty: Enter on an empty field
      // keeps it empty (the underscores stay), and the mutual-aid field
      // needs an answer.
      for (const F& f : kFields) {
        if (f.kind == kernel::FieldKind::kText) form_.Text(f).clear();
      }
    }
  }

  BasicEnd Run() {
    const int savedDate = h_.handOver.incidentDate;
    const int savedAlarm = h_.handOver.alarmTime;
    kernel::LoadScreen(h_.k, kBasicScreen);
    ShowReportNo();
    if (!adding_) form_.ShowAll();
    int first = deleting_ ? form_.ConfirmField() : 1;
    for (;;) {
      if (form_.Run(first, [this](int no) { return Field(no); }) == kernel::kLeaveForm) {
        // Nothing of an abandoned entry stays in memory.
        h_.handOver.incidentDate = savedDate;
        h_.handOver.alarmTime = savedAlarm;
        return adding_ ? BasicEnd::kFunctionMenu : BasicEnd::kSectionMenu;
      }
      if (const std::optional<BasicEnd> end = Save()) return *end;
      // Not saved: DATA CORRECT again, with the data as typed.
      first = form_.ConfirmField();
    }
  }

 private:
  void ShowReportNo() {
    std::string shown;
    if (adding_) {
      shown = kernel::FormatUsing(static_cast<double>(records::KeyReportNo(h_.key)), "######");
    } else {
      shown = records::codec::Slice(inc_.reportKey, 0, 6);
    }
    const std::string key = records::codec::PadText(inc_.reportKey, records::kReportKeyLength);
    form_.At(
        1, 16,
        shown + "-" +
            (adding_ ? kernel::ZeroPad(static_cast<float>(inc_.exposureNo), 2) : key.substr(6, 2)));
  }

  // --- the fields with rules of their own ---------------------------------------

  int Field(int no) {
    const F& f = form_.Field(no);
    switch (no) {
      case 3:
        return DateCheck(f, 1, [this] {
          const int month = DateValue(inc_.incidentMonth);
          const int day = DateValue(inc_.incidentDay);
          const int year = DateValue(inc_.incidentYear);
          if (!kernel::IsValidDate(month, day, year)) return false;
          h_.handOver.incidentDate = month * 10000 + day * 100 + year;
          return true;
        });
      case 4: return DayOfWeekField(f);
      case 5: return AlarmTime(f);
      case 6: return ArrivalTime(f);
      case 7: return InServiceTime(f);
      case 11: return MutualAid(f);
      case 15: return IgnitionFactor1(f);
      case 16: return IgnitionFactor2(f);
      case 17: return Address(f);
      case 41:
        return DateCheck(f, 39, [this] {
          // A change transaction carries the officer's date as it was entered.
          return h_.function == kChangeTransaction ||
                 kernel::IsValidDate(DateValue(inc_.officerMonth), DateValue(inc_.officerDay),
                                     DateValue(inc_.officerYear));
        });
      case 45:
        return DateCheck(f, 43, [this] {
          const int month = DateValue(inc_.reportMonth);
          const int day = DateValue(inc_.reportDay);
          const int year = DateValue(inc_.reportYear);
          return (month == 0 && day == 0 && year == 0) || kernel::IsValidDate(month, day, year);
        });
      default: break;
    }
    if (f.kind == kernel::FieldKind::kCode) return Code(f);
    return kernel::kStandardField;
  }

  // F4 skips a code unless a new report is being added.
  int Code(const F& f, const records::CodeDigitRules& rules = {}, int refusedTo = 0) {
    return records::TakeCodeDigit(form_, codes_, f, h_.function != kAdd, rules, refusedTo);
  }

  // The year of a date: after it, the date check; a date that fails it goes
  // back to the month. The check does not hold back Backspace or F1.
  template <class Check>
  int DateCheck(const F& f, int month, Check&& valid) {
    const int exit = form_.Take(f);
    const int next = form_.Next(f, exit);
    if (exit == kernel::kExitBack || exit == kernel::kExitF1) return next;
    if (valid()) return next;
    h_.k.con.Bell();  // an impossible date: entered again from the month
    return month;
  }

  // The day of the week, checked against the incident date: a day that
  // disagrees shows the warning that names the right one; F5 enters the day
  // again, ENTER keeps it.
  int DayOfWeekField(const F& f) {
    for (;;) {
      const int exit = form_.Take(f);
      const int next = form_.Next(f, exit);
      if (exit == kernel::kExitBack || form_.Leaves(exit) || next == f.no) return next;
      const int month = DateValue(inc_.incidentMonth);
      const int day = DateValue(inc_.incidentDay);
      const int year = DateValue(inc_.incidentYear);
      if (!kernel::IsValidDate(month, day, year)) return next;
      const int right = kernel::DayOfWeek(month, day, year);
      if (right == inc_.dayOfWeek || inc_.dayOfWeek < 1 || inc_.dayOfWeek > 7) return next;
      const std::string date =
          inc_.incidentMonth + "-" + inc_.incidentDay + "-" + inc_.incidentYear;
      const std::string line1 = "W A R N I N G - The Incident Date " + date + " is a " +
                                std::string(kDayWords[static_cast<std::size_t>(right - 1)]) + " (" +
                                std::to_string(right) + "),";
      const std::string line2 =
          "not a " + std::string(kDayWords[static_cast<std::size_t>(inc_.dayOfWeek - 1)]) + " (" +
          std::to_string(inc_.dayOfWeek) + ").  Please check if this is correct.";
      if (kernel::Warn(h_.k, kWarningRow,
                       {line1, line2, "Press 'F5' if you wish to re-enter the Day of Week"})) {
        return next;
      }
    }
  }

  int AlarmTime(const F& f) {
    for (;;) {
      const int exit = form_.Take(f);
      if (exit == kernel::kExitBack) return f.back;
      if (form_.Leaves(exit)) return kernel::kLeaveForm;
      if (!MinutesValid(inc_.alarmTime)) {
        h_.k.con.Bell();
        continue;
      }
      h_.handOver.alarmTime = inc_.alarmTime;
      return form_.Next(f, exit);
    }
  }

  int ArrivalTime(const F& f) {
    for (;;) {
      const int exit = form_.Take(f);
      if (exit == kernel::kExitBack) return f.back;
      if (form_.Leaves(exit)) return kernel::kLeaveForm;
      if (!MinutesValid(inc_.arrivalTime) || !ArrivalInOrder(inc_.alarmTime, inc_.arrivalTime)) {
        h_.k.con.Bell();
        continue;
      }
      return form_.Next(f, exit);
    }
  }

  int InServiceTime(const F& f) {
    for (;;) {
      const int exit = form_.Take(f);
      if (exit == kernel::kExitBack) return f.back;
      if (form_.Leaves(exit)) return kernel::kLeaveForm;
      if (!MinutesValid(inc_.inServiceTime)) {
        h_.k.con.Bell();
        continue;
      }
      const kernel::Warning* warning = nullptr;
      if (InServiceBetween(inc_.alarmTime, inc_.arrivalTime, inc_.inServiceTime)) {
        warning = &kBetween;
      } else if (InServiceOverFourHours(inc_.alarmTime, inc_.inServiceTime)) {
        warning = &kOverFourHours;
      }
      // F5 enters the time again, ENTER keeps it.
      if (warning != nullptr && !kernel::Warn(h_.k, kWarningRow, *warning)) continue;
      return form_.Next(f, exit);
    }
  }

  // Only "R", "G" or a single space end the field; F3 ends it with its
  // current value.
  int MutualAid(const F& f) {
    const int exit = form_.TakeLetter(f, true);
    if (exit == kernel::kExitBack) return f.back;
    return form_.Next(f, exit == kernel::kExitF3 ? kernel::kExitEnter : exit);
  }

  int IgnitionFactor1(const F& f) {
    if (inc_.situationFound1 * 10 + inc_.situationFound2 >= 20) {
      // No ignition factor for a situation other than a fire.
      inc_.ignitionFactor1 = 0;
      inc_.ignitionFactor2 = 0;
      form_.At(f.row, f.col, "0");
      form_.At(f.row, form_.Field(16).col, "0");
      ignitionSkipped_ = true;
      return 17;
    }
    ignitionSkipped_ = false;
    records::CodeDigitRules rules;
    // The exposure-rule box goes as soon as the first digit has been entered
    // again.
    rules.afterInput = [this] {
      if (!ignitionMessage_) return;
      kernel::ClearMessageBox(h_.k);
      codes_.ClearPanel(records::Panel::kRight);
      ignitionMessage_ = false;
    };
    return Code(f, rules);
  }

  int IgnitionFactor2(const F& f) {
    records::CodeDigitRules rules;
    rules.beforeValidation = [this](int digit) {
      const int factor = inc_.ignitionFactor1 * 10 + digit;
      if (inc_.exposureNo > 0 && (factor == 34 || factor == 35 || factor == 84)) {
        kernel::ShowMessageBox(h_.k, kExposureLine1, kExposureLine2);
        ignitionMessage_ = true;
        return false;
      }
      return true;
    };
    // The exposure rule sends entry back to the first digit.
    return Code(f, rules, 15);
  }

  // Backspace at its start goes to the ignition factor, or to property use
  // when the ignition factor was skipped.
  int Address(const F& f) {
    const int exit = form_.Take(f);
    if (exit == kernel::kExitBack && ignitionSkipped_) return 12;
    return form_.Next(f, exit);
  }

  // --- saving ---------------------------------------------------------------------

  // Writes the report. Nothing in memory changes before its records have
  // landed on the disk: a write that fails leaves the screen as typed (no
  // value; the message beside DATA CORRECT says why) and the hand-over
  // counts as they were, so that the same "Y" saves it exactly once when
  // the cause is mended.
  std::optional<BasicEnd> Save() {
    records::HandOverRecord& ho = h_.handOver;
    if (adding_) inc_.transactionType = std::string(1, h_.transactionType);
    if (!adding_) {
      const records::IncidentRecord before = h_.incident;
      h_.incident = inc_;
      if (const platform::WriteResult saved = records::SaveIncident(h_); !saved) {
        h_.incident = before;
        form_.NotSaved(saved);
        return std::nullopt;
      }
      return BasicEnd::kSectionMenu;
    }

    // A new record: its index entry first, then the record (the order and
    // why: records::AppendWithIndex).
    if (const platform::WriteResult added =
            records::AppendWithIndex(h_, platform::kIncidentFile, platform::kIncidentIndex,
                                     h_.recordNo, h_.key, records::PackIncident(inc_));
        !added) {
      form_.NotSaved(added);
      return std::nullopt;
    }
    h_.incident = inc_;
    records::CountAdded(h_, platform::kIncidentPair);
    h_.function = kChange;
    ho.key = h_.key;
    ho.recordNo = static_cast<int>(h_.recordNo);
    const BasicEnd menu =
        ho.function == kDeleteTransaction ? BasicEnd::kFunctionMenu : BasicEnd::kSectionMenu;
    if (const auto failed = Failed(platform::kHandOverName, records::WriteHandOver(h_))) {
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
  // The record being edited: a copy, so that an entry left with F1 leaves
  // the current report in memory as it was.
  records::IncidentRecord inc_;
  const bool adding_;
  const bool deleting_;
  kernel::Form<R> form_;
  records::CodeFields codes_;
  bool ignitionSkipped_ = false;
  bool ignitionMessage_ = false;
};

}  // namespace

BasicEnd BasicIncidentScreen(Hub& h) { return BasicScreen(h).Run(); }

}  // namespace rpthub
