/*
 * Loads the emulator configuration that an environment variable names and hands its text to the
 * mount reader. No result means that the variable is not set; a file that cannot be used gives an
 * empty set of mounts and a line in the problem text.
 */
#include "platform/dosbox_configuration.h"

#include <memory>

#include "platform/dos/ascii.h"
#include "platform/dos/binary_stream.h"
#include "platform/host_file_io.h"

namespace tremvale {

namespace {

std::optional<std::string> ReadConfiguration(const std::string& path) {
  std::unique_ptr<BinaryStream> stream = path.empty() ? nullptr : OpenHostFile(path, "rb");
  if (!stream)
    return std::nullopt;
  // Asking for one byte beyond the limit shows an oversized file without asking for its size:
  // 1048576 bytes pass, and a larger file yields 1048577 and is refused.
  std::string text(kMaxDosboxConfigurationSize + 1, '\0');
  size_t length = stream->Read(text.data(), text.size());
  bool failed = stream->HasError();
  // The file was only read, and its reads are judged above: its close has
  // nothing left to lose.
  (void)stream->Close();
  if (failed || length > kMaxDosboxConfigurationSize)
    return std::nullopt;
  text.resize(length);
  return text;
}

}  // namespace

std::optional<DosboxMounts> ConfiguredMounts(const DriveEnvironment& environment, std::string& problem) {
  auto variable = environment.find(kDosboxConfigurationVariable);
  if (variable == environment.end())
    return std::nullopt;
  const std::string& path = variable->second;
  std::optional<std::string> text = ReadConfiguration(path);
  if (!text) {
    problem += std::string(kDosboxConfigurationVariable) + " names no readable configuration file of at most " +
               std::to_string(kMaxDosboxConfigurationSize) + " bytes: " + VisibleText(path) + "\n";
    return DosboxMounts();
  }
  DosboxMounts mounts = ReadDosboxMounts(*text, path);
  if (!mounts.anyMount && mounts.refusedWithoutDrive.empty()) {
    // Refused lines carry messages of their own, so the general line is added only when there are
    // none. A drive mounted and later unmounted also adds none, since anyMount stays set.
    bool refusedAny = false;
    for (const std::string& refused : mounts.refused)
      refusedAny = refusedAny || !refused.empty();
    if (!refusedAny)
      problem += VisibleText(path) + " mounts no drive in its [autoexec] section\n";
  }
  return mounts;
}

}  // namespace tremvale
