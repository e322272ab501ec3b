#include <exception>
#include <iostream>

#include "platform/host_dos_system.h"
#include "prj/prj_command.h"

int main(int argc, char** argv) {
  tremvale::HostDosSystem system = tremvale::HostDosSystem::FromEnvironment();
  tremvale::PrjOutput output{std::cout, std::cerr};
  int status;
  try {
    status = tremvale::RunPrj(argc, argv, system, output);
  } catch (const std::exception& e) {
    // Nothing the commands do throws but running out of memory.
    output.Error(e.what());
    return tremvale::kPrjFailure;
  }
  // A listing that a full disk or a closed pipe cut short is no success.
  std::cout.flush();
  if (!std::cout) {
    output.Error("cannot write to standard output");
    return tremvale::kPrjFailure;
  }
  return status;
}
