#include "prj/path_relocation.h"

#include <vector>

#include "platform/ascii.h"

namespace tremvale {

namespace {

// Long enough for any path a project file can record, made full.
constexpr size_t kFullPathRoom = 64 * 1024;

// Without the backslashes at its end, except the one of a drive's root.
std::string WithoutClosingBackslash(std::string_view prefix) {
  std::string text(prefix);
  while (!text.empty() && text.back() == '\\' && !(text.size() == 3 && text[1] == ':'))
    text.pop_back();
  return text;
}

bool EndsComponent(std::string_view prefix) { return !prefix.empty() && prefix.back() == '\\'; }

// `path` with prefix `from` replaced by `to`, or none.
std::optional<std::string> Replace(std::string_view path, const std::string& from, const std::string& to) {
  if (from.empty() || path.size() < from.size() || !EqualsNoCase(path.substr(0, from.size()), from))
    return std::nullopt;
  std::string_view rest = path.substr(from.size());
  if (!rest.empty() && rest.front() != '\\' && !EndsComponent(from))
    return std::nullopt;
  // A root prefix ('C:\') keeps its backslash; the new prefix needs one
  // between it and the rest.
  std::string moved = to;
  if (EndsComponent(from) && !rest.empty() && !EndsComponent(to))
    moved += '\\';
  else if (!EndsComponent(from) && EndsComponent(to) && !rest.empty())
    rest.remove_prefix(1);
  moved += rest;
  return moved;
}

bool HasDrive(std::string_view path) { return DriveOfPath(path) >= 0; }

// A drive and a path from its root: "C:\..." as FullPath gives it.
bool IsFromRoot(std::string_view path) { return HasDrive(path) && path.size() >= 3 && path[2] == '\\'; }

std::vector<std::string_view> Components(std::string_view full) {
  return SplitAtDelimiters(full.substr(2), "\\");
}

// Full path `target` written relative to full directory `base` on the
// same drive: up with ".." to the components they share, then down.
std::string RelativeTo(std::string_view target, std::string_view base) {
  std::vector<std::string_view> to = Components(target), from = Components(base);
  size_t shared = 0;
  while (shared < to.size() && shared < from.size() && EqualsNoCase(to[shared], from[shared]))
    ++shared;
  std::string relative;
  for (size_t i = shared; i < from.size(); ++i)
    relative += relative.empty() ? ".." : "\\..";
  for (size_t i = shared; i < to.size(); ++i) {
    if (!relative.empty())
      relative += '\\';
    relative += to[i];
  }
  return relative.empty() ? "." : relative;
}

}  // namespace

PathRelocation::PathRelocation(std::string_view from, std::string_view to,
                               std::optional<WorkingDirectories> projectFolder)
    : from_(WithoutClosingBackslash(from)), to_(WithoutClosingBackslash(to)), folder_(std::move(projectFolder)) {
  // Only a prefix that names one place wherever the project lies moves
  // names recorded relative to the project.
  if (folder_ && IsFromRoot(from_)) {
    fullFrom_ = FullPath(from_, *folder_, kFullPathRoom);
    fullTo_ = FullPath(to_, *folder_, kFullPathRoom);
  }
}

std::optional<std::string> PathRelocation::Relocate(std::string_view path) const {
  if (std::optional<std::string> moved = Replace(path, from_, to_))
    return moved;
  return RelocateFromFolder(path);
}

std::optional<std::string> PathRelocation::RelocateFromFolder(std::string_view path) const {
  if (!fullFrom_ || !fullTo_ || path.empty() || HasDrive(path))
    return std::nullopt;
  std::optional<std::string> full = FullPathOf(path);
  std::optional<std::string> moved = full ? Replace(*full, *fullFrom_, *fullTo_) : std::nullopt;
  if (!moved)
    return std::nullopt;
  int drive = folder_->currentDrive;
  if (DriveOfPath(*moved) != drive)
    return moved;
  if (path.front() == '\\' || path.front() == '/')
    return moved->substr(2);
  std::string base = std::string(1, char('A' + drive)) + ":" + *folder_->directory[drive];
  return RelativeTo(*moved, base);
}

std::optional<std::string> PathRelocation::FullPathOf(std::string_view path) const {
  if (!folder_)
    return std::nullopt;
  return FullPath(path, *folder_, kFullPathRoom);
}

std::optional<std::string> PathRelocation::RelocateList(std::string_view list) const {
  std::string result;
  bool moved = false;
  size_t start = 0;
  while (true) {
    size_t end = list.find(';', start);
    std::string_view item = list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::optional<std::string> relocated = item.empty() ? std::nullopt : Relocate(item);
    moved = moved || relocated.has_value();
    result += relocated ? *relocated : std::string(item);
    if (end == std::string_view::npos)
      break;
    result += ';';
    start = end + 1;
  }
  if (!moved)
    return std::nullopt;
  return result;
}

}  // namespace tremvale
