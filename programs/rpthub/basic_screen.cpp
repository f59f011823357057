// Screen KVS04001, the basic section of every incident report: 46 fields
// with their ranges, the time, order and date rules, the two in-service
// warnings, the coded fields, DATA CORRECT and the save. Each field is
// declared once, in the table of fields.cpp; the handlers below add the rules of the fields
// that have their own.
#include <array>
#include <optional>
#include <span>
#include <string>

#include "kernel/form.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "programs/rpthub/fields.h"
#include "programs/rpthub/hub.h"
#include "programs/rpthub/rpthub.h"
#include "records/code_field.h"
#include "records/entry.h"

namespace rpthub {

namespace {

using R = records::IncidentRecord;
using kernel::Shown;
using F = kernel::FormField<R>;

constexpr records::CodeScreenLayout kCodeLayout{29, 30, true};

constexpr std::array<std::string_view, 7> kDayWords = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                                       "THURSDAY", "FRIDAY", "SATURDAY"};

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

// An exposure's fire cannot have been set by inadequate control of open fire,
// welding too close or lightning (ignition factors 34, 35, 84).
using IncidentRule = records::CodeRule<const records::IncidentRecord&>;
constexpr IncidentRule kIgnitionRules[] = {
    {kIgnitionFactor2, kExposureLine1, kExposureLine2,
     [](const records::IncidentRecord& r) {
       const int factor = r.ignitionFactor1 * 10 + r.ignitionFactor2;
       return r.exposureNo > 0 && (factor == 34 || factor == 35 || factor == 84);
     }},
};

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

int DateValue(std::string_view part) {
  return static_cast<int>(platform::codec::DigitsValue(part));
}

class BasicScreen {
 public:
  explicit BasicScreen(Hub& hub)
      : h_(hub),
        inc_(hub.incident),
        adding_(hub.function != kChange),
        deleting_(hub.function == kDeleteTransaction),
        form_(hub.k, BasicFields(), inc_, adding_ ? kAddingKeys : kChangingKeys),
        codes_(hub.k, kCodeLayout) {
    // A delete transaction asks only DATA CORRECT, and "N" asks it again.
    form_.SetFirstOnNo(deleting_ ? form_.ConfirmField() : 1);
    if (adding_) {
      // A new report starts with every text empty: Enter on an empty field
      // keeps it empty (the underscores stay), and the mutual-aid field
      // needs an answer.
      for (const F& f : BasicFields()) {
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
      shown = platform::codec::Slice(inc_.reportKey, 0, 6);
    }
    const std::string key = platform::codec::PadText(inc_.reportKey, records::kReportKeyLength);
    form_.At(
        1, 16,
        shown + "-" + (adding_ ? platform::codec::ZeroFill(inc_.exposureNo, 2) : key.substr(6, 2)));
  }

  // --- the fields with rules of their own ---------------------------------------

  int Field(int no) {
    const F& f = form_.Field(no);
    switch (no) {
      case kIncidentYear:
        return DateCheck(f, kIncidentMonth, [this] {
          const int month = DateValue(inc_.incidentMonth);
          const int day = DateValue(inc_.incidentDay);
          const int year = DateValue(inc_.incidentYear);
          if (!kernel::IsValidDate(month, day, year)) return false;
          h_.handOver.incidentDate = month * 10000 + day * 100 + year;
          return true;
        });
      case kDayOfWeek: return DayOfWeekField(f);
      case kAlarmTime: return AlarmTime(f);
      case kArrivalTime: return ArrivalTime(f);
      case kInServiceTime: return InServiceTime(f);
      case kMutualAid: return MutualAid(f);
      case kIgnitionFactor1: return IgnitionFactor1(f);
      case kIgnitionFactor2: return IgnitionFactor2(f);
      case kAddress: return Address(f);
      case kOfficerYear:
        return DateCheck(f, kOfficerMonth, [this] {
          // A change transaction carries the officer's date as it was entered.
          return h_.function == kChangeTransaction ||
                 kernel::IsValidDate(DateValue(inc_.officerMonth), DateValue(inc_.officerDay),
                                     DateValue(inc_.officerYear));
        });
      case kReportYear:
        return DateCheck(f, kReportMonth, [this] {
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
      form_.At(f.row, form_.Field(kIgnitionFactor2).col, "0");
      ignitionSkipped_ = true;
      return kAddress;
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
    rules.beforeValidation = [this, &f](int digit) {
      if (records::RefuseWithMessageBox(form_, f, digit, [this] {
            return records::FirstFailingRule(std::span<const IncidentRule>(kIgnitionRules),
                                             kIgnitionFactor2, inc_);
          }) == nullptr) {
        return true;
      }
      ignitionMessage_ = true;
      return false;
    };
    // The exposure rule sends entry back to the first digit.
    return Code(f, rules, kIgnitionFactor1);
  }

  // Backspace at its start goes to the ignition factor, or to property use
  // when the ignition factor was skipped.
  int Address(const F& f) {
    const int exit = form_.Take(f);
    if (exit == kernel::kExitBack && ignitionSkipped_) return kPropertyUse1;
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
