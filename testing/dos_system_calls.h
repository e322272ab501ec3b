#ifndef TREMVALE_TESTING_DOS_SYSTEM_CALLS_H_
#define TREMVALE_TESTING_DOS_SYSTEM_CALLS_H_

// The stream or replacement that a DosSystem call gives, for tests that
// look at what was opened: each checks that the call kept the interface's
// rule for errors, a result exactly when it returned DOS_OK.

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_system.h"

namespace tremvale {

// The stream that OpenFile gives, none when it fails.
inline std::unique_ptr<BinaryStream> OpenedFile(DosSystem& system, std::string_view path, std::string_view mode) {
  std::unique_ptr<BinaryStream> stream;
  int error = system.OpenFile(path, mode, stream);
  EXPECT_EQ(error == DOS_OK, stream != nullptr) << path << " gave " << error;
  return stream;
}

// The replacement that CreateReplacement gives, none when it fails; `error`
// is what the call returned.
inline std::unique_ptr<ReplacementFile> CreatedReplacement(DosSystem& system, std::string_view path, int& error) {
  std::unique_ptr<ReplacementFile> file;
  error = system.CreateReplacement(path, file);
  EXPECT_EQ(error == DOS_OK, file != nullptr) << path << " gave " << error;
  return file;
}

}  // namespace tremvale

#endif  // TREMVALE_TESTING_DOS_SYSTEM_CALLS_H_
