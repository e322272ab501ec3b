#ifndef TREMVALE_PRJ_DEPENDENCY_TABLE_REBUILD_H_
#define TREMVALE_PRJ_DEPENDENCY_TABLE_REBUILD_H_

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tremvale {

// A dependency table's payload laid out anew, with the path of each name
// node in `paths` (by node number) replaced, when the new paths differ in
// length from the old. Node numbers stay as they are: every slot keeps
// naming its node, which moves to its new offset; the nodes keep their
// order, and every byte of every node other than the replaced paths (the
// name nodes' first five bytes, their NUL and whatever follows it) is
// kept.
//
// None, with `error` set, when the table is damaged (slots or nodes out of
// their payload, a name without its NUL) or would grow beyond the 65,535
// bytes a record holds.
std::optional<std::vector<uint8_t>> RebuildDependencyTable(std::span<const uint8_t> payload,
                                                           const std::map<int, std::string>& paths,
                                                           std::string& error);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_DEPENDENCY_TABLE_REBUILD_H_
