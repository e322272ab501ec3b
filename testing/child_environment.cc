/*
 * Builds the variable list for a child process by filtering the inherited entries by name and then
 * appending the test's own.
 */
#include "testing/child_environment.h"

#include <string_view>

extern char** environ;

namespace tremvale {

std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& extra) {
  std::vector<std::string> result;
  for (char** variable = environ; *variable; ++variable) {
    std::string_view entry = *variable;
    // Without a "=", find gives npos and the whole entry is the name.
    std::string name(entry.substr(0, entry.find('=')));
    if (name.starts_with("TREMVALE_DRIVE_") || name == "TREMVALE_DOSBOX_CONF" || extra.count(name))
      continue;
    result.emplace_back(entry);
  }
  // The filter above applies only to inherited entries, so a drive mapping in extra does get
  // through.
  for (const auto& [name, value] : extra)
    result.push_back(name + "=" + value);
  return result;
}

}  // namespace tremvale
