// Writes the benchmark's trees.
//
//   tremvale_bench_tree tree ROOT upper|lower [SOURCES]
//       the synthetic project at the format's limits under ROOT, with
//       upper- or lower-case host names, and ROOT/files.txt listing the
//       files it copies (paths relative to ROOT, one a line); with
//       SOURCES, the same project scaled to that many sources (600 is the
//       full size), for measuring how the cost grows with the visits
//   tremvale_bench_tree real ROOT
//       the stand-in for a real project (58 files in mixed case) under
//       ROOT, and ROOT/files.txt
//   tremvale_bench_tree big ROOT MIB
//       ROOT/BIG/BIG.DAT of MIB MiB holding bytes of every value, the
//       project ROOT/BIG/BIG.PRJ that lists it, and ROOT/files.txt
//
// Every file gets a modification time well in the past, so that a copy
// made by the benchmark is always newer than its source.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/stand_in_project.h"
#include "bench/synthetic_project.h"

namespace fs = std::filesystem;

namespace {

// 2020-01-01 00:00:00 UTC.
constexpr std::chrono::seconds kPastTime{1577836800};

bool WriteFile(const fs::path& path, const void* bytes, size_t size) {
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  auto past = std::chrono::file_clock::from_sys(std::chrono::sys_seconds(kPastTime));
  fs::last_write_time(path, past, error);
  if (error) {
    std::fprintf(stderr, "cannot date %s: %s\n", path.c_str(), error.message().c_str());
    return false;
  }
  return true;
}

bool WriteList(const fs::path& root, const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) text += path + "\n";
  std::ofstream out(root / "files.txt", std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// A project's files, its project file at `projectHostPath` and
// ROOT/files.txt listing the files; false where one cannot be written.
bool WriteProject(const fs::path& root, const std::vector<tremvale::SyntheticFile>& files,
                  const std::string& projectHostPath, const tremvale::ByteVector& bytes) {
  std::vector<std::string> listed;
  for (const tremvale::SyntheticFile& file : files) {
    std::string text = tremvale::SyntheticFileText(file.hostPath, file.size);
    if (!WriteFile(root / file.hostPath, text.data(), text.size())) return false;
    listed.push_back(file.hostPath);
  }
  if (!WriteFile(root / projectHostPath, bytes.data(), bytes.size())) return false;
  return WriteList(root, listed);
}

int WriteTree(const fs::path& root, const tremvale::SyntheticLayout& layout) {
  tremvale::SyntheticProject project(layout);
  if (!project.Problem().empty()) {
    std::fprintf(stderr, "%s", project.Problem().c_str());
    return 1;
  }
  if (!WriteProject(root, project.Files(), project.ProjectHostPath(), project.ProjectBytes())) return 1;

  const tremvale::PayloadFigures& figures = project.Figures();
  std::printf("%zu files; file list %zu of 65535 bytes; dependency table %zu of 65535 bytes "
              "(%d nodes); %ld dependency visits\n",
              project.Files().size(), figures.fileListBytes, figures.dependencyBytes, figures.nodes,
              figures.dependencyVisits);
  return 0;
}

int WriteStandIn(const fs::path& root) {
  tremvale::StandInProject project;
  if (!WriteProject(root, project.Files(), tremvale::StandInProject::ProjectHostPath(), project.ProjectBytes()))
    return 1;
  std::printf("%zu files; %ld dependency visits\n", project.Files().size(), project.DependencyVisits());
  return 0;
}

int WriteBigFile(const fs::path& root, long mebibytes) {
  std::vector<unsigned char> bytes(static_cast<size_t>(mebibytes) << 20);
  uint32_t state = 2463534242u;  // xorshift: every byte value, no pattern
  for (unsigned char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<unsigned char>(state >> 24);
  }
  if (!WriteFile(root / "BIG/BIG.DAT", bytes.data(), bytes.size())) return 1;
  tremvale::ByteVector project = tremvale::SingleFileProject("C:\\BIG\\BIG.DAT");
  if (!WriteFile(root / "BIG/BIG.PRJ", project.data(), project.size())) return 1;
  return WriteList(root, {"BIG/BIG.DAT"}) ? 0 : 1;
}

int Usage() {
  std::fprintf(stderr, "usage: tremvale_bench_tree tree ROOT upper|lower [SOURCES]\n"
                       "       tremvale_bench_tree real ROOT\n"
                       "       tremvale_bench_tree big ROOT MIB\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "real") return WriteStandIn(argv[2]);
  if (argc != 4 && argc != 5) return Usage();
  std::string mode = argv[1];
  fs::path root = argv[2];
  std::string option = argv[3];
  if (mode == "tree" && (option == "upper" || option == "lower")) {
    tremvale::HostNameCase hostCase =
        option == "upper" ? tremvale::HOST_NAMES_UPPER : tremvale::HOST_NAMES_LOWER;
    tremvale::SyntheticLayout layout;
    layout.hostCase = hostCase;
    if (argc == 5) {
      long sources = std::strtol(argv[4], nullptr, 10);
      if (sources < 1 || sources > 1000) return Usage();
      layout = tremvale::ScaledLayout(static_cast<int>(sources), hostCase);
    }
    return WriteTree(root, layout);
  }
  if (mode == "big" && argc == 4) {
    long mebibytes = std::strtol(option.c_str(), nullptr, 10);
    if (mebibytes > 0 && mebibytes <= 4096) return WriteBigFile(root, mebibytes);
  }
  return Usage();
}
