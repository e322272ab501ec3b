/*
 * Streams one JSON document as its pieces arrive, keeping no more than the stream and two flags
 * between calls. Key and Element write the separator before what they add, and first_ tells them
 * whether a comma is due. Calls must come in DescriptionWriter's order, since brackets opened by
 * Begin, FileList and DependenciesBegin are closed by later calls.
 */
#include "prj/description_json_writer.h"

#include <string>

#include "prj/host_path_json.h"

namespace tremvale {

namespace {

// The document's fields in their order, each array element by element;
// indented as a JSON document dumped whole with two spaces would be.
class JsonWriter : public DescriptionWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  void Begin(std::string_view file, uint64_t size, const Json& header) override {
    out_ << "{";
    Field("file", HostPathJson(file), 1);
    Field("size", Json(size), 1);
    Field("header", header, 1);
    OpenArray("records", 1);
  }
  void Record(const Json& record) override { Element(record, 2); }
  void ChainEnd(const Json& end) override {
    CloseArray(1);
    Field("chainEnd", end, 1);
  }
  void FileList(const Json& list, size_t) override {
    Key("fileList", 1);
    out_ << "{";
    // The new object starts without a comma; the Key call above has set first_ to false for the
    // outer object.
    first_ = true;
    for (const auto& [key, value] : list.items())
      Field(key, value, 2);
    OpenArray("entries", 2);
  }
  void Entry(const Json& entry) override { Element(entry, 3); }
  void FileListTail(const Json& tail, bool) override {
    CloseArray(2);
    for (const auto& [key, value] : tail.items())
      Field(key, value, 2);
  }
  void DependenciesBegin() override {
    OpenArray("dependencies", 2);
    dependenciesOpen_ = true;
  }
  void Dependencies(const Json& file) override { Element(file, 3); }
  void Options(const Json& options) override {
    // The array opened by DependenciesBegin has no closing call of its own, so it is closed here,
    // before the brace that ends fileList.
    if (dependenciesOpen_)
      CloseArray(2);
    out_ << "\n" << Indent(1) << "}";
    Field("options", options, 1);
  }
  void End() override {
    out_ << "\n}\n";
    out_.flush();
  }

 private:
  static std::string Indent(int level) { return std::string(size_t(level) * 2, ' '); }

  // `value` dumped at nesting `level`.
  void Value(const Json& value, int level) {
    std::string text = value.dump(2);
    std::string indented;
    indented.reserve(text.size());
    // A line end inside a string is escaped by dump, so each raw one is layout: at level 2 a
    // record's inner lines gain four spaces.
    for (char c : text) {
      indented += c;
      if (c == '\n')
        indented += Indent(level);
    }
    out_ << indented;
  }
  void Key(const std::string& key, int level) {
    out_ << (first_ ? "\n" : ",\n") << Indent(level) << Json(key).dump() << ": ";
    first_ = false;
  }
  void Field(const std::string& key, const Json& value, int level) {
    Key(key, level);
    Value(value, level);
  }
  void OpenArray(const std::string& key, int level) {
    Key(key, level);
    out_ << "[";
    first_ = true;
  }
  void Element(const Json& value, int level) {
    out_ << (first_ ? "\n" : ",\n") << Indent(level);
    Value(value, level);
    first_ = false;
  }
  void CloseArray(int level) {
    // An empty array stays on one line as [], because no element has cleared first_.
    if (!first_)
      out_ << "\n" << Indent(level);
    out_ << "]";
    first_ = false;
  }

  std::ostream& out_;
  bool first_ = true;  // nothing written yet in the object or array open last
  bool dependenciesOpen_ = false;
};

}  // namespace

std::unique_ptr<DescriptionWriter> DescriptionJsonWriter(std::ostream& out) {
  return std::make_unique<JsonWriter>(out);
}

}  // namespace tremvale
