// Each file of the scan is held whole: mapped where the file service maps
// files, read into memory otherwise, or the bytes the caller already has.

#include "listing/listing_scan.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/errors.hpp"
#include "listing/file_errors.hpp"

namespace hued {

namespace {

constexpr size_t kReadChunk = size_t{1} << 20;
constexpr size_t kProbeBytes = 52;

int32_t LittleEndian32(const char* from) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(from[i])) << (8 * i);
  return static_cast<int32_t>(value);
}

int16_t LittleEndian16(const char* from) {
  return static_cast<int16_t>(static_cast<unsigned char>(from[0]) | static_cast<unsigned char>(from[1]) << 8);
}

}  // namespace

class ListingScan::Source {
 public:
  // A file in memory, or not present.
  explicit Source(std::optional<std::string_view> bytes) {
    if (!bytes) return;
    file_.present = true;
    bytes_ = *bytes;
    file_.size = static_cast<int64_t>(bytes_.size());
    Probe();
  }

  // The file of that name through the service.
  Source(Listing& listing, std::string name) : files_(&listing.files), name_(std::move(name)) {
    const OpenResult opened = files_->open(name_, OpenMode::ReadExisting);
    if (opened.error == ENOENT) return;
    if (opened.error != 0 || opened.handle < 0)
      throw ServiceFailure(OpenFailure(opened.error), name_, opened.error);
    handle_ = opened.handle;
    file_.present = true;
    try {
      Take();
    } catch (...) {
      // No destructor runs for a constructor that throws.
      files_->close(handle_);
      throw;
    }
    Probe();
  }

  ~Source() {
    if (mapped_) files_->unmap(reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size());
    if (handle_ >= 0) files_->close(handle_);
  }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  const ScannedFile& File() const { return file_; }

  // The `size` bytes from `offset`, with `readable` bytes from there that
  // may be read, where the file holds them all, as it does for nearly every
  // record; otherwise `spare`, holding the `size` bytes by the reading rule.
  const char* Bytes(int64_t offset, size_t size, size_t readable, char* spare) const {
    if (offset >= 0 &&
        offset + static_cast<int64_t>(std::max(size, readable)) <= static_cast<int64_t>(bytes_.size())) {
      return bytes_.data() + offset;
    }
    std::memset(spare, 0, size);
    if (offset >= 0 && offset < static_cast<int64_t>(bytes_.size())) {
      std::memcpy(spare, bytes_.data() + offset, std::min(size, bytes_.size() - static_cast<size_t>(offset)));
    }
    return spare;
  }

  // Lets go of a mapping; a file cut short meanwhile fails here.
  void Finish() {
    if (!mapped_) return;
    mapped_ = false;
    const int error = files_->unmap(reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size());
    bytes_ = {};
    if (error != 0) throw ServiceFailure(ReadFailure(error), name_, error);
  }

 private:
  void Take() {
    const IoResult length = files_->size ? files_->size(handle_) : IoResult{0, ENOSYS};
    if (length.error == 0 && length.bytes > 0 && files_->map && Map(static_cast<size_t>(length.bytes))) {
      file_.size = length.bytes;
    } else {
      ReadWhole(length.error == 0 && length.bytes >= 0 ? static_cast<size_t>(length.bytes) : kReadChunk);
    }
  }

  bool Map(size_t size) {
    const MapResult mapped = files_->map(handle_, size);
    if (mapped.error == ENODEV) return false;
    if (mapped.error != 0) throw ServiceFailure(ReadFailure(mapped.error), name_, mapped.error);
    bytes_ = std::string_view(reinterpret_cast<const char*>(mapped.bytes), size);
    mapped_ = true;
    return true;
  }

  // Reads the file to its end, `expected` bytes long as far as is known: one
  // read one byte longer, so that its short count shows the end, and more
  // only if the file grew.
  void ReadWhole(size_t expected) {
    size_t chunk = expected + 1;
    while (true) {
      const size_t had = owned_.size();
      owned_.resize(had + chunk);
      const IoResult got = files_->read(handle_, static_cast<int64_t>(had),
                                        reinterpret_cast<uint8_t*>(owned_.data() + had), chunk);
      if (got.error != 0) throw ServiceFailure(ReadFailure(got.error), name_, got.error);
      owned_.resize(had +
                    static_cast<size_t>(std::clamp<int64_t>(got.bytes, 0, static_cast<int64_t>(chunk))));
      if (got.bytes < static_cast<int64_t>(chunk)) break;
      chunk = kReadChunk;
    }
    bytes_ = owned_;
    file_.size = static_cast<int64_t>(owned_.size());
  }

  void Probe() {
    char spare[kProbeBytes];
    const char* head = Bytes(0, kProbeBytes, kProbeBytes, spare);
    file_.holdsListing = std::any_of(head, head + kProbeBytes, [](char c) { return c != '\0'; });
  }

  const FileService* files_ = nullptr;
  std::string name_;
  FileHandle handle_ = -1;
  ScannedFile file_;
  std::string_view bytes_;  // the whole file
  bool mapped_ = false;
  std::string owned_;
};

ListingScan::ListingScan(Listing& listing)
    : index_(std::make_unique<Source>(listing, kIndexFileName)),
      data_(std::make_unique<Source>(listing, kDataFileName)) {
  char spare[2];
  count_ = LittleEndian16(index_->Bytes(0, sizeof spare, sizeof spare, spare));
}

ListingScan::ListingScan(std::optional<std::string_view> index, std::optional<std::string_view> data)
    : index_(std::make_unique<Source>(index)), data_(std::make_unique<Source>(data)) {
  char spare[2];
  count_ = LittleEndian16(index_->Bytes(0, sizeof spare, sizeof spare, spare));
}

ListingScan::~ListingScan() = default;

void ListingScan::Finish() {
  index_->Finish();
  data_->Finish();
}

const ScannedFile& ListingScan::Index() const {
  return index_->File();
}

const ScannedFile& ListingScan::Data() const {
  return data_->File();
}

void ListingScan::Read(int32_t n, RecordBytes& into) {
  constexpr size_t kHandleAt = 4;
  constexpr size_t kColorKodeAt = 2;
  constexpr size_t kLastChangedAt = kColorKodeAt + kColorKodeWidth;
  static_assert(kHandleAt + FieldView<kHandleWidth>::kReadable <= RecordBytes::kRoom);
  static_assert(kLastChangedAt + FieldView<kLastChangedWidth>::kReadable <= RecordBytes::kRoom);
  static_assert(kColorKodeAt + FieldView<kColorKodeWidth>::kReadable <= RecordBytes::kRoom);
  static constexpr char kNoData[RecordBytes::kRoom] = {};

  const char* index = index_->Bytes(int64_t{kIndexRecordSize} * n - 1, kIndexRecordSize,
                                    kHandleAt + FieldView<kHandleWidth>::kReadable, into.indexRoom);
  into.number = n;
  into.DataPos = LittleEndian32(index);
  into.Handle.bytes = index + kHandleAt;
  const char* data =
      into.DataPos >= 1
          ? data_->Bytes(int64_t{into.DataPos} - 1, kDataRecordSize,
                         kLastChangedAt + FieldView<kLastChangedWidth>::kReadable, into.dataRoom)
          : kNoData;
  into.Active = LittleEndian16(data);
  into.ColorKode.bytes = data + kColorKodeAt;
  into.LastChanged.bytes = data + kLastChangedAt;
}

}  // namespace hued
