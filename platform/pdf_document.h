// The PDF of a print job: the job's bytes as pages of 80 columns of Courier
// on US Letter, one page per form feed and a new page after the 66 lines a
// page holds, and bar charts on pages of their own after the text. Made with
// libharu.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

// The pages of a job's bytes as the PDF shows them: the lines of each page
// without their line ends. A form feed ends a page (a form feed right after
// a full page makes no blank page); nothing after the last form feed makes
// no page.
std::vector<std::vector<std::string>> Pages(std::string_view bytes);

// A bar chart that the PDF of a job shows on a page of its own after the
// pages of the text (the text file, which has no drawing, holds the figures
// as printed lines). One bar per label, each as long as its value in
// proportion to the largest; a bar of 0 is its label and figure alone.
struct BarChart {
  std::string title;
  std::vector<std::string> labels;  // at most 30 characters are shown
  std::vector<long> values;         // one per label, 0 or more
  // The lines the page starts with, where the text pages have their heading
  // (the report's title, the department, the dates, the page number); the
  // title of the chart stands a line below them.
  std::vector<std::string> heading = {};
};

// Told the pages of a PDF written so far, out of all its pages.
using PageProgress = std::function<void(long written, long pages)>;

// The PDF of a job's bytes: its pages (Pages above), each line at its place
// in 80 columns of Courier on a US Letter page. Built as the bytes come, on
// threads of its own (at most 7 beside the caller's): the pages are drawn
// and compressed while the job is still being composed, and the PDF
// library keeps the document in memory until Save.

class PdfDocument {
 public:
  PdfDocument();
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // False when the PDF library cannot be started or has failed.
  bool Ready() const;
  void Feed(std::string_view bytes);
  // Adds a chart, drawn on a page of its own after the pages of the bytes.
  void AddChart(const BarChart& chart);
  // Ends the last page (a job without pages gets one blank page), draws the
  // charts and hands the document to write, a chunk at a time; progress,
  // when given, is told each page as the PDF library has compressed and
  // written it. False when it cannot be made or write returns false. The
  // document is over; its memory is freed on a thread of its own, which the
  // destructor waits for.
  bool Save(const std::function<bool(std::string_view)>& write, const PageProgress& progress = {});

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::thread freeing_;
};

}  // namespace platform
