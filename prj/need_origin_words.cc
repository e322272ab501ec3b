/*
 * Tells one NeedOrigin in two forms, a phrase and a JSON record. The phrase picks by kind the
 * fields worth telling, while the record has the same keys for every kind. Recorded names pass
 * through PrintableText for the phrase and JsonText for the record.
 */
#include "prj/need_origin_words.h"

#include "prj/project_description.h"

namespace tremvale {

namespace {

const char* HowName(NeedKind kind) {
  switch (kind) {
    case NEED_LISTED:
      return "listed";
    case NEED_LIBRARY_FOUND:
      return "library found";
    case NEED_RECORDED_INCLUDE:
      return "recorded include";
    case NEED_NAMED_INCLUDE:
      return "named include";
    case NEED_LINKED_BY_OPTION:
      return "linked by option";
    case NEED_PROJECT_FILE:
      return "project file";
    case NEED_DESKTOP_FILE:
      return "desktop file";
  }
  // Reached only by a value that has no case above; NeedOriginText gives empty text for such a
  // value.
  return "listed";
}

Json OptionalText(const std::string& text) {
  return text.empty() ? Json(nullptr) : Json(JsonText(text));
}

}  // namespace

std::string NeedOriginText(const NeedOrigin& origin) {
  switch (origin.kind) {
    case NEED_LISTED:
      return "listed in the file list";
    case NEED_LIBRARY_FOUND:
      return "library of the file list found along " + PrintableText(origin.directory);
    case NEED_RECORDED_INCLUDE:
      return "recorded include of " + PrintableText(origin.by);
    case NEED_NAMED_INCLUDE:
      return "named by " + PrintableText(origin.by) + " line " + std::to_string(origin.line) +
             (origin.conditional ? " (inside #if)" : "");
    case NEED_LINKED_BY_OPTION:
      return "linked by option " + std::to_string(origin.option) +
             (origin.directory.empty() ? "" : ", found along " + PrintableText(origin.directory));
    case NEED_PROJECT_FILE:
      return "the project file";
    case NEED_DESKTOP_FILE:
      return "its desktop file";
  }
  return {};
}

Json NeedOriginJson(const NeedOrigin& origin) {
  Json record;
  record["how"] = HowName(origin.kind);
  record["by"] = OptionalText(origin.by);
  // Zero means that the origin has no line, and likewise no option below, so it is written as null
  // and not as a number.
  record["line"] = origin.line == 0 ? Json(nullptr) : Json(origin.line);
  record["option"] = origin.option == 0 ? Json(nullptr) : Json(origin.option);
  record["directory"] = OptionalText(origin.directory);
  record["conditional"] = origin.conditional;
  return record;
}

}  // namespace tremvale
