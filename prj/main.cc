#include <exception>
#include <iostream>

#include "platform/host_dos_system.h"
#include "prj/prj_command.h"

int main(int argc, char** argv) {
  tremvale::HostDosSystem system = tremvale::HostDosSystem::FromEnvironment();
  tremvale::PrjOutput output{std::cout, std::cerr};
  try {
    return tremvale::RunPrj(argc, argv, system, output);
  } catch (const std::exception& e) {
    // Nothing the commands do throws but running out of memory.
    output.Error(e.what());
    return tremvale::kPrjFailure;
  }
}
