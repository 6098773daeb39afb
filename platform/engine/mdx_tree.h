// The B-tree of one .MDX tag: checking it, walking and seeking it, keeping it current, and
// building it bottom-up from sorted entries (node layout in mdx_format.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/detail/index_file.h"
#include "platform/engine/mdx_format.h"
#include "platform/engine/mdx_image.h"

namespace engine::detail {

// A position in a tree: the node and entry index at each level, root first, leaf last.
struct TreeCursor {
  struct Level {
    uint32_t page = 0;
    uint32_t index = 0;
  };
  std::vector<Level> path;
};

// The deepest tree a reader follows; deeper means a cycle or a damaged file.
inline constexpr std::size_t kMaxTreeDepth = 48;

// Every node is checked when it is first used (a key count that fits the block, child pages
// inside the file, record numbers from 1 to the table's count, keys in order within the node) and
// every descent is bounded in depth, so a damaged file gives kCorruptIndex, never a crash or a
// hang.
class MdxTree {
 public:
  // The tree of the tag whose header block is at header_page. The image must outlive the tree;
  // record_limit (the table's record count, kept by the owner) is read at every check.
  MdxTree(MdxImage& image, uint32_t header_page, const TagHeader& header,
          const uint32_t& record_limit);

  const TagHeader& header() const { return header_; }
  uint32_t header_page() const { return header_page_; }
  std::size_t key_length() const { return layout_.key_length; }
  // Character keys in ascending byte order: seeks and positions can be found by descent.
  bool byte_ordered() const;
  // kSuccess when the root node passes its checks.
  ResultCode check_root() const;

  // Positions on the first entry whose key, over min(key.size(), key length) bytes, is not less
  // than the key: kSuccess when those bytes are equal, kAfter when greater, kEof when none.
  ResultCode seek(std::string_view key, TreeCursor& at, TagEntry& out) const;
  // First / last entry: kSuccess, or kEof for an empty tree.
  ResultCode first(TreeCursor& at, TagEntry& out) const;
  ResultCode last(TreeCursor& at, TagEntry& out) const;
  // The entry after / before the cursor's: kSuccess, or kEof / kBof when there is none.
  ResultCode step_forward(TreeCursor& at, TagEntry& out) const;
  ResultCode step_back(TreeCursor& at, TagEntry& out) const;
  // The record number of the entry `distance` places after the cursor's, when it lies in the
  // cursor's leaf or in the next leaf and the nodes down to that leaf are in memory; else 0.
  // Reads no file: a walk uses it to fetch the records ahead into the processor's cache.
  uint32_t recno_ahead(const TreeCursor& at, std::size_t distance) const;
  // Positions on the first entry not less than (key, recno) in (key bytes, record number)
  // order: kSuccess, or kEof (the cursor then stands past the last entry).
  ResultCode locate(std::string_view key, uint32_t recno, TreeCursor& at, TagEntry& out) const;
  // Positions on the entry (key, recno): kSuccess, or kEof when it is not in the tree.
  ResultCode find_exact(std::string_view key, uint32_t recno, TreeCursor& at) const;

  // Adds the entry (key of key_length bytes) in its place, splitting full nodes.
  ResultCode insert(std::string_view key, uint32_t recno);
  // Removes the entry: kSuccess, or kEof (nothing changed) when it is not in the tree.
  ResultCode remove(std::string_view key, uint32_t recno);
  // Marks in leaf_of (by page) the tree's leaves with mark, reading only the interior nodes (the
  // leaves of a tree all lie at the depth of its first one). kCorruptIndex for a damaged tree.
  ResultCode mark_leaves(std::vector<uint8_t>& leaf_of, uint8_t mark) const;
  // Gives each entry of the leaf (the bytes of one of this tree's leaves) the record number it has
  // once the records `removed` (ascending) are gone from the table, whose own entries are gone
  // already; changed tells whether a number moved. The order of the entries stays as it is.
  // kCorruptIndex when the block is no leaf of this tag or names a record outside the table.
  ResultCode renumber_leaf(std::span<uint8_t> leaf, std::span<const uint32_t> removed,
                           bool& changed) const;

 private:
  uint32_t root() const { return header_.root_page; }
  void set_root(uint32_t page);
  // The bytes of the node at page; the readers below that take them look a page up once for
  // all their reads of one node.
  const uint8_t* node(uint32_t page) const { return image_.block(page).data(); }
  uint32_t count(uint32_t page) const;
  uint32_t pointer(uint32_t page, std::size_t i) const;
  std::string_view key_at(uint32_t page, std::size_t i) const;
  uint32_t pointer_in(const uint8_t* node, std::size_t i) const;
  std::string_view key_in(const uint8_t* node, std::size_t i) const;
  bool is_leaf(uint32_t page) const { return leaf_node(node(page)); }
  bool leaf_node(const uint8_t* node) const;
  // The first entry i of the node for which below(key i, i) is false; the node's entries are in
  // order, so below holds for a prefix of them.
  template <typename Below>
  uint32_t first_not_below(const uint8_t* node, Below below) const;
  // A node being rewritten is worked on in entries_: entry i (its pointer and key) at
  // i * entry_stride(), without the padding of the block's groups.
  std::size_t entry_stride() const { return 4 + layout_.key_length; }
  // Copies the n entries of the node at page into entries_ (with room for one more); returns n.
  uint32_t load_entries(uint32_t page);
  // Inserts (pointer, key) at index among the n entries in entries_.
  void insert_entry(uint32_t n, uint32_t index, uint32_t pointer, std::string_view key);
  std::string_view entry_key(uint32_t i) const;
  uint32_t entry_pointer(uint32_t i) const;
  // Writes the node at page anew from entries [first, first + n) of entries_, with the trailing
  // child pointer of an interior node.
  void write_entries(uint32_t page, uint32_t first, uint32_t n, bool leaf, uint32_t trailing);

  // True when the node at page passes its checks (made once per page).
  bool usable(uint32_t page) const;
  bool check_node(uint32_t page) const;
  // Appends the node at page to the cursor, after its checks; kCorruptIndex when it fails them
  // or the path grows past the depth limit.
  ResultCode enter(TreeCursor& at, uint32_t page, uint32_t index) const;
  // Descends from the cursor's last level to a leaf along first (leftmost) or last children.
  ResultCode descend_edge(TreeCursor& at, bool leftmost) const;
  // The next subtree to the right of the cursor's leaf is child index + 1 of the node at the
  // returned level - 1: the deepest interior level with a child left to visit (0: none).
  std::size_t level_with_next_child(const TreeCursor& at) const;
  // Moves a cursor that may stand past its leaf's end onto the next real entry.
  ResultCode settle_forward(TreeCursor& at, TagEntry& out) const;
  // Entry i of the leaf's bytes.
  void entry_in(const uint8_t* leaf, std::size_t i, TagEntry& out) const;
  // The last entry of the subtree at page: kSuccess, kEof when its right-most leaf is empty.
  ResultCode subtree_last(uint32_t page, std::string_view& key, uint32_t& recno) const;
  // Splits the node of the cursor's level, whose n entries (one more than it holds) are in
  // entries_, and inserts the lower half's page in its parent.
  void split_and_insert(TreeCursor& at, std::size_t level, uint32_t n, bool leaf,
                        uint32_t trailing);
  // Inserts child with carried_key_ as its highest key in the node of the cursor's level.
  void insert_child(TreeCursor& at, std::size_t level, uint32_t child);
  ResultCode remove_child(TreeCursor& at, std::size_t level);
  ResultCode last_key_changed(const TreeCursor& at, std::size_t level);

  MdxImage& image_;
  uint32_t header_page_;
  TagHeader header_;
  NodeLayout layout_;
  const uint32_t& record_limit_;
  mutable std::vector<bool> checked_;  // by page
  mutable uint32_t checked_generation_ = 0;  // the image's generation that checked_ holds for
  // Reused by every change, so that a change allocates nothing once they have grown.
  std::vector<uint8_t> entries_;
  std::string carried_key_;  // the highest key of a new lower node, going up to its parent
  TreeCursor change_at_;     // where an insert or a removal goes
  TagEntry insert_found_;    // the entry an insert found there
};

// Writes the tree of sorted entries into new blocks of the image and returns its root page.
// Entry i has the key keys[i * key_length ...] and the record number recnos[i]; order lists the
// entries to take, in tree order.
uint32_t build_tree(MdxImage& image, const TagHeader& header, std::string_view keys,
                    std::span<const uint32_t> recnos, std::span<const uint32_t> order);

}  // namespace engine::detail
