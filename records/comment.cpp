/*
 * Converts comment records between fixed-length file images and CommentRecord, and numbers their
 * page sections. The layout table covers the keys, the page section and the transaction type,
 * while the text lines are copied separately at LineOffset. ReadComment unpacks what it reads and
 * WriteComment packs before writing, so both use the same positions.
 */
#include "records/comment.h"

#include "platform/codec.h"
#include "records/incident.h"

namespace records {

namespace codec = platform::codec;

namespace {

constexpr int kFirstLineByte = 23;
constexpr std::size_t kWidth = static_cast<std::size_t>(kCommentLineWidth);

// The fields besides the lines, which lie between the page-section number
// and the transaction type, 70 bytes each.
using R = CommentRecord;
// clang-format off
constexpr codec::Layout<R, 4> kCommentLayout{kCommentLength, {{
    codec::Text(&R::commentKey, 1, kCommentKeyLength),
    codec::Text(&R::reportKey, 12, kReportKeyLength),
    codec::Digits(&R::pageSection, 20, 3),
    codec::Text(&R::transactionType, kCommentBytesWritten, 1),
}}};
// clang-format on
static_assert(codec::WellFormed(kCommentLayout));
// Ties the lines to the layout: the byte after the last line must be the transaction type's.
static_assert(kFirstLineByte + kCommentLines * kCommentLineWidth == kCommentBytesWritten);

std::size_t LineOffset(std::size_t index) {
  return static_cast<std::size_t>(kFirstLineByte - 1) + index * kWidth;
}

}  // namespace

std::string CommentKey(std::string_view reportKey, int pageSection) {
  return codec::PadText(reportKey, kReportKeyLength) + codec::ZeroFill(pageSection % 1000, 3);
}

// n counts from 1, three sections to a page, with the page in the tens: 1 gives 11, 3 gives 13, 4
// gives 21.
int PageSectionNumber(int n) { return ((n - 1) / 3 + 1) * 10 + (n - 1) % 3 + 1; }

// After section 3 the step is 8, so 13 goes to 21.
int NextPageSection(int number) { return SectionOf(number) >= 3 ? number + 8 : number + 1; }

CommentRecord UnpackComment(std::string_view image) {
  CommentRecord rec = codec::Unpack(kCommentLayout, image);
  for (std::size_t i = 0; i < rec.lines.size(); ++i) {
    rec.lines[i] = codec::Slice(rec.image, LineOffset(i), kWidth);
  }
  return rec;
}

std::string PackComment(const CommentRecord& rec) {
  std::string image = codec::Pack(kCommentLayout, rec);
  for (std::size_t i = 0; i < rec.lines.size(); ++i) {
    image.replace(LineOffset(i), kWidth, codec::PadText(rec.lines[i], kWidth));
  }
  return image;
}

CommentRecord NewComment(std::string_view key) {
  CommentRecord rec = UnpackComment("");
  rec.commentKey = codec::PadText(key, static_cast<std::size_t>(kCommentKeyLength));
  rec.reportKey = rec.commentKey.substr(0, kReportKeyLength);
  // Read from the padded key, so that field and key carry the same number.
  rec.pageSection = static_cast<int>(codec::DigitsValue(rec.commentKey.substr(kReportKeyLength)));
  return rec;
}

int ReadComment(const platform::RandomFile& file, long recordNo, CommentRecord& rec) {
  std::string image;
  // On failure rec is left as it was.
  if (recordNo < 1 || file.Read(recordNo, image) != 0) return -1;
  rec = UnpackComment(image);
  return 0;
}

bool WriteComment(platform::RandomFile& file, long recordNo, const CommentRecord& rec) {
  return recordNo >= 1 && file.Write(recordNo, PackComment(rec));
}

}  // namespace records
