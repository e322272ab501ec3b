/*
 * Moves the nodes of a dependency table to new offsets in three passes. The first checks the slots
 * and gathers the node offsets in order, the second copies the nodes with the new paths put in and
 * records where each landed, and the third rewrites the slots from that record. The input payload
 * stays unchanged, so the last pass can still read the old offsets from it.
 */
#include "prj/dependency_table_rebuild.h"

#include <algorithm>
#include <set>

#include "project/project_format.h"

namespace tremvale {

namespace {

constexpr size_t kLargestPayload = 0xFFFF;

bool IsNodeSlot(uint16_t slot) { return slot != kEmptySlot && slot != kEmptySlotAlso; }

}  // namespace

std::optional<std::vector<uint8_t>> RebuildDependencyTable(std::span<const uint8_t> payload,
                                                           const std::map<int, std::string>& paths,
                                                           std::string& error) {
  // The count is signed: 0xFFFF reads as -1 and means no nodes. An empty payload also counts 0 but
  // fails the check below.
  int count = int16_t(ReadWord(payload, kNodeCountOffset).value_or(0));
  size_t slotsEnd = kNodeSlotSize + size_t(std::max(count, 0)) * kNodeSlotSize;
  if (slotsEnd > payload.size()) {
    error = "the dependency table's slots reach past its payload";
    return std::nullopt;
  }
  // Each node runs from its offset to the next node's, or to the end.
  std::set<size_t> offsets;
  for (int k = 1; k <= count; ++k) {
    uint16_t slot = *ReadWord(payload, size_t(k) * kNodeSlotSize);
    if (!IsNodeSlot(slot))
      continue;
    // A slot equal to the payload's size passes and names an empty node at the end.
    if (slot < slotsEnd || slot > payload.size()) {
      error = "node " + std::to_string(k) + " of the dependency table lies outside its nodes";
      return std::nullopt;
    }
    // Slots that share an offset collapse here, so their node is copied once.
    offsets.insert(slot);
  }
  std::map<size_t, std::string> pathAt;
  for (const auto& [node, path] : paths)
    pathAt[*ReadWord(payload, size_t(node) * kNodeSlotSize)] = path;

  size_t first = offsets.empty() ? payload.size() : *offsets.begin();
  std::vector<uint8_t> rebuilt(payload.begin(), payload.begin() + first);
  std::map<size_t, size_t> moved;  // old offset -> new offset
  for (auto at = offsets.begin(); at != offsets.end(); ++at) {
    size_t start = *at;
    size_t end = std::next(at) == offsets.end() ? payload.size() : *std::next(at);
    moved[start] = rebuilt.size();
    std::span<const uint8_t> node = payload.subspan(start, end - start);
    auto renamed = pathAt.find(start);
    if (renamed == pathAt.end()) {
      rebuilt.insert(rebuilt.end(), node.begin(), node.end());
      continue;
    }
    // The search starts past the node's first bytes, which may hold zeros, and the size check
    // keeps that start inside the node.
    auto nul = node.size() > kNameNodePathOffset ? std::find(node.begin() + kNameNodePathOffset, node.end(), 0)
                                                 : node.end();
    if (nul == node.end()) {
      error = "a name of the dependency table has no end";
      return std::nullopt;
    }
    rebuilt.insert(rebuilt.end(), node.begin(), node.begin() + kNameNodePathOffset);
    rebuilt.insert(rebuilt.end(), renamed->second.begin(), renamed->second.end());
    rebuilt.insert(rebuilt.end(), nul, node.end());
  }
  moved[payload.size()] = rebuilt.size();  // a node at the very end stays at the end
  // Tested before the offsets are narrowed to 16 bits, where a larger one would wrap.
  if (rebuilt.size() > kLargestPayload) {
    error = "the dependency table would grow to " + std::to_string(rebuilt.size()) +
            " bytes, more than the 65535 bytes a record holds";
    return std::nullopt;
  }
  for (int k = 1; k <= count; ++k) {
    uint16_t slot = *ReadWord(payload, size_t(k) * kNodeSlotSize);
    if (!IsNodeSlot(slot))
      continue;
    // A node landing on an empty-slot value would vanish for readers of the table.
    if (!IsNodeSlot(uint16_t(moved[slot]))) {
      error = "node " + std::to_string(k) + " of the dependency table would move to an offset that names no node";
      return std::nullopt;
    }
    WriteWord(rebuilt, size_t(k) * kNodeSlotSize, uint16_t(moved[slot]));
  }
  return rebuilt;
}

}  // namespace tremvale
