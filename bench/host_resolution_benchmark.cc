// Measures what resolving DOS names on the host costs: lookups of files in
// a few directories, as the copy engine makes them, and copies into a
// directory that grows while it is being searched.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/dos/dos_error.h"
#include "platform/posix/dos_system.h"
#include "testing/host_test_directory.h"

namespace tremvale {
namespace {

constexpr int kFilesPerDirectory = 400;
constexpr int kLookups = 10000;

// Directory 0 is SRC and any other value is INCLUDE, so DosName(1, 359) gives
// D:\INCLUDE\FILE0359.C.
std::string DosName(int directory, int file) {
  char name[32];
  snprintf(name, sizeof name, "D:\\%s\\FILE%04d.C", directory ? "INCLUDE" : "SRC", file);
  return name;
}

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

void MeasureLookups(PosixDosSystem& system, const char* phase) {
  auto start = std::chrono::steady_clock::now();
  int found = 0;
  FindRecord record;
  for (int i = 0; i < kLookups; ++i) {
    // 7919 shares no factor with 800, so each run of 800 steps touches every file once in
    // scattered order, and 10,000 lookups make twelve and a half rounds. With i = 1 the remainder
    // is 719, which is odd and halves to 359: file 359 of INCLUDE.
    int file = (i * 7919) % (2 * kFilesPerDirectory);
    std::string path = DosName(file % 2, file / 2);
    if (system.FindFirstEntry(path, 0, record) == DOS_OK)
      ++found;
  }
  double seconds = Seconds(std::chrono::steady_clock::now() - start);
  printf("%-34s %6d lookups, %6d found: %8.1f ms, %6.2f us each\n", phase, kLookups, found, seconds * 1e3,
         seconds * 1e6 / kLookups);
}

void MeasureCopiesIntoAGrowingDirectory(PosixDosSystem& system) {
  auto start = std::chrono::steady_clock::now();
  int copied = 0;
  FindRecord record;
  // The directory starts empty and gains a file with each commit, so the last search meets up to
  // 799 entries.
  for (int file = 0; file < 2 * kFilesPerDirectory; ++file) {
    char target[32];
    snprintf(target, sizeof target, "D:\\OUT\\FILE%04d.C", file);
    // The up-to-date test, for its cost: every target is new, so it finds none.
    (void)system.FindFirstEntry(target, 0, record);
    std::unique_ptr<ReplacementFile> replacement;
    // The chain stops at the first failure, so a copy counts only once it is committed.
    if (system.CreateReplacement(target, replacement) == DOS_OK && replacement->Write("x", 1) == DOS_OK && replacement->Commit() == DOS_OK)
      ++copied;
  }
  double seconds = Seconds(std::chrono::steady_clock::now() - start);
  printf("%-34s %6d copies: %8.1f ms, %6.2f us each\n", "copies into one growing directory", copied,
         seconds * 1e3, seconds * 1e6 / copied);
}

int Run() {
  HostTestDirectory tree;
  for (int file = 0; file < kFilesPerDirectory; ++file) {
    char name[32];
    // Lower case here against the capitals of DosName: on a case-sensitive file system no lookup
    // can succeed with the DOS name as it stands.
    snprintf(name, sizeof name, "file%04d.c", file);
    tree.WriteFile(std::string("src/") + name, "");
    tree.WriteFile(std::string("include/") + name, "");
  }
  tree.MakeDirectory("out");
  PosixDosSystem system(DriveTable({{"TREMVALE_DRIVE_D", tree.Path()}}, tree.Path()));
  printf("%d files in two directories, lower-case host names, upper-case DOS names\n", 2 * kFilesPerDirectory);
  MeasureLookups(system, "right after the files were made");
  // The pause separates directories changed a moment ago from ones left alone for a while. The
  // third run repeats the second on the same system object, so a difference between them shows
  // what a repeat saves.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  MeasureLookups(system, "settled directories");
  MeasureLookups(system, "settled directories, again");
  MeasureCopiesIntoAGrowingDirectory(system);
  return 0;
}

}  // namespace
}  // namespace tremvale

int main() { return tremvale::Run(); }
