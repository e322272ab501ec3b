#include <iostream>

#include "platform/host_dos_system.h"
#include "prj/prj_command.h"

int main(int argc, char** argv) {
  tremvale::HostDosSystem system = tremvale::HostDosSystem::FromEnvironment();
  tremvale::PrjOutput output{std::cout, std::cerr};
  return tremvale::RunPrj(argc, argv, system, output);
}
