#include "prj/path_relocation.h"

#include "platform/ascii.h"

namespace tremvale {

namespace {

// Without the backslashes at its end, except the one of a drive's root.
std::string WithoutClosingBackslash(std::string_view prefix) {
  std::string text(prefix);
  while (!text.empty() && text.back() == '\\' && !(text.size() == 3 && text[1] == ':'))
    text.pop_back();
  return text;
}

bool EndsComponent(std::string_view prefix) { return !prefix.empty() && prefix.back() == '\\'; }

}  // namespace

PathRelocation::PathRelocation(std::string_view from, std::string_view to)
    : from_(WithoutClosingBackslash(from)), to_(WithoutClosingBackslash(to)) {}

std::optional<std::string> PathRelocation::Relocate(std::string_view path) const {
  if (from_.empty() || path.size() < from_.size() || !EqualsNoCase(path.substr(0, from_.size()), from_))
    return std::nullopt;
  std::string_view rest = path.substr(from_.size());
  if (!rest.empty() && rest.front() != '\\' && !EndsComponent(from_))
    return std::nullopt;
  // A root prefix ('C:\') keeps its backslash; the new prefix needs one
  // between it and the rest.
  std::string moved = to_;
  if (EndsComponent(from_) && !rest.empty() && !EndsComponent(to_))
    moved += '\\';
  else if (!EndsComponent(from_) && EndsComponent(to_) && !rest.empty())
    rest.remove_prefix(1);
  moved += rest;
  return moved;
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
