#ifndef TREMVALE_PRJ_DESCRIPTION_WRITER_H_
#define TREMVALE_PRJ_DESCRIPTION_WRITER_H_

#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tremvale {

using Json = nlohmann::ordered_json;

// Where `show` writes what a project file holds, piece by piece in file
// order, as each piece is read: a file of millions of records is shown
// without its description ever being held whole. Each piece is a small
// JSON value of the shape that the README and the manual page give; the
// calls come in this order: Begin, Record for each record (a run of
// identical empty records as one), ChainEnd, FileList, Entry for each
// entry, FileListTail, with dependencies DependenciesBegin and
// Dependencies for each listed file, then Options and End.
class DescriptionWriter {
 public:
  virtual ~DescriptionWriter() = default;

  // `file` as given on the command line (a host path), its size and the
  // header's judgement.
  virtual void Begin(std::string_view file, uint64_t size, const Json& header) = 0;
  virtual void Record(const Json& record) = 0;
  virtual void ChainEnd(const Json& end) = 0;
  // `list` holds "present" and "length"; `entries` entries follow.
  virtual void FileList(const Json& list, size_t entries) = 0;
  virtual void Entry(const Json& entry) = 0;
  // "trailingBytes"; `shownAsEntry` when they are the cut-short entry
  // that ends the list, which Entry has shown.
  virtual void FileListTail(const Json& tail, bool shownAsEntry) = 0;
  virtual void DependenciesBegin() = 0;
  virtual void Dependencies(const Json& file) = 0;
  virtual void Options(const Json& options) = 0;
  virtual void End() = 0;
};

}  // namespace tremvale

#endif  // TREMVALE_PRJ_DESCRIPTION_WRITER_H_
