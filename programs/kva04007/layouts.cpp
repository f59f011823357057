/*
 * Lays out the incident report, the two casualty reports and the comment page on a line printer,
 * column by column. Each print function turns record fields into fixed-width text and places it
 * with At, working from left to right, and EndLine closes the line before the next begins. A coded
 * field takes a longer path: its digits give both the printed code and the key of a table,
 * CodeTables looks the table up, and the description found there follows the code. A field that
 * does not apply to an incident keeps its label and its line, so what follows stays in place on
 * the paper. The printer position is the only state the helpers share, so the order of the calls
 * is the layout.
 */
#include "programs/kva04007/layouts.h"

#include <cmath>
#include <initializer_list>

#include "kernel/text.h"
#include "platform/codec.h"
#include "records/casualty.h"
#include "records/code_field.h"
#include "records/code_keys.h"

namespace kva04007 {

namespace keys = records::code_keys;

using platform::LinePrinter;
using platform::codec::DigitChar;
using platform::codec::ZeroFill;

// --- formats --------------------------------------------------------------------

std::string TimeText(int hhmm) {
  // Filling to four digits first keeps the split after the second digit right for early hours: 45
  // becomes "0045" and then "00:45".
  const std::string t = ZeroFill(hhmm, 4);
  return t.substr(0, 2) + ":" + t.substr(2, 2);
}

// Each part is padded to two characters, so an empty or short part still holds its place and the
// dashes stay in the same columns.
std::string DateText(std::string_view month, std::string_view day, std::string_view year) {
  using platform::codec::PadText;
  return PadText(month, 2) + "-" + PadText(day, 2) + "-" + PadText(year, 2);
}

// Zero filling keeps leading zeros that a number cannot hold: 555, 12 and 34 give "555-012-0034".
std::string TelephoneText(int area, int exchange, int number) {
  return ZeroFill(area, 3) + "-" + ZeroFill(exchange, 3) + "-" + ZeroFill(number, 4);
}

std::string AsNumber(double value) {
  // The converted text of a negative value brings its own minus sign, so only zero and positive
  // values get the leading blank. A day of 3 becomes " 3 ", and its digit stands one column right
  // of the tab position.
  const std::string text = kernel::NumberTextDouble(value);
  return (value < 0 ? "" : " ") + text + " ";
}

// Drops the sign, rounds to whole dollars with halves going away from zero, and right-aligns the
// result in the picture's width. Nine digits and two commas fill the eleven columns exactly.
std::string DollarText(double dollars) {
  constexpr std::size_t kWidth = 11;  // "###,###,###"
  std::string digits = ZeroFill(static_cast<long>(std::llround(std::fabs(dollars))), 9);
  // Removes leading zeros but keeps at least one digit. "000012500" loses four characters and
  // becomes "12500"; for nine zeros the search finds nothing, so the minimum takes 8 and one "0"
  // is left.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits still to come, this one included, are a multiple
    // of three. In "12500" that is at index 2, giving "12,500"; the test for i > 0 keeps "500"
    // from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return std::string(kWidth - grouped.size(), ' ') + grouped;
}

// Only the capital letters count. The empty result is what Heading tests to leave the mark out.
std::string_view Mark(char transactionType) {
  if (transactionType == 'C') return "CHANGE";
  if (transactionType == 'D') return "DELETE";
  return "";
}

// --- code descriptions ----------------------------------------------------------

std::string Description(CodeTables& tables, std::string_view key, std::string_view code) {
  const records::CodeTable* table = tables.Find(key);
  // A table that is not on file is never searched, so a missing table and a code without an entry
  // end alike in an empty description.
  const records::CodeEntry* entry = table != nullptr ? records::FindCode(*table, code) : nullptr;
  return entry != nullptr ? entry->description : "";
}

std::string PagedDescription(CodeTables& tables, const records::PagedTable& table,
                             std::string_view code) {
  // The search gets a function instead of a table, because which page holds the code is known only
  // while searching; pages come from the same CodeTables as the single tables.
  const records::CodeEntry* entry = records::FindPagedCode(
      [&tables](std::string_view key) { return tables.Find(key); }, table, code);
  return entry != nullptr ? entry->description : "";
}

namespace {

// The table that lists a code's complete codes: the base table for one
// digit, the table derived from the leading digits for two and three.
std::string CodeTableKey(std::string_view base, int digits, int d1, int d2) {
  return records::DigitKey(records::CodeField{base, digits}, digits, d1, d2);
}

std::string Digits(int d1) { return std::string(1, DigitChar(d1)); }
// The longer forms build on the shorter ones, most significant digit first: 2 and 1 give "21".
// Zeros are kept, so the length of the text equals the number of digits, which PrintCodeLine
// relies on.
std::string Digits(int d1, int d2) { return Digits(d1) + DigitChar(d2); }
std::string Digits(int d1, int d2, int d3) { return Digits(d1, d2) + DigitChar(d3); }

// Leaves the line open, so several calls can share it. Callers name the columns of a line in
// rising order and end the line themselves.
void At(LinePrinter& lp, int col, std::string_view text) {
  lp.Tab(col);
  lp.Print(text);
}

// The code at codeCol and its description at descCol; an empty description
// prints nothing, so the line ends after the code.
void CodeAndDescription(LinePrinter& lp, int codeCol, std::string_view code, int descCol,
                        const std::string& description) {
  // The line is not ended here, because the incident report prints the mutual aid after the
  // description on the same line.
  At(lp, codeCol, code);
  if (!description.empty()) At(lp, descCol, description);
}

// A line of a coded field: its label, and unless the field is left out its
// code and description; then the line ends.
struct CodeLine {
  // Callers choose codeCol by the length of the code so that last digits line up: in the incident
  // report's fire details a two-digit code starts at 27 and a one-digit code at 28, both ending in
  // column 28, with descriptions at 30.
  int labelCol;
  std::string_view label;
  int codeCol;
  // Key of the field's base table; for longer codes the key really looked up is derived from it
  // and the leading digits.
  std::string_view baseKey;
  int descCol;
};

// The length of code decides how many digits the table key is made for, so d1 and d2 must be the
// first digits of that same code. For "419", passed with 4 and 1, the key is made for three digits
// from 4 and 1, and the whole "419" is then looked up in that table.
void PrintCodeLine(LinePrinter& lp, CodeTables& tables, const CodeLine& line, bool shown,
                   const std::string& code, int d1 = 0, int d2 = 0) {
  At(lp, line.labelCol, line.label);
  // A field left out still prints its label and ends its line, so the number of lines does not
  // depend on shown.
  if (shown) {
    const int digits = static_cast<int>(code.size());
    CodeAndDescription(lp, line.codeCol, code, line.descCol,
                       Description(tables, CodeTableKey(line.baseKey, digits, d1, d2), code));
  }
  lp.EndLine();
}

void PrintCode1(LinePrinter& lp, CodeTables& tables, const CodeLine& line, bool shown, int d1) {
  PrintCodeLine(lp, tables, line, shown, Digits(d1), d1);
}

void PrintCode2(LinePrinter& lp, CodeTables& tables, const CodeLine& line, bool shown, int d1,
                int d2) {
  PrintCodeLine(lp, tables, line, shown, Digits(d1, d2), d1, d2);
}

std::string Format(double value, std::string_view picture) {
  return kernel::FormatUsing(value, picture);
}

char TypeOf(const std::string& transactionType) {
  // An empty type is read as a blank, for which Mark gives no text.
  return transactionType.empty() ? ' ' : transactionType[0];
}

// The heading of a report: its title at titleCol, the department, and the
// mark of a change or delete transaction; the line goes on.
void Heading(LinePrinter& lp, int titleCol, std::string_view title, int nameCol, int markCol,
             char transactionType, const records::DepartmentRecord& department) {
  // The columns leave room for the widest texts: a name of 30 characters from column 19 ends at
  // 48, before "FDID:" at 51, and a mark of six from 63 ends at 68, before the kind of casualty
  // that the casualty reports add at 71.
  At(lp, titleCol, title);
  At(lp, nameCol, platform::codec::PadText(department.name, 30));
  At(lp, 51, "FDID:");
  At(lp, 57, platform::codec::PadText(department.id, 5));
  const std::string_view mark = Mark(transactionType);
  if (!mark.empty()) At(lp, markCol, mark);
}

}  // namespace

// --- incident report ------------------------------------------------------------

void PrintIncidentReport(LinePrinter& lp, const records::IncidentRecord& r,
                         const records::DepartmentRecord& department, CodeTables& tables) {
  using platform::codec::PadText;
  // Three nested conditions decide which codes are printed. Any situation starting with 1 is a
  // fire and shows the ignition factor; the fire details also need a situation other than 14 or 15
  // and no mutual aid given; the structure details need exactly 11 and no aid given. Situation 14
  // thus shows the ignition factor, but only the labels from COMPLEX to LEVEL OF ORIGIN.
  const bool fire = r.situationFound1 == 1;
  const bool given = PadText(r.mutualAid, 1) == "G";
  // Joins the two stored digits into one number for the comparisons below: 1 and 4 give 14.
  const int situation = r.situationFound1 * 10 + r.situationFound2;
  const bool fireDetail = fire && situation != 14 && situation != 15 && !given;
  const bool structureDetail = situation == 11 && !given;

  lp.EndLine();
  Heading(lp, 2, "INCIDENT REPORT:", 19, 64, TypeOf(r.transactionType), department);
  lp.EndLine();
  lp.EndLine();

  // The key is padded before it is cut, since substr throws when its start lies beyond the end of
  // a short text. The first six characters are the report number, the next two the exposure
  // number.
  const std::string key = PadText(r.reportKey, records::kReportKeyLength);
  At(lp, 2, "INC NO");
  At(lp, 9, key.substr(0, 6));
  At(lp, 16, "EXP NO");
  At(lp, 23, key.substr(6, 2));
  At(lp, 26, "DATE");
  At(lp, 31, DateText(r.incidentMonth, r.incidentDay, r.incidentYear));
  At(lp, 40, "DAY");
  // The blanks that AsNumber adds put the digit in column 44 and keep it apart from the labels on
  // both sides.
  At(lp, 43, AsNumber(r.dayOfWeek));
  At(lp, 46, "TIME: ALM");
  At(lp, 56, TimeText(r.alarmTime));
  At(lp, 62, "ARR");
  At(lp, 66, TimeText(r.arrivalTime));
  At(lp, 72, "I/S");
  At(lp, 76, TimeText(r.inServiceTime));
  lp.EndLine();
  lp.EndLine();

  PrintCode2(lp, tables, {2, "TYPE OF SITUATION FOUND", 26, keys::kSituationFound, 29}, true,
             r.situationFound1, r.situationFound2);

  // Built by hand instead of with PrintCodeLine, which would end the line before the mutual aid. A
  // description of 35 characters from column 26 ends at 60, just before the label at 62.
  At(lp, 2, "TYPE OF ACTION TAKEN");
  CodeAndDescription(lp, 24, Digits(r.actionTaken), 26,
                     Description(tables, keys::kActionTaken, Digits(r.actionTaken)));
  At(lp, 62, "MUTUAL AID");
  // Only "G" and "R" print a word; any other value leaves the place after the label empty.
  if (given) At(lp, 73, "GIVEN");
  if (PadText(r.mutualAid, 1) == "R") At(lp, 73, "RECEIVED");
  lp.EndLine();

  {
    // The one three-digit code of the report: its first two digits choose the table and all three
    // are looked up in it.
    const std::string code = Digits(r.propertyUse1, r.propertyUse2, r.propertyUse3);
    PrintCodeLine(lp, tables, {2, "FIXED PROPERTY USE", 22, keys::kFixedPropertyUse, 26}, true,
                  code, r.propertyUse1, r.propertyUse2);
  }
  // Depends on fire alone, so it also prints for situations 14 and 15 and when mutual aid was
  // given, where the fire details below are left out.
  PrintCode2(lp, tables, {2, "IGNITION FACTOR", 23, keys::kIgnitionFactor, 26}, fire,
             r.ignitionFactor1, r.ignitionFactor2);
  lp.EndLine();

  At(lp, 2, "ADDRESS");
  At(lp, 10, PadText(r.address, 40));
  At(lp, 51, "ZIP");
  At(lp, 54, AsNumber(r.zipCode));
  At(lp, 61, "CENSUS TRACT");
  // The tract is held in hundredths, and dividing by 100.0 puts the decimal point back: 123456
  // prints as 1234.56.
  At(lp, 74, Format(r.censusTract / 100.0, "####.##"));
  lp.EndLine();
  At(lp, 2, "OCC NAME");
  At(lp, 11, PadText(r.occupantName, 20));
  At(lp, 32, "TEL");
  At(lp, 36, TelephoneText(r.occupantArea, r.occupantExchange, r.occupantNumber));
  At(lp, 51, "ROOM OR APT NO");
  At(lp, 66, PadText(r.room, 5));
  lp.EndLine();
  At(lp, 2, "OWNER");
  At(lp, 11, PadText(r.ownerName, 20));
  At(lp, 32, "ADDRESS");
  At(lp, 40, PadText(r.ownerAddress, 25));
  lp.EndLine();
  At(lp, 2, "TELEPHONE");
  At(lp, 12, TelephoneText(r.ownerArea, r.ownerExchange, r.ownerNumber));
  lp.EndLine();
  lp.EndLine();

  PrintCode1(lp, tables, {2, "METHOD OF ALARM", 24, keys::kMethodOfAlarm, 26}, true, r.alarmMethod);
  At(lp, 2, "CO INSP DIST");
  At(lp, 15, PadText(r.district, 3));
  At(lp, 19, "SHIFT");
  At(lp, 25, PadText(r.shift, 5));
  At(lp, 31, "NO ALARMS");
  At(lp, 41, Format(r.alarmCount, "##"));
  At(lp, 44, "PERSONNEL RESP");
  At(lp, 59, Format(r.personnel, "###"));
  At(lp, 63, "ENGINES RESP");
  At(lp, 76, Format(r.engines, "###"));
  lp.EndLine();
  At(lp, 2, "AER APP RESP");
  At(lp, 15, Format(r.aerials, "###"));
  At(lp, 19, "OTHER VEHICLES");
  At(lp, 34, Format(r.otherVehicles, "###"));
  lp.EndLine();
  lp.EndLine();

  At(lp, 2, "INCIDENT RELATED INJURIES:   FIRE SERVICE");
  At(lp, 44, Format(r.injuriesFireService, "###"));
  At(lp, 49, "OTHER");
  At(lp, 55, Format(r.injuriesOther, "###"));
  lp.EndLine();
  At(lp, 2, "INCIDENT RELATED FATALITIES: FIRE SERVICE");
  At(lp, 44, Format(r.fatalitiesFireService, "###"));
  At(lp, 49, "OTHER");
  At(lp, 55, Format(r.fatalitiesOther, "###"));
  lp.EndLine();
  lp.EndLine();

  // From here to the level of origin all lines share the fireDetail condition. When it is false
  // the labels are still printed with nothing after them.
  PrintCode2(lp, tables, {2, "COMPLEX", 27, keys::kComplex, 30}, fireDetail, r.complex1,
             r.complex2);
  PrintCode2(lp, tables, {2, "MOBILE PROPERTY TYPE", 27, keys::kMobilePropertyType, 30}, fireDetail,
             r.mobileProperty1, r.mobileProperty2);
  PrintCode2(lp, tables, {2, "AREA OF ORIGIN", 27, keys::kAreaOfOrigin, 30}, fireDetail,
             r.areaOfOrigin1, r.areaOfOrigin2);
  PrintCode2(lp, tables, {2, "EQUIPMENT INVOLVED", 27, keys::kEquipmentInvolved, 30}, fireDetail,
             r.equipmentInvolved1, r.equipmentInvolved2);
  PrintCode2(lp, tables, {2, "FORM OF HEAT IGNITION", 27, keys::kFormOfHeat, 30}, fireDetail,
             r.formOfHeat1, r.formOfHeat2);
  PrintCode2(lp, tables, {2, "TYPE OF MATERIAL IGNITED", 27, keys::kTypeOfMaterialIgnited, 30},
             fireDetail, r.materialType1, r.materialType2);
  PrintCode2(lp, tables, {2, "FORM OF MATERIAL IGNITED", 27, keys::kFormOfMaterial, 30}, fireDetail,
             r.materialForm1, r.materialForm2);
  PrintCode1(lp, tables, {2, "METHOD OF EXTINGUISHMENT", 28, keys::kMethodOfExtinguishment, 30},
             fireDetail, r.extinguishment);
  PrintCode1(lp, tables, {2, "LEVEL OF ORIGIN", 28, keys::kLevelOfOrigin, 30}, fireDetail,
             r.levelOfOrigin);
  lp.EndLine();

  // The loss is printed whatever the situation or mutual aid. The label ends with its dollar sign
  // in column 30, directly before the eleven columns of the amount.
  At(lp, 2, "ESTIMATED DOLLAR LOSS       $");
  At(lp, 31, DollarText(records::EstimatedLoss(r)));
  lp.EndLine();
  // The structure details, those under the smoke heading included, hang on structureDetail alone;
  // no smoke field of the record is tested.
  PrintCode1(lp, tables, {2, "NUMBER OF STORIES", 28, keys::kNumberOfStories, 30}, structureDetail,
             r.stories);
  PrintCode1(lp, tables, {2, "CONSTRUCTION TYPE", 28, keys::kConstructionType, 30}, structureDetail,
             r.constructionType);
  PrintCode1(lp, tables, {2, "EXTENT OF FLAME DAMAGE", 28, keys::kFlameDamage, 30}, structureDetail,
             r.flameDamage);
  PrintCode1(lp, tables, {2, "EXTENT OF SMOKE DAMAGE", 28, keys::kSmokeDamage, 30}, structureDetail,
             r.smokeDamage);
  PrintCode1(lp, tables, {2, "DETECTOR PERFORMANCE", 28, keys::kDetectorPerformance, 30},
             structureDetail, r.detectorPerformance);
  PrintCode1(lp, tables, {2, "SPRINKLER PERFORMANCE", 28, keys::kSprinklerPerformance, 30},
             structureDetail, r.sprinklerPerformance);
  lp.EndLine();

  At(lp, 2, "IF SMOKE SPREAD:");
  lp.EndLine();
  PrintCode2(lp, tables, {3, "TYPE OF MATERIAL", 27, keys::kSmokeMaterialType, 30}, structureDetail,
             r.smokeMaterialType1, r.smokeMaterialType2);
  PrintCode1(lp, tables, {3, "AVENUE OF SMOKE TRAVEL", 28, keys::kSmokeTravel, 30}, structureDetail,
             r.smokeTravel);
  // Uses the same table as FORM OF MATERIAL IGNITED above, while the type of smoke material has a
  // key of its own. A change to that shared table shows in both lines.
  PrintCode2(lp, tables, {2, "FORM OF MATERIAL", 27, keys::kFormOfMaterial, 30}, structureDetail,
             r.smokeMaterialForm1, r.smokeMaterialForm2);
  lp.EndLine();

  // The mobile property and equipment sections have no condition: their fields are printed as
  // stored for every incident, in spite of the "IF" in the headings.
  At(lp, 2, "IF MOBILE PROPERTY:");
  lp.EndLine();
  At(lp, 3, "YEAR");
  At(lp, 8, Format(r.mobileYear, "##"));
  At(lp, 12, "MAKE");
  At(lp, 17, PadText(r.mobileMake, 15));
  At(lp, 38, "MODEL");
  At(lp, 48, PadText(r.mobileModel, 15));
  lp.EndLine();
  At(lp, 3, "SERIAL NUMBER");
  At(lp, 17, PadText(r.mobileSerial, 20));
  At(lp, 38, "LICENSE NO");
  At(lp, 53, PadText(r.mobileLicence, 10));
  lp.EndLine();
  lp.EndLine();

  At(lp, 2, "IF EQUIPMENT INVOLVED IN IGNITION:");
  lp.EndLine();
  At(lp, 3, "YEAR");
  At(lp, 8, Format(r.equipmentYear, "##"));
  At(lp, 12, "MAKE");
  At(lp, 17, PadText(r.equipmentMake, 15));
  At(lp, 38, "MODEL");
  At(lp, 48, PadText(r.equipmentModel, 15));
  lp.EndLine();
  At(lp, 3, "SERIAL NUMBER");
  At(lp, 17, PadText(r.equipmentSerial, 20));
  lp.EndLine();
  lp.EndLine();

  At(lp, 2, "OFFICER IN CHARGE:");
  At(lp, 21, PadText(r.officerInCharge, 30));
  At(lp, 53, "DATE");
  At(lp, 58, DateText(r.officerMonth, r.officerDay, r.officerYear));
  lp.EndLine();
  At(lp, 2, "REPORT BY:");
  At(lp, 21, PadText(r.reportMadeBy, 30));
  At(lp, 53, "DATE");
  At(lp, 58, DateText(r.reportMonth, r.reportDay, r.reportYear));
  lp.EndLine();
}

// --- casualty reports -------------------------------------------------------------

namespace {

// "INC NO:" and the report number of a casualty key in the format
// "######", a "-" and the exposure as stored.
void IncidentNumber(LinePrinter& lp, std::string_view casualtyKey) {
  // Padding to the full key length makes the cuts here valid for a short key as well.
  const std::string key = platform::codec::PadText(casualtyKey, records::kCasualtyKeyLength);
  At(lp, 3, "INC NO:");
  // The number goes through a numeric picture, so leading zeros turn into blanks: "000123" prints
  // as "   123". The incident report prints the same six characters as stored.
  At(lp, 11,
     Format(static_cast<double>(platform::codec::DigitsValue(key.substr(0, 6))), "######") + "-" +
         key.substr(6, 2));
}

// For date parts stored as numbers, where DateText takes them as text: 3, 7 and 52 give
// "03-07-52".
std::string TwoDigitDate(int month, int day, int year) {
  return ZeroFill(month, 2) + "-" + ZeroFill(day, 2) + "-" + ZeroFill(year, 2);
}

// Picks a text by a code that counts from 1; zero, a negative value or one past the list gives an
// empty text instead of reading outside it. The callers pass literals, so the returned view stays
// valid after the list is gone.
std::string_view OneOf(int value, std::initializer_list<std::string_view> texts) {
  if (value < 1 || value > static_cast<int>(texts.size())) return "";
  return *(texts.begin() + (value - 1));
}

}  // namespace

void PrintCivilianCasualtyReport(LinePrinter& lp, const records::CivilianCasualty& c,
                                 const records::IncidentRecord* incident,
                                 const records::DepartmentRecord& department, CodeTables& tables) {
  using platform::codec::PadText;
  Heading(lp, 3, "CASUALTY REPORT:", 19, 63, TypeOf(c.transactionType), department);
  // Heading leaves its line open, so the kind of casualty lands on the title line, to the right of
  // any mark.
  At(lp, 71, "CIVILIAN");
  lp.EndLine();
  lp.EndLine();

  const std::string key = PadText(c.casualtyKey, records::kCasualtyKeyLength);
  IncidentNumber(lp, key);
  At(lp, 22, "CAS NO:");
  // In a casualty key the casualty number is the three characters after the six of the report
  // number and the two of the exposure.
  At(lp, 30, key.substr(8, 3));
  At(lp, 34, "TIME:");
  At(lp, 40, TimeText(c.injuryTime));
  At(lp, 46, "ADDL REPORT:");
  At(lp, 59, PadText(c.seeAdditional, 1));
  At(lp, 61, "INC DATE:");
  // Only the incident record holds this date; without it the label stands alone and the rest of
  // the report prints as usual.
  if (incident != nullptr) {
    At(lp, 71, DateText(incident->incidentMonth, incident->incidentDay, incident->incidentYear));
  }
  lp.EndLine();
  lp.EndLine();

  At(lp, 3, "LAST NAME:");
  At(lp, 14, PadText(c.lastName, 10));
  At(lp, 31, "FIRST NAME:");
  At(lp, 43, PadText(c.firstName, 9));
  At(lp, 57, "MI:");
  At(lp, 61, PadText(c.middleInitial, 1));
  At(lp, 65, "DOB:");
  At(lp, 70, TwoDigitDate(c.birthMonth, c.birthDay, c.birthYear));
  lp.EndLine();
  At(lp, 3, "ADDRESS:");
  At(lp, 14, PadText(c.address, 25));
  At(lp, 62, "SEX:");
  At(lp, 67, PadText(c.sex, 1));
  At(lp, 70, "AGE:");
  At(lp, 75, Format(c.age, "##"));
  lp.EndLine();
  At(lp, 3, "TELEPHONE:");
  At(lp, 14, TelephoneText(c.phoneArea, c.phoneExchange, c.phoneNumber));
  lp.EndLine();
  lp.EndLine();

  At(lp, 3, "CASUALTY TYPE:");
  At(lp, 18, OneOf(c.casualtyType, {"FIRE", "ACTION", "EMS"}));
  At(lp, 27, "SEVERITY:");
  At(lp, 37, OneOf(c.severity, {"INJURY", "DEATH"}));
  At(lp, 47, "AFFILIATION:");
  // The empty first text holds the place of code 1, which prints nothing, so that 2 and 3 meet
  // their own words.
  At(lp, 60, OneOf(c.affiliation, {"", "OTHER EMER PERSON", "CIVILIAN"}));
  lp.EndLine();
  lp.EndLine();
  At(lp, 3, "OTHER INFORMATION:");
  At(lp, 34, "CODE");
  lp.EndLine();
  lp.EndLine();

  // The remaining codes all have one digit and share these columns; column 35 puts each digit
  // under the "CODE" heading, which starts at 34.
  const auto code = [&](std::string_view label, std::string_view base, int value) {
    PrintCode1(lp, tables, {3, label, 35, base, 41}, true, value);
  };
  code("FAMILIARITY WITH STRUCTURE", keys::kFamiliarity, c.familiarity);
  code("LOCATION AT IGNITION", keys::kLocationAtIgnition, c.locationAtIgnition);
  code("CONDITION BEFORE INJURY", keys::kConditionBeforeInjury, c.conditionBefore);
  code("CONDITION PREVENTING ESCAPE", keys::kConditionPreventingEscape, c.conditionPreventing);
  code("ACTIVITY AT TIME", keys::kCivilianActivity, c.activity);
  code("CAUSE OF INJURY", keys::kCivilianCause, c.causeOfInjury);
  code("NATURE OF INJURY", keys::kNatureOfInjury, c.natureOfInjury);
  code("PART OF BODY INJURED", keys::kPartOfBodyInjured, c.partOfBody);
  code("DISPOSITION", keys::kDisposition, c.disposition);
  // Fills the 21 lines printed above up to 34. When a line is added or removed above, this count
  // has to change with it to keep the length of the report.
  for (int i = 0; i < 13; ++i) lp.EndLine();
}

void PrintFireServiceCasualtyReport(LinePrinter& lp, const records::FireServiceCasualty& s,
                                    const records::DepartmentRecord& department,
                                    CodeTables& tables) {
  using platform::codec::PadText;
  Heading(lp, 3, "CASUALTY REPORT:", 19, 63, TypeOf(s.transactionType), department);
  At(lp, 71, "FIRE SVC");
  lp.EndLine();
  lp.EndLine();

  const std::string key = PadText(s.casualtyKey, records::kCasualtyKeyLength);
  IncidentNumber(lp, key);
  At(lp, 21, "CAS NO:");
  At(lp, 29, key.substr(8, 3));
  At(lp, 33, "DATE:");
  // The date is one number, and the zero fill restores a leading zero before the pairs are cut:
  // 30785 becomes "030785" and prints as 03-07-85. Without it, months below 10 would shift every
  // pair.
  const std::string date = ZeroFill(s.injuryDate, 6);
  At(lp, 39, date.substr(0, 2) + "-" + date.substr(2, 2) + "-" + date.substr(4, 2));
  At(lp, 48, "TIME OF INJURY:");
  At(lp, 64, TimeText(s.injuryTime));
  lp.EndLine();
  lp.EndLine();

  At(lp, 3, "NAME:");
  At(lp, 9, PadText(s.name, 20));
  At(lp, 32, "AGE:");
  At(lp, 37, Format(s.age, "##"));
  At(lp, 41, "SEX:");
  At(lp, 46, PadText(s.sex, 1));
  lp.EndLine();
  lp.EndLine();

  // One-digit codes go to column 34 and two-digit codes, in code2 below, to 33, so their last
  // digits stand under each other and all descriptions start at 36. Only the label column varies,
  // to indent the equipment details.
  const auto code1 = [&](int labelCol, std::string_view label, std::string_view base, int value) {
    PrintCode1(lp, tables, {labelCol, label, 34, base, 36}, true, value);
  };
  const auto code2 = [&](int labelCol, std::string_view label, std::string_view base, int d1,
                         int d2) {
    PrintCode2(lp, tables, {labelCol, label, 33, base, 36}, true, d1, d2);
  };

  code1(3, "TYPE OF CASUALTY", keys::kCasualtyType, s.type);
  code1(3, "CASE SEVERITY", keys::kCaseSeverity, s.severity);
  {
    // The symptom is stored as one number and its table runs over several pages, so code2, which
    // takes separate digits and a single table, does not fit. The zero fill makes 5 into "05", the
    // form that is looked up.
    const std::string symptom = ZeroFill(s.symptom, 2);
    At(lp, 3, "PRIMARY APPARENT SYMPTOM");
    CodeAndDescription(lp, 33, symptom, 36,
                       PagedDescription(tables, records::SymptomPages(), symptom));
    lp.EndLine();
  }
  code2(3, "PRIMARY PART OF BODY", keys::kPrimaryPartOfBody, s.bodyPart1, s.bodyPart2);
  code1(3, "PATIENT TAKEN TO", keys::kPatientTakenTo, s.takenTo);
  lp.EndLine();
  code1(3, "ASSIGNMENT", keys::kAssignment, s.assignment);
  code1(3, "NO RESPONSES PRIOR TO INJURY", keys::kResponsesPrior, s.responses);
  code1(3, "PHYSICAL CONDITION", keys::kPhysicalCondition, s.physicalCondition);
  code1(3, "STATUS BEFORE ALARM", keys::kStatusBeforeAlarm, s.statusBeforeAlarm);
  code2(3, "FIRE FIGHTER ACTIVITY", keys::kFireFighterActivity, s.activity1, s.activity2);
  code2(3, "WHERE INJURY OCCURRED", keys::kWhereInjuryOccurred, s.where1, s.where2);
  {
    // The cause is described twice: beside the code stands the text for its first digit alone, and
    // below it the text for the whole code, from the pages that belong to that first digit.
    const std::string cause = records::CauseCode(s.cause1, s.cause2);
    At(lp, 3, "CAUSE OF FIRE FIGHTER INJURY");
    CodeAndDescription(lp, 32, cause, 36,
                       Description(tables, keys::kFireFighterCause, Digits(s.cause1)));
    lp.EndLine();
    const std::string whole = PagedDescription(tables, records::CausePages(s.cause1), cause);
    // When no page describes the whole code, the line is dropped rather than printed blank, and
    // everything below moves up by one.
    if (!whole.empty()) {
      At(lp, 36, whole);
      lp.EndLine();
    }
  }
  code1(3, "MEDICAL CARE PROVIDED", keys::kMedicalCare, s.medicalCare);
  lp.EndLine();
  At(lp, 3, "PROTECTIVE EQUIPMENT");
  lp.EndLine();
  lp.EndLine();

  // Each group prints its detail lines whatever the code for worn is. The groups differ: face
  // protection and gloves have no status line, and the problem code of the breathing apparatus has
  // two digits.
  code1(4, "PROTECTIVE COAT WORN:", keys::kCoatWorn, s.coatWorn);
  code1(6, "STATUS", keys::kCoatStatus, s.coatStatus);
  code1(6, "TYPE PROBLEM", keys::kCoatProblem, s.coatProblem);
  lp.EndLine();
  code1(4, "PROTECTIVE TROUSERS WORN:", keys::kTrousersWorn, s.trousersWorn);
  code1(6, "STATUS", keys::kTrousersStatus, s.trousersStatus);
  code1(6, "TYPE PROBLEM", keys::kTrousersProblem, s.trousersProblem);
  lp.EndLine();
  code1(4, "BOOTS/SHOES WORN:", keys::kBootsWorn, s.bootsWorn);
  code1(6, "STATUS", keys::kBootsStatus, s.bootsStatus);
  code1(6, "TYPE PROBLEM", keys::kBootsProblem, s.bootsProblem);
  lp.EndLine();
  code1(4, "HELMET WORN:", keys::kHelmetWorn, s.helmetWorn);
  code1(6, "STATUS", keys::kHelmetStatus, s.helmetStatus);
  code1(6, "TYPE PROBLEM", keys::kHelmetProblem, s.helmetProblem);
  lp.EndLine();
  code1(4, "FACE PROTECTION WORN:", keys::kFaceWorn, s.faceWorn);
  code1(6, "TYPE PROBLEM", keys::kFaceProblem, s.faceProblem);
  lp.EndLine();
  code1(4, "BREATHING APPARATUS WORN:", keys::kBreathingWorn, s.breathingWorn);
  code1(6, "STATUS", keys::kBreathingStatus, s.breathingStatus);
  code2(6, "TYPE PROBLEM", keys::kBreathingProblem, s.breathingProblem1, s.breathingProblem2);
  lp.EndLine();
  code1(4, "GLOVES WORN:", keys::kGlovesWorn, s.glovesWorn);
  code1(6, "TYPE PROBLEM", keys::kGlovesProblem, s.glovesProblem);
  lp.EndLine();
  code1(4, "SPECIAL EQUIPMENT WORN:", keys::kSpecialWorn, s.specialWorn);
  code1(6, "STATUS", keys::kSpecialStatus, s.specialStatus);
  code1(6, "TYPE PROBLEM", keys::kSpecialProblem, s.specialProblem);
}

// --- comment page ---------------------------------------------------------------

void PrintCommentHeading(LinePrinter& lp, std::string_view reportKey,
                         const records::IncidentRecord* incident, char transactionType,
                         const records::DepartmentRecord& department) {
  using platform::codec::PadText;
  Heading(lp, 1, "COMMENTS:", 20, 63, transactionType, department);
  lp.EndLine();
  // The report and exposure numbers are taken from the key even when the incident record is at
  // hand, so they print in either case.
  const std::string key = PadText(reportKey, records::kReportKeyLength);
  At(lp, 1, "INC NO");
  At(lp, 9, key.substr(0, 6));
  At(lp, 16, "EXP NO");
  At(lp, 23, key.substr(6, 2));
  At(lp, 26, "DATE");
  // Every value from the incident record has its own null test while the labels print
  // unconditionally, so the heading keeps its shape and its number of lines without the record.
  if (incident != nullptr) {
    At(lp, 31, DateText(incident->incidentMonth, incident->incidentDay, incident->incidentYear));
  }
  At(lp, 40, "DAY");
  if (incident != nullptr) At(lp, 43, AsNumber(incident->dayOfWeek));
  At(lp, 46, "TIME: ALM:");
  if (incident != nullptr) At(lp, 56, TimeText(incident->alarmTime));
  At(lp, 62, "ARR");
  if (incident != nullptr) At(lp, 66, TimeText(incident->arrivalTime));
  At(lp, 72, "I/S");
  if (incident != nullptr) At(lp, 76, TimeText(incident->inServiceTime));
  lp.EndLine();
  lp.EndLine();
}

void PrintCommentSection(LinePrinter& lp, const records::CommentRecord& section) {
  for (const std::string& line : section.lines) {
    // Prints without a tab and therefore relies on the printer standing at the start of a line, as
    // PrintCommentHeading and the EndLine of the previous round leave it. An empty text line still
    // takes its line on the page.
    lp.Print(platform::codec::PadText(line, records::kCommentLineWidth));
    lp.EndLine();
  }
}

}  // namespace kva04007
