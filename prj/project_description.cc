/*
 * Reads a project file into small JSON objects and hands them one at a time to a
 * DescriptionWriter; the second half is a writer that turns these objects into lines of text.
 * DescribeProject drives the run: header, record chain, file list, dependencies, options. The key
 * names are the contract between the two halves, so a key renamed in a Describe function must be
 * renamed in the matching Text function too. Text from the file travels as JsonText makes it, and
 * the text writer undoes that with BytesOf before it escapes the bytes for printing.
 */
#include "prj/project_description.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <vector>

#include "prj/file_list_end.h"
#include "project/option_section.h"
#include "project/project_format.h"
#include "project/dependency_section.h"
#include "project/file_list_section.h"

namespace tremvale {

namespace {

// `digits` is the least width, filled with zeros: Hex(0x1F, 4) gives "0x001F", and a larger value
// is not cut.
std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, unsigned(value));
  return text;
}

// A blank goes before a pair once there is text, so none trails; an empty span gives an empty
// string.
std::string HexBytes(std::span<const uint8_t> bytes) {
  std::string text;
  for (uint8_t b : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", b);
    if (!text.empty())
      text += ' ';
    text += pair;
  }
  return text;
}

// The judgement is read through `file`, the version word through `bytes`. In a file shorter than
// the header both version keys hold null rather than being left out, and the text writer tests for
// that null.
Json DescribeHeader(TrackedFile& file, ProjectBytes& bytes) {
  ProjectFormat format = CheckProjectFormat(file);
  Json header;
  header["format"] = FormatName(format);
  header["judgement"] = FormatWords(format);
  std::optional<uint16_t> version;
  if (bytes.Size() >= kHeaderSize)
    version = bytes.Word(kVersionOffset);
  header["version"] = version ? Json(*version) : Json(nullptr);
  header["versionHex"] = version ? Json(Hex(*version, 4)) : Json(nullptr);
  return header;
}

// `head` is the first record of a run: offset, length and present are its own, while `count` and
// `lastOffset` speak for the run. A record that stands alone has count 1 and its own offset as
// lastOffset.
Json DescribeRecord(const RecordHead& head, uint64_t count, uint32_t lastOffset) {
  Json record;
  record["offset"] = head.offset;
  record["tag"] = head.tag;
  record["kind"] = SectionKindName(head.tag);
  record["length"] = head.length;
  record["present"] = head.present;
  record["cutShort"] = head.CutShort();
  record["behindEnd"] = head.behindEnd;
  record["count"] = count;
  record["lastOffset"] = lastOffset;
  return record;
}

// Two records that a run folds into one: empty, of one tag, on the same
// side of the end record.
bool Alike(const RecordHead& a, const RecordHead& b) {
  // A record with a payload is not folded, so its own offset and length stay visible. Comparing
  // behindEnd stops a run from reaching across the end record.
  return a.length == 0 && b.length == 0 && a.tag == b.tag && a.behindEnd == b.behindEnd;
}

// Every record, each run of identical empty records as one; returns how
// the chain ends.
RecordChain DescribeRecords(ProjectBytes& file, DescriptionWriter& writer) {
  // The run is held back until a different record or the end of the chain shows that it is
  // complete. Empty records of one tag at offsets 100, 104 and 108 become one piece with offset
  // 100, count 3 and lastOffset 108.
  std::optional<RecordHead> run;
  uint64_t count = 0;
  uint32_t lastOffset = 0;
  auto flush = [&] {
    if (run)
      writer.Record(DescribeRecord(*run, count, lastOffset));
  };
  RecordChain chain = WalkRecordChain(file, [&](const RecordHead& head) {
    if (run && Alike(*run, head)) {
      ++count;
      lastOffset = head.offset;
      return;
    }
    // Writes the run that this record breaks, before its state is overwritten; at the first record
    // there is no run yet and nothing is written.
    flush();
    run = head;
    count = 1;
    lastOffset = head.offset;
  });
  // No further record comes to push out the last run, so without this call it would be lost.
  flush();
  return chain;
}

// A cut-short head is tested first and so wins over an end record that was found. The keys beside
// "kind" differ with the kind, and ChainEndText must look at the kind before it reads them.
Json DescribeChainEnd(const RecordChain& chain, size_t fileSize) {
  Json end;
  if (chain.cutHeadBytes > 0) {
    end["kind"] = "cut-short head";
    end["offset"] = chain.cutHeadOffset;
    end["bytes"] = chain.cutHeadBytes;
  } else if (chain.endFound) {
    end["kind"] = "end record";
    end["zeroPadding"] = chain.zeroPadding;
  } else {
    end["kind"] = "end of file";
    end["offset"] = fileSize;
  }
  return end;
}

// The dependencies of the entry, as the copy reads them: none without a
// dependency node.
DependencyPathRange EntryDependencies(const FileEntryView& entry, const DependencySection& dependencies) {
  return dependencies.DependencyPaths(
      entry.DependencyNode() != kNoDependencyNode ? dependencies.GetNode(entry.DependencyNode()) : std::nullopt);
}

Json DescribeEntry(int index, const FileEntryView& entry, const DependencySection& dependencies, bool behindEnd) {
  DependencyPathRange paths = EntryDependencies(entry, dependencies);
  Json item;
  item["index"] = index;
  item["path"] = JsonText(entry.Path());
  item["dependencyNode"] = entry.DependencyNode();
  // The range gives no size here, so the paths are counted by walking them once.
  item["dependencyCount"] = static_cast<size_t>(std::distance(paths.begin(), paths.end()));
  item["endFlag"] = entry.EndFlag();
  item["behindEnd"] = behindEnd;
  // EntryText compares this with kFileEntrySize to tell an entry that the end of the payload cuts
  // short.
  item["bytes"] = entry.Bytes().size();
  return item;
}

// The entries, up to and behind the one that ends the list, then with
// `withDependencies` each listed file's dependencies, one file at a time.
void DescribeFileList(const FileListSection& fileList, const DependencySection& dependencies,
                      bool withDependencies, DescriptionWriter& writer) {
  // A negative index means that no entry ends the list. With cutShort, the ending entry is the
  // partial one behind the whole entries.
  FileListEnd end = FindFileListEnd(fileList);
  Json list;
  list["present"] = fileList.IsFound();
  list["length"] = fileList.Length();
  // A negative count is taken as zero, which also keeps the conversions to size_t below from
  // turning it into a huge number.
  int whole = std::max<int>(fileList.Count(), 0);
  writer.FileList(list, size_t(whole) + (end.cutShort ? 1 : 0));
  for (int index = 0; index < whole; ++index)
    writer.Entry(DescribeEntry(index, *fileList.GetEntry(index), dependencies, end.index >= 0 && index > end.index));
  if (end.cutShort)
    writer.Entry(DescribeEntry(end.index, FileEntryView(fileList.Payload().subspan(size_t(whole) * kFileEntrySize)),
                               dependencies, false));
  Json tail;
  // The bytes that fill no whole entry: a length of two entries and 5 bytes gives 5. The flag
  // passed with the tail tells the writer that these bytes were already shown as an entry, so that
  // it need not report them twice.
  tail["trailingBytes"] = fileList.Length() % kFileEntrySize;
  writer.FileListTail(tail, end.cutShort);
  if (!withDependencies)
    return;
  writer.DependenciesBegin();
  // Entries from the end flag on are not listed files. With 5 whole entries and the end at index
  // 3, files 0 to 2 are listed; without an end, all 5. The minimum keeps GetEntry within the whole
  // entries.
  int listed = end.index < 0 ? whole : std::min(end.index, whole);
  for (int index = 0; index < listed; ++index) {
    FileEntryView entry = *fileList.GetEntry(index);
    Json file;
    file["index"] = index;
    file["path"] = JsonText(entry.Path());
    // Made an array at once, because a default Json is null and a file without dependencies should
    // show an empty list.
    Json names = Json::array();
    for (std::string_view path : EntryDependencies(entry, dependencies))
      names.push_back(JsonText(path));
    file["dependencies"] = names;
    writer.Dependencies(file);
  }
}

Json ListItems(const std::vector<std::string>& items) {
  Json list = Json::array();
  for (const std::string& item : items)
    list.push_back(JsonText(item));
  return list;
}

// The name and reading of an option whose meaning is known. A number reads
// as its word where the value is one the IDE writes; 246 and 279 read
// together as the kind of program.
void AddMeaning(const ListedOption& item, std::optional<ProgramKind> kind, Json& option) {
  // An id that is not known leaves the option without a label, and OptionsText then prints no
  // words in parentheses.
  const KnownOption* known = FindKnownOption(item.id);
  if (!known)
    return;
  option["label"] = known->label;
  if (known->likely)
    option["likely"] = true;
  if (known->kind == OPTION_VALUE_LIST && option["type"] == "text")
    option["list"] = ListItems(SplitOptionList(ReadText(item.value, 0).value_or("")));
  // The type is tested before "value" is read, since a value shown as text or bytes has no such
  // key and converting the missing one to a number would throw. A choice whose number has no word
  // gets no reading.
  if (known->kind == OPTION_VALUE_CHOICE && option["type"] == "number")
    if (std::optional<std::string_view> word = WordOf(*known, option["value"].get<uint32_t>()))
      option["reading"] = *word;
  if (known->kind == OPTION_VALUE_KIND_PAIR && option["type"] == "number" && kind)
    option["reading"] = ProgramKindName(*kind);
}

Json DescribeOption(const ListedOption& item, std::optional<ProgramKind> kind) {
  Json option;
  option["offset"] = item.offset;
  option["id"] = item.id;
  option["length"] = item.length;
  option["cutShort"] = item.value.size() < item.length;
  // Asked before the length, so that a text of 1, 2 or 4 bytes is not taken for a number.
  if (IsTextOption(item.id)) {
    std::optional<std::string_view> text = ReadText(item.value, 0);
    option["type"] = "text";
    option["text"] = JsonText(text.value_or(""));
  } else if (item.value.size() == item.length && (item.length == 1 || item.length == 2 || item.length == 4)) {
    // The three reads are dereferenced without a check because the condition above has made sure
    // that the value is whole and of a fitting length. A 4-byte value with 3 bytes present goes to
    // the bytes branch instead.
    uint32_t value = item.length == 1   ? *ReadByte(item.value, 0)
                     : item.length == 2 ? *ReadWord(item.value, 0)
                                        : *ReadLong(item.value, 0);
    option["type"] = "number";
    option["value"] = value;
    // Two digits for each byte, so the width shows the stored size: 5 in two bytes reads "0x0005".
    option["hex"] = Hex(value, item.length * 2);
  } else {
    option["type"] = "bytes";
    option["hex"] = HexBytes(item.value);
  }
  // Has to follow the branches above, as it looks at the type and value they set.
  AddMeaning(item, kind, option);
  return option;
}

Json DescribeOptions(const OptionSection& options) {
  Json described;
  described["present"] = options.IsFound();
  described["length"] = options.Length();
  OptionChain chain = ListOptionChain(options.Payload());
  // Worked out before the items are described, so that both options of the pair can show the same
  // joint reading wherever they stand in the chain.
  std::optional<ProgramKind> kind = ProgramKindOf(options.GetLong246(), options.GetLong279());
  Json items = Json::array();
  for (const ListedOption& item : chain.items)
    items.push_back(DescribeOption(item, kind));
  described["items"] = items;
  // Indexed by chain.end, so the order here must match the values of that enumeration; a new kind
  // of end needs its text at the same place.
  static const char* const kEnds[] = {"end item", "end of payload", "cut-short item head", "cut-short value"};
  described["end"] = options.HasPayload() ? kEnds[chain.end] : "no payload";
  return described;
}

}  // namespace

// A value that is none of the three named cases, FORMAT_NOT_PROJECT_FILE included, falls to the
// default; a new format needs a case here and in FormatWords.
std::string_view FormatName(int format) {
  switch (format) {
    case FORMAT_OTHER_VERSION:
      return "FORMAT_OTHER_VERSION";
    case FORMAT_VERSION_7_1:
      return "FORMAT_VERSION_7_1";
    case FORMAT_VERSION_7_OTHER:
      return "FORMAT_VERSION_7_OTHER";
    default:
      return "FORMAT_NOT_PROJECT_FILE";
  }
}

std::string_view FormatWords(int format) {
  switch (format) {
    case FORMAT_OTHER_VERSION:
      return "project file of another version";
    case FORMAT_VERSION_7_1:
      return "project file, version 7.1";
    case FORMAT_VERSION_7_OTHER:
      return "project file, version 7 but not 7.1";
    default:
      return "not a project file";
  }
}

std::string JsonText(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    // char may be signed, so the byte is made unsigned before it is compared and shifted.
    auto b = uint8_t(c);
    if (b < 0x80) {
      text += c;
    } else {
      // The top two bits go into the first byte, the low six into the second: 0xE9 becomes 0xC3
      // 0xA9. BytesOf reverses exactly this.
      text += char(0xC0 | (b >> 6));
      text += char(0x80 | (b & 0x3F));
    }
  }
  return text;
}

std::string PrintableText(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    auto b = uint8_t(c);
    // The range leaves out control bytes and 0x7F, so an escape byte comes out as the four
    // characters \x1B instead of steering the terminal.
    if (b >= 0x20 && b < 0x7F) {
      text += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      text += escaped;
    }
  }
  return text;
}

void DescribeProject(TrackedFile& file, ProjectBytes& bytes, std::string_view fileName, bool withDependencies,
                     DescriptionWriter& writer) {
  // The calls on the writer follow the order of the output, since a writer may put out each piece
  // as it comes, as the text writer does.
  writer.Begin(fileName, bytes.Size(), DescribeHeader(file, bytes));
  RecordChain chain = DescribeRecords(bytes, writer);
  writer.ChainEnd(DescribeChainEnd(chain, bytes.Size()));

  FileListSection fileList(file);
  DependencySection dependencies(file);
  OptionSection options(file);
  // A record that cannot be read whole shows as empty: this command shows
  // what the file holds, and telling the damage is check's part.
  (void)dependencies.Load();
  (void)fileList.Load();
  (void)options.Load();
  DescribeFileList(fileList, dependencies, withDependencies, writer);
  writer.Options(DescribeOptions(options));
  writer.End();
}

}  // namespace tremvale

namespace tremvale {

namespace {

// The bytes that JsonText made `text` of.
std::string BytesOf(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    auto b = uint8_t(text[i]);
    // In text from JsonText a byte from 0xC0 up opens a pair: 0xC3 0xA9 gives back 0xE9. The
    // second byte is skipped below so that it is not taken as a byte of its own.
    if (b >= 0xC0 && i + 1 < text.size()) {
      bytes += char(((b & 0x03) << 6) | (uint8_t(text[i + 1]) & 0x3F));
      ++i;
    } else {
      bytes += char(b);
    }
  }
  return bytes;
}

// Going back to the file's bytes first makes the byte 0xE9 print as \xE9, not as its two UTF-8
// bytes \xC3\xA9.
std::string Shown(const Json& text) { return PrintableText(BytesOf(text.get<std::string>())); }

// Fills on the right; a longer text is kept whole and pushes the rest of its line along.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width)
    text.append(width - text.size(), ' ');
  return text;
}

// Fills on the left, so numbers line up at their last digit: 42 in width 6 has four blanks before
// it.
std::string Number(const Json& value, size_t width) {
  std::string text = std::to_string(value.get<uint64_t>());
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string RecordText(const Json& r) {
  std::string out = "  offset " + Number(r["offset"], 6) + "  tag " + Number(r["tag"], 5) + "  ";
  // An end record without payload shows just its kind; one that claims a length is printed like
  // other records, so that the length is seen.
  if (r["tag"] != SECTION_END || r["length"] != 0)
    out += Padded(r["kind"].get<std::string>(), 13) + "  length " + Number(r["length"], 5);
  else
    out += r["kind"].get<std::string>();
  if (r["behindEnd"].get<bool>())
    out += "  behind the end record";
  if (r["cutShort"].get<bool>())
    out += "  cut short: " + std::to_string(r["present"].get<uint64_t>()) + " of " +
           std::to_string(r["length"].get<uint64_t>()) + " bytes";
  if (r["count"].get<uint64_t>() > 1)
    out += "  (" + std::to_string(r["count"].get<uint64_t>()) + " records alike, the last at offset " +
           std::to_string(r["lastOffset"].get<uint64_t>()) + ")";
  return out + "\n";
}

std::string ChainEndText(const Json& end) {
  if (end["kind"] == "cut-short head")
    return "  offset " + Number(end["offset"], 6) + "  a record head cut short: " +
           std::to_string(end["bytes"].get<uint64_t>()) + " of 4 bytes\n";
  if (end["kind"] == "end of file")
    return "  the file ends without an end record\n";
  // A chain that closes with an end record and has no padding behind it adds no line.
  if (end["zeroPadding"].get<uint64_t>() > 0)
    return "  " + std::to_string(end["zeroPadding"].get<uint64_t>()) + " zero bytes behind the end record\n";
  return "";
}

std::string EntryText(const Json& e) {
  std::string out = "  " + Number(e["index"], 3) + "  ";
  // For the entry with the end flag the path and node are left out, as it names no file.
  if (e["endFlag"].get<bool>()) {
    out += "end flag (the list stops here)";
  } else {
    out += Padded(Shown(e["path"]), 24) + "  node " + Number(e["dependencyNode"], 5) + "  " +
           std::to_string(e["dependencyCount"].get<uint64_t>()) + " dependencies";
  }
  // The IDE ends many a list so: with a last entry that the end of the
  // payload cuts short, its flag byte holding the end flag.
  if (e["bytes"].get<uint64_t>() < kFileEntrySize)
    out += ", in the record's last " + std::to_string(e["bytes"].get<uint64_t>()) + " bytes";
  if (e["behindEnd"].get<bool>())
    out += "  (behind the end flag)";
  return out + "\n";
}

void OptionsText(const Json& options, std::string& out) {
  if (!options["present"].get<bool>()) {
    out += "Options: none (no option record)\n";
    return;
  }
  out += "Options: " + std::to_string(options["items"].size()) + " items, " +
         options["end"].get<std::string>() + "\n";
  for (const Json& o : options["items"]) {
    out += "  id " + Number(o["id"], 5) + "  length " + Number(o["length"], 5) + "  ";
    if (o["type"] == "text")
      out += "text \"" + Shown(o["text"]) + "\"";
    else if (o["type"] == "number")
      out += "number " + std::to_string(o["value"].get<uint64_t>()) + " (" + o["hex"].get<std::string>() + ")";
    else
      out += "bytes " + o["hex"].get<std::string>();
    // The pieces build up to "(label, likely: reading)". "likely" is set just when true, so its
    // presence is enough to test.
    if (o.contains("label")) {
      out += "  (" + o["label"].get<std::string>();
      if (o.contains("likely"))
        out += ", likely";
      if (o.contains("reading"))
        out += ": " + o["reading"].get<std::string>();
      out += ")";
    }
    if (o["cutShort"].get<bool>())
      out += "  cut short";
    out += "\n";
  }
}

}  // namespace

namespace {

// The text of `show`: each piece written as it comes.
class TextWriter : public DescriptionWriter {
 public:
  // Keeps a reference, not a copy: the stream must outlive the writer.
  explicit TextWriter(std::ostream& out) : out_(out) {}

  // Ends with the "Records:" heading because the record lines follow directly, without a call that
  // opens their section.
  void Begin(std::string_view file, uint64_t size, const Json& header) override {
    out_ << "File: " << PrintableText(file) << " (" << size << " bytes)\n";
    out_ << "Header: " << header["judgement"].get<std::string>();
    if (!header["version"].is_null())
      out_ << ", version word " << header["versionHex"].get<std::string>();
    out_ << "\nRecords:\n";
  }
  void Record(const Json& record) override { out_ << RecordText(record); }
  void ChainEnd(const Json& end) override { out_ << ChainEndText(end); }
  void FileList(const Json& list, size_t entries) override {
    if (!list["present"].get<bool>())
      out_ << "File list: none (no file list record)\n";
    else
      out_ << "File list: " << entries << " entries\n";
  }
  void Entry(const Json& entry) override { out_ << EntryText(entry); }
  void FileListTail(const Json& tail, bool shownAsEntry) override {
    uint64_t trailing = tail["trailingBytes"].get<uint64_t>();
    // Bytes already printed as a cut-short entry are not mentioned again.
    if (trailing > 0 && !shownAsEntry)
      out_ << "  " << trailing << " bytes behind the last whole entry\n";
  }
  void DependenciesBegin() override { out_ << "Dependencies:\n"; }
  void Dependencies(const Json& file) override {
    out_ << "  " << Shown(file["path"]) << "\n";
    for (const Json& name : file["dependencies"])
      out_ << "    " << Shown(name) << "\n";
  }
  void Options(const Json& options) override {
    std::string text;
    OptionsText(options, text);
    out_ << text;
  }
  void End() override { out_.flush(); }

 private:
  std::ostream& out_;
};

}  // namespace

std::unique_ptr<DescriptionWriter> DescriptionTextWriter(std::ostream& out) {
  return std::make_unique<TextWriter>(out);
}

}  // namespace tremvale
