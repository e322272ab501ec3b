#ifndef TREMVALE_PRJ_HELP_FORMATTER_H_
#define TREMVALE_PRJ_HELP_FORMATTER_H_

#include <string>

#include <CLI/CLI.hpp>

namespace tremvale {

// CLI11's help layout, without the value in braces that CLI11 appends to
// the name of a flag that has a negated form ("--no-backup{false}"): the
// reader sees the flag as it is typed.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_name(const CLI::Option* option, bool isPositional) const override;
};

}  // namespace tremvale

#endif  // TREMVALE_PRJ_HELP_FORMATTER_H_
