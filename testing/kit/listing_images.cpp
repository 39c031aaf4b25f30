// Hand-made listing file images; see listing_images.hpp.

#include "kit/listing_images.hpp"

namespace hued::test {

namespace {

// Builds the bytes of both listing files field by field, so the expected images do not depend on
// host byte order or struct padding. Two appenders, one for numbers and one for padded text, feed
// the slot and record builders, whose results the image builders string together.
// WriteListingFiles splits each entry into a slot and a data record at the same place in their
// lists, which is what makes a slot's position point at its own record.
void AppendLittleEndian(Bytes& into, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) into.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xFF));
}

// A longer text is cut at `width`, so each field keeps its size.
void AppendText(Bytes& into, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) into.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : ' ');
}

}  // namespace

Bytes SlotBytes(const SlotImage& slot) {
  Bytes bytes;
  AppendLittleEndian(bytes, static_cast<uint32_t>(slot.dataPos), 4);
  AppendText(bytes, slot.handle, 35);
  return bytes;
}

Bytes DataBytes(const DataImage& data) {
  Bytes bytes;
  // Going through uint16_t keeps the two's complement bits: -1 is stored as FF FF.
  AppendLittleEndian(bytes, static_cast<uint16_t>(data.active), 2);
  AppendText(bytes, data.colorKode, 25);
  AppendText(bytes, data.lastChanged, 10);
  return bytes;
}

Bytes IndexImage(int16_t count, const std::vector<SlotImage>& slots) {
  Bytes bytes;
  AppendLittleEndian(bytes, static_cast<uint16_t>(count), 2);
  // 2 count bytes and 36 zero bytes make 38, the offset of slot 1.
  bytes.resize(38, 0);
  for (const SlotImage& slot : slots) {
    const Bytes one = SlotBytes(slot);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  return bytes;
}

Bytes DataFileImage(const std::vector<DataImage>& records) {
  Bytes bytes;
  for (const DataImage& record : records) {
    const Bytes one = DataBytes(record);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  return bytes;
}

void WriteListingFiles(const ScratchDir& dir, const std::vector<EntryImage>& entries) {
  std::vector<SlotImage> slots;
  std::vector<DataImage> records;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Positions are 1-based and a record takes 2 + 25 + 10 = 37 bytes, so the first three entries
    // get 1, 38 and 75.
    slots.push_back(SlotImage{static_cast<int32_t>(1 + 37 * i), entries[i].handle});
    records.push_back(DataImage{entries[i].active, entries[i].colorKode, entries[i].lastChanged});
  }
  WriteFileBytes(dir.PathOf("HUE.IDX"), IndexImage(static_cast<int16_t>(entries.size()), slots));
  WriteFileBytes(dir.PathOf("HUE.DAT"), DataFileImage(records));
}

}  // namespace hued::test
