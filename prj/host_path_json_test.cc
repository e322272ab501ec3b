#include "prj/host_path_json.h"

#include <gtest/gtest.h>

#include <string>

namespace tremvale {
namespace {

TEST(HostPathJson, ValidUtf8AsTextAnythingElseAsItsBytes) {
  struct Case {
    std::string path;
    bool valid;
  } cases[] = {
      {"/home/me/P.PRJ", true},
      {"/home/jos\xC3\xA9/P.PRJ", true},
      {"/tmp/\xE2\x82\xAC/\xF0\x9F\x98\x80", true},  // euro sign, a four-byte character
      {"/home/jos\xE9/P.PRJ", false},                 // Latin-1
      {"/tmp/\xC0\xAF", false},                       // an overlong slash
      {"/tmp/\xED\xA0\x80", false},                   // a surrogate
      {"/tmp/\xF4\x90\x80\x80", false},               // beyond U+10FFFF
      {"/tmp/\xE2\x82", false},                       // cut short at the end
      {"/tmp/\xE2\x82/", false},                      // cut short before a slash
      {"/tmp/\x80", false},                           // a continuation byte alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.path), c.valid) << c.path;
    Json json = HostPathJson(c.path);
    if (c.valid) {
      EXPECT_EQ(json, Json(c.path));
      continue;
    }
    // Every byte, two digits each, read back to the same path.
    std::string hex = json["hex"].get<std::string>();
    ASSERT_EQ(hex.size(), 2 * c.path.size());
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2)
      bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    EXPECT_EQ(bytes, c.path);
  }
  EXPECT_EQ(HostPathJson("/home/jos\xE9")["hex"], "2F686F6D652F6A6F73E9");
}

}  // namespace
}  // namespace tremvale
