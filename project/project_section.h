#ifndef TREMVALE_PROJECT_PROJECT_SECTION_H_
#define TREMVALE_PROJECT_PROJECT_SECTION_H_

#include <cstdint>
#include <memory>
#include <span>

#include "project/project_format.h"
#include "project/tracked_file.h"

namespace tremvale {

// Whether a section's record could be read whole. An absent record is no
// fault: the section is empty. A fault leaves the section empty too, but
// says that the file is not what the section shows.
enum SectionFault {
  SECTION_WHOLE = 0,       // found and read whole, or absent
  SECTION_CUT_SHORT = 1,   // a record met on the way, or the payload, runs past the end of the file
  SECTION_UNREADABLE = 2,  // the file could not be moved in or read, or the payload not held
};

// One record of a project file's record chain, found by its tag when the
// section is created. Load reads the payload into memory (each kind then
// derives its own view of it); Save writes the record, with the payload as
// it then stands, to a file open for writing.
//
// The section borrows the file: it must stay open while the section may be
// loaded. Views that the kinds hand out point into the payload and stay
// valid until the next Load or the section's end.
//
// The record offset is kept 32 bits wide, so that a record beginning
// anywhere in the file (also beyond 64 KiB, where a large project's
// dependency table can lie) is found and loads like any other.
class ProjectSection {
 public:
  // Scans the chain from the first record for the first record whose tag
  // is `wantedTag`; the scan stops at SECTION_END or when the file ends
  // before a whole record head. Not found: tag SECTION_NOT_FOUND, offset
  // and length 0. A record passed over whose payload runs past the end of
  // the file, or a failure to move or read, also ends the scan, and Fault
  // says so.
  ProjectSection(TrackedFile& file, uint16_t wantedTag);
  virtual ~ProjectSection() = default;
  ProjectSection(const ProjectSection&) = delete;
  ProjectSection& operator=(const ProjectSection&) = delete;

  // Reads the payload afresh. 0 on success, also for a section that was
  // not found or whose payload is empty; nonzero when the payload could
  // not be allocated, reached or read, or the scan that looked for it
  // failed, and then no payload is held and Fault says why.
  virtual int Load();

  // Why the record could not be read whole: from the scan, or from the
  // last Load.
  SectionFault Fault() const { return scanFault_ != SECTION_WHOLE ? scanFault_ : loadFault_; }

  // Writes tag, length and payload at `output`'s position; all three writes
  // are tried even after one fails. 0 on success; a section not found
  // writes nothing and succeeds; a found section with a payload length but
  // no payload held (never loaded, or its load failed) writes nothing and
  // returns 1.
  virtual int Save(TrackedFile& output);

  bool IsFound() const { return tag_ != SECTION_NOT_FOUND; }
  uint16_t Tag() const { return tag_; }
  uint16_t Length() const { return length_; }
  uint32_t RecordOffset() const { return recordOffset_; }

  // True when a payload is held (loaded, with a length above 0).
  bool HasPayload() const { return payload_ != nullptr; }
  // The held payload; empty when none is held.
  std::span<uint8_t> Payload() const {
    if (!payload_)
      return {};
    return {payload_.get(), length_};
  }

 private:
  void Find(uint16_t wantedTag);
  int ReadPayload();

  uint16_t length_ = 0;
  std::unique_ptr<uint8_t[]> payload_;
  TrackedFile* file_;
  uint32_t recordOffset_ = 0;
  uint16_t tag_ = SECTION_NOT_FOUND;
  SectionFault scanFault_ = SECTION_WHOLE;
  SectionFault loadFault_ = SECTION_WHOLE;
};

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_PROJECT_SECTION_H_
