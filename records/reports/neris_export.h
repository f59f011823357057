// The NERIS part of a month's export: one NERIS incident submission per
// report of the month, each checked against the NERIS schema before it is
// written, and a report file that lists what was left out and why, every
// approximation made and the counts.
//
//   EXPORT/<stem>-neris.jsonl       one submission (IncidentPayload) a line
//   EXPORT/<stem>-neris-report.txt  left out, deleted, approximations, counts
//
// A report of the month is its latest change transaction where it has one
// (else the report itself); a report with a delete transaction in the month
// is left out and counted as deleted. The mapping of the codes is read from
// data/neris.map, the schema from data/neris/incident_payload.schema.json.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/in_parts.h"
#include "platform/output_file.h"
#include "records/civilian_casualty.h"
#include "records/comment.h"
#include "records/fire_service_casualty.h"
#include "records/reports/incident_scan.h"
#include "records/reports/neris_map.h"
#include "records/reports/neris_settings.h"

namespace reports {

// The casualties and comment page-sections of the month's reports, by report
// key, each list in number order.
using CivilianByKey = std::map<std::string, std::vector<records::CivilianCasualty>, std::less<>>;
using FireServiceByKey =
    std::map<std::string, std::vector<records::FireServiceCasualty>, std::less<>>;
using CommentsByKey = std::map<std::string, std::vector<records::CommentRecord>, std::less<>>;

struct NerisMonth {
  const std::vector<FiledIncident>& incidents;  // the month's records, in list order
  const CivilianByKey& civilians;
  const FireServiceByKey& fireService;
  const CommentsByKey& comments;
};

// Where the export finds its mapping and its schema.
struct NerisData {
  std::string mapPath;
  std::string schemaPath;
};
// The files of the source tree (data/neris.map, data/neris/...).
NerisData InstalledNerisData();

struct NerisCounts {
  long written = 0;
  long leftOut = 0;
  long deleted = 0;
};

// The checker of submissions against the schema.
class NerisSchema {
 public:
  NerisSchema();
  ~NerisSchema();
  NerisSchema(const NerisSchema&) = delete;
  NerisSchema& operator=(const NerisSchema&) = delete;
  // Reads the schema file; false (with the reason in error) when it cannot
  // be read or is no schema.
  bool Load(const std::string& path, std::string& error);
  // "" when the submission (JSON text) passes, otherwise the first failure:
  // where in the submission and what the schema says of it. One thread at a
  // time; a thread of its own checks through a Checker.
  std::string Check(std::string_view submission) const;

  // Checks submissions as Check does, on one thread; checkers of the same
  // schema may check on several threads at once (the schema is only read).
  class Checker {
   public:
    explicit Checker(const NerisSchema& schema);
    ~Checker();
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;
    std::string Check(std::string_view submission);
    // The same for a submission already read as JSON.
    std::string CheckDocument(const nlohmann::json& submission);

   private:
    struct Validators;
    const NerisSchema& schema_;
    std::unique_ptr<Validators> validators_;
  };

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<Checker> checker_;
};

// One report made into a submission, or why it could not be.
struct NerisSubmission {
  std::string label;  // "1234-00"
  bool deleted = false;
  std::string json;                         // the line, when made
  std::vector<std::string> reasons;         // why not, when left out
  std::vector<std::string> approximations;  // what was approximated
};

// Builds the submission of one report: rec is the record whose values count
// (the latest change transaction, or the report).
NerisSubmission BuildNerisSubmission(const FiledIncident& rec,
                                     const std::vector<records::CivilianCasualty>& civilians,
                                     const std::vector<records::FireServiceCasualty>& fireService,
                                     const std::vector<records::CommentRecord>& comments,
                                     const NerisSettings& settings, const NerisMap& map);

// The approximations made for every report, as the report file lists them.
const std::vector<std::string>& NerisCommonApproximations();

struct NerisOutput {
  NerisOutput();
  ~NerisOutput();
  NerisOutput(NerisOutput&&) noexcept;
  NerisOutput& operator=(NerisOutput&&) noexcept;

  bool written = false;  // both files are written (not yet committed)
  std::string problem;   // why not, in plain words (settings, mapping, schema, disk)
  NerisCounts counts;
  platform::OutputFile jsonl;
  platform::OutputFile report;
  // Between the steps below: the settings, the mapping and the schema, then
  // what the files are to hold. None once a step has failed or the files
  // are written.
  struct Work;
  std::unique_ptr<Work> work;
};

// Writes both files of the month under their temporary names; the caller
// commits them with the rest of the export. faults: the writes the
// session's file system refuses, none when null. The same as the three
// steps below in turn.
NerisOutput WriteNerisFiles(const std::filesystem::path& dir, std::string_view stem,
                            const NerisMonth& month, const NerisData& data,
                            const platform::WriteFaults* faults = nullptr);

// The steps of WriteNerisFiles, so that an export can read the NERIS data
// while it reads the month and make the submissions while it writes its
// other files. LoadNerisData reads the settings, the mapping and the schema
// (problem says why they cannot be had); StartNerisFiles starts both files;
// MakeNerisSubmissions makes and checks every submission in up to mostParts
// parts at once; FinishNerisFiles makes them when that was not done and
// writes both files. LoadNerisData and MakeNerisSubmissions write nothing
// and may run on a thread of their own.
NerisOutput LoadNerisData(const std::filesystem::path& dir, std::string_view stem,
                          const NerisData& data);
void StartNerisFiles(NerisOutput& out, const std::filesystem::path& dir,
                     const platform::WriteFaults* faults = nullptr);
void MakeNerisSubmissions(NerisOutput& out, const NerisMonth& month,
                          std::size_t mostParts = platform::kMostParts);
void FinishNerisFiles(NerisOutput& out, const NerisMonth& month);

}  // namespace reports
