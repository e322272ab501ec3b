#include "project/project_section.h"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "project/project_format.h"

namespace tremvale {

ProjectSection::ProjectSection(TrackedFile& file, uint16_t wantedTag) : file_(&file) { Find(wantedTag); }

namespace {

// The record heads of a chain are read a block at a time: a file padded
// with millions of empty records then costs one read per block, where a
// move of the stream per record cost a system call each.
constexpr size_t kChainBlockSize = 64 * 1024;

uint16_t WordAt(const uint8_t* bytes) { return uint16_t(bytes[0] | (bytes[1] << 8)); }

}  // namespace

void ProjectSection::Find(uint16_t wantedTag) {
  // Left unfilled: only the bytes that a read put there are looked at.
  std::unique_ptr<uint8_t[]> block(new uint8_t[kChainBlockSize]);
  uint32_t recordOffset = kFirstRecordOffset;
  for (;;) {
    // Behind the first record a block begins on the last byte of the
    // record before: where not even that byte is there, that record runs
    // past the end of the file, while a file that ends right behind it
    // merely lacks its terminator.
    uint32_t lead = recordOffset > kFirstRecordOffset ? 1 : 0;
    uint32_t blockStart = recordOffset - lead;
    if (file_->Seek(blockStart) != DOS_OK) {
      scanFault_ = SECTION_UNREADABLE;
      return;
    }
    size_t blockSize = file_->ReadUpTo(block.get(), kChainBlockSize);
    if (file_->HasFailed()) {
      scanFault_ = SECTION_UNREADABLE;
      return;
    }
    if (blockSize < lead) {
      scanFault_ = SECTION_CUT_SHORT;
      return;
    }
    if (blockSize < lead + kRecordHeadSize)
      return;  // the file ended before a terminator: not found
    // Every head that lies whole in the block is read from it.
    while (uint64_t(recordOffset - blockStart) + kRecordHeadSize <= blockSize) {
      const uint8_t* head = block.get() + (recordOffset - blockStart);
      uint16_t tag = WordAt(head + kRecordTagOffset);
      uint16_t length = WordAt(head + kRecordLengthOffset);
      // The record's end, in the 32 bits of the file's offset.
      uint32_t next = recordOffset + uint32_t(kRecordHeadSize) + length;
      if (tag == wantedTag) {
        tag_ = tag;
        length_ = length;
        recordOffset_ = recordOffset;
        // The file stands behind the record found. A move that fails here
        // harms nothing: Load moves to the payload itself and judges that.
        (void)file_->Seek(next);
        return;
      }
      // A chain that runs past 4 GiB would wrap round to records already
      // passed, and never end.
      if (tag == SECTION_END || next < recordOffset)
        return;
      recordOffset = next;
    }
  }
}

SectionFault ProjectSection::Load() {
  loadFault_ = SECTION_WHOLE;
  if (scanFault_ != SECTION_WHOLE || !IsFound())
    return Fault();
  payload_.reset();
  if (length_ != 0)
    loadFault_ = ReadPayload();
  return Fault();
}

SectionFault ProjectSection::ReadPayload() {
  std::unique_ptr<uint8_t[]> payload(new (std::nothrow) uint8_t[length_]);
  if (!payload)
    return SECTION_UNREADABLE;
  // The payload's offset is computed in 32 bits and must not wrap.
  if (recordOffset_ > UINT32_MAX - kRecordHeadSize)
    return SECTION_UNREADABLE;
  if (file_->Seek(recordOffset_ + kRecordHeadSize) != DOS_OK)
    return SECTION_UNREADABLE;
  if (file_->Read(payload.get(), length_) != DOS_OK)
    return file_->HasFailed() ? SECTION_UNREADABLE : SECTION_CUT_SHORT;
  payload_ = std::move(payload);
  return SECTION_WHOLE;
}

DosError ProjectSection::Save(TrackedFile& output) {
  if (!IsFound())
    return DOS_OK;
  if (length_ != 0 && !payload_)
    return DOS_READ_FAULT;
  uint8_t head[kRecordHeadSize];
  WriteWord(head, kRecordTagOffset, tag_);
  WriteWord(head, kRecordLengthOffset, length_);
  DosError tag = output.Write(head + kRecordTagOffset, 2);
  DosError length = output.Write(head + kRecordLengthOffset, 2);
  DosError payload = length_ != 0 ? output.Write(payload_.get(), length_) : DOS_OK;
  return tag != DOS_OK ? tag : length != DOS_OK ? length : payload;
}

int16_t ArrayElementCount(std::span<const uint8_t> payload, size_t elementSize) {
  // A payload has at most 65,535 bytes, so any element size of the format
  // (108 or more) gives a count that fits.
  return static_cast<int16_t>(payload.size() / elementSize);
}

std::optional<std::span<uint8_t>> ArrayElement(std::span<uint8_t> payload, int count, size_t elementSize,
                                               int index) {
  if (index < 0 || index >= count)
    return std::nullopt;
  size_t offset = static_cast<size_t>(index) * elementSize;
  if (!FitsWithin(payload.size(), offset, elementSize))
    return std::nullopt;
  return payload.subspan(offset, elementSize);
}

SectionFault FixedArraySection::Load() {
  SectionFault result = ProjectSection::Load();
  count_ = ArrayElementCount(Payload(), kFixedArrayElementSize);
  return result;
}

std::optional<std::span<uint8_t>> FixedArraySection::GetElement(int index) const {
  return ArrayElement(Payload(), count_, kFixedArrayElementSize, index);
}

SectionFault WordPairSection::Load() {
  SectionFault result = ProjectSection::Load();
  firstWord_ = ReadWord(Payload(), kWordPairFirstOffset).value_or(kWordPairAbsent);
  secondWord_ = ReadWord(Payload(), kWordPairSecondOffset).value_or(kWordPairAbsent);
  return result;
}

std::optional<uint8_t> NodeView::Kind() const { return ReadByte(bytes_, kNodeKindOffset); }

bool NodeView::IsDependencyList() const { return Kind() == kDependencyListKind; }

SectionFault NodeTableSection::Load() {
  SectionFault result = ProjectSection::Load();
  count_ = static_cast<int16_t>(ReadWord(Payload(), kNodeCountOffset).value_or(0));
  return result;
}

}  // namespace tremvale
