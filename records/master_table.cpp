/*
 * Converts code tables between their 400-byte record and a struct of ten code and description
 * slots. Both directions bring the image to full length first and then walk the slots with the
 * same offset functions, so the layout is held in one place.
 */
#include "records/master_table.h"

namespace records {

namespace {

// The offset must lie inside image, or substr throws; the callers pass the full-length copy.
std::string Field(std::string_view image, int offset, int width) {
  return std::string(
      image.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(width)));
}

std::string RightAligned(std::string_view text, int width) {
  const std::size_t w = static_cast<std::size_t>(width);
  if (text.size() >= w) return std::string(text.substr(text.size() - w));
  return std::string(w - text.size(), ' ') + std::string(text);
}

std::string LeftAligned(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<std::size_t>(width)));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

}  // namespace

CodeTable UnpackCodeTable(std::string_view image) {
  CodeTable table;
  table.image = std::string(image.substr(0, kCodeTableLength));
  table.image.resize(kCodeTableLength, ' ');
  table.key = Field(table.image, 0, kCodeTableKeyWidth);
  // Slots count from 1 in the offsets and from 0 in entries: slot 2 is entries[1], its code at
  // offset 45.
  for (int k = 1; k <= kCodeTableSlots; ++k) {
    CodeEntry& e = table.entries[static_cast<std::size_t>(k - 1)];
    e.code = Field(table.image, CodeOffset(k), kCodeWidth);
    e.description = Field(table.image, DescriptionOffset(k), kCodeDescriptionWidth);
  }
  return table;
}

std::string PackCodeTable(const CodeTable& table) {
  std::string image = table.image.substr(0, kCodeTableLength);
  image.resize(kCodeTableLength, ' ');
  image.replace(0, kCodeTableKeyWidth, LeftAligned(table.key, kCodeTableKeyWidth));
  for (int k = 1; k <= kCodeTableSlots; ++k) {
    const CodeEntry& e = table.entries[static_cast<std::size_t>(k - 1)];
    // Each replacement has the width it replaces, so later offsets hold.
    image.replace(static_cast<std::size_t>(CodeOffset(k)), kCodeWidth,
                  RightAligned(e.code, kCodeWidth));
    image.replace(static_cast<std::size_t>(DescriptionOffset(k)), kCodeDescriptionWidth,
                  LeftAligned(e.description, kCodeDescriptionWidth));
  }
  return image;
}

}  // namespace records
