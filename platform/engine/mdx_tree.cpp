// One tag's B-tree (see mdx_tree.h; node layout in mdx_format.h).
//
// A node is used only after its checks (usable), and every path from the root is bounded in
// depth. Changes keep three rules: key i of an interior node is the highest key of child i's
// subtree, no empty leaf stays below the root, and no interior node keeps a single child.
#include "platform/engine/mdx_tree.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/engine/detail/coding.h"

namespace engine::detail {
namespace {

// memcmp order of an entry key against a search key over the search key's length.
int compare_prefix(std::string_view entry_key, std::string_view search) {
  // Reads search.size() bytes from both sides, so the entry key must be at least as long as the
  // search key. A shorter search key equals every entry key that begins with it.
  return std::memcmp(entry_key.data(), search.data(), search.size());
}

// (key bytes, record number) order.
int compare_entry(std::string_view key_a, uint32_t recno_a, std::string_view key_b,
                  uint32_t recno_b) {
  // The comparison goes by unsigned bytes, the same order memcmp gives, so this function and
  // compare_prefix rank keys alike.
  const int by_key = key_a.compare(key_b);
  if (by_key != 0) return by_key;
  // Compared rather than subtracted, because the difference of two unsigned numbers would wrap and
  // lose its sign.
  return recno_a < recno_b ? -1 : (recno_a > recno_b ? 1 : 0);
}

}  // namespace

// The header is kept as the tree's own copy; set_root must therefore change both that copy and the
// header page. No node is read here.
MdxTree::MdxTree(MdxImage& image, uint32_t header_page, const TagHeader& header,
                 const uint32_t& record_limit)
    : image_(image),
      header_page_(header_page),
      header_(header),
      layout_{image.block_size(), header.key_length, header.group_length},
      record_limit_(record_limit),
      checked_generation_(image.generation()) {}

// Only for ascending character tags does check_node refuse keys that fall from one entry to the
// next. For other tags it checks counts and pointers but not key order.
bool MdxTree::byte_ordered() const {
  return header_.key_type == 'C' && (header_.key_format & kKeyFormatDescending) == 0;
}

// Checks the root node alone; deeper nodes are checked when a walk first reaches them.
ResultCode MdxTree::check_root() const {
  return usable(root()) ? ResultCode::kSuccess : ResultCode::kCorruptIndex;
}

// Checks a page on first use and remembers only success, so a bad page is checked again, and
// refused again, at each use. Callers must ask this before count, key_at or pointer, which do no
// range checks of their own.
bool MdxTree::usable(uint32_t page) const {
  if (!image_.is_block_page(page)) return false;
  if (checked_generation_ != image_.generation()) {
    // The blocks were read again: each is checked again when it is used.
    checked_.assign(checked_.size(), false);
    checked_generation_ = image_.generation();
  }
  // Pages allocated since the last call lie past the end of checked_. The page count must exceed
  // every page that is_block_page accepts, since checked_ is indexed without a bound check.
  if (page >= checked_.size()) checked_.resize(image_.header().page_count, false);
  if (!checked_[page]) {
    if (!check_node(page)) return false;
    checked_[page] = true;
  }
  return true;
}

// The count is tested first because it bounds every offset read afterwards, including the one
// is_leaf reads. A leaf needs record numbers from 1 to the record limit; an interior node needs n
// + 1 pointers to block pages other than itself. Longer pointer cycles are not seen here; the
// depth limit of the walks stops them.
bool MdxTree::check_node(uint32_t page) const {
  const uint32_t n = count(page);
  if (n > layout_.capacity()) return false;
  const bool leaf = is_leaf(page);
  for (uint32_t i = 0; i <= n; ++i) {
    const uint32_t target = pointer(page, i);
    if (leaf ? (i < n && (target == 0 || target > record_limit_))
             : (!image_.is_block_page(target) || target == page)) {
      return false;
    }
    // Equal neighbours pass, since a tag may hold duplicate keys. Slot n is left out because it
    // carries a pointer but no key.
    if (i > 0 && i < n && byte_ordered() && key_at(page, i) < key_at(page, i - 1)) return false;
  }
  return true;
}

// On failure the path is left as it was. The depth test also ends a descent through pages that
// point back to one another.
ResultCode MdxTree::enter(TreeCursor& at, uint32_t page, uint32_t index) const {
  if (at.path.size() >= kMaxTreeDepth || !usable(page)) return ResultCode::kCorruptIndex;
  at.path.push_back({page, index});
  return ResultCode::kSuccess;
}

// The root lives in two places, the copied header and the first four bytes of the header page.
// Descents start from the copy, so changing only the page would leave this object walking the old
// tree.
void MdxTree::set_root(uint32_t page) {
  header_.root_page = page;
  encode_u32(image_.mutable_block(header_page_).data(), page);
}

uint32_t MdxTree::count(uint32_t page) const { return decode_u32(node(page)); }

uint32_t MdxTree::pointer(uint32_t page, std::size_t i) const { return pointer_in(node(page), i); }

std::string_view MdxTree::key_at(uint32_t page, std::size_t i) const {
  return key_in(node(page), i);
}

// The pointer after the last entry tells the two node kinds apart: zero in a leaf, a child page in
// an interior node. With a count of 3, that is the pointer of slot 3.
bool MdxTree::leaf_node(const uint8_t* node) const {
  return pointer_in(node, decode_u32(node)) == 0;
}

uint32_t MdxTree::pointer_in(const uint8_t* node, std::size_t i) const {
  return decode_u32(node + layout_.entry_offset(i));
}

// The key follows the 4-byte pointer of its group. The view points into the node's bytes, so it
// must be copied if it has to outlive a change of the block.
std::string_view MdxTree::key_in(const uint8_t* node, std::size_t i) const {
  return std::string_view(reinterpret_cast<const char*>(node + layout_.entry_offset(i) + 4),
                          layout_.key_length);
}

// Measures the depth of the leftmost leaf, then walks the whole tree and marks every page at that
// depth without reading it as a node. The mark must not be zero, because zero means not yet met,
// and leaf_of needs a slot for every block page.
ResultCode MdxTree::mark_leaves(std::vector<uint8_t>& leaf_of, uint8_t mark) const {
  std::size_t leaf_depth = 0;
  for (uint32_t page = root();; page = pointer(page, 0), ++leaf_depth) {
    if (leaf_depth >= kMaxTreeDepth || !usable(page)) return ResultCode::kCorruptIndex;
    if (is_leaf(page)) break;
  }
  struct Visit {
    uint32_t page;
    std::size_t depth;
  };
  std::vector<Visit> pending{{root(), 0}};
  while (!pending.empty()) {
    const Visit visit = pending.back();
    pending.pop_back();
    // A page met twice is a damaged tree: its entries would be renumbered twice.
    if (!image_.is_block_page(visit.page) || leaf_of[visit.page] != 0) {
      return ResultCode::kCorruptIndex;
    }
    if (visit.depth == leaf_depth) {
      leaf_of[visit.page] = mark;
      continue;
    }
    // Above the leaf depth every node must be interior; a leaf here means the tree is uneven, and
    // its children could not be told from leaves by depth.
    if (!usable(visit.page) || is_leaf(visit.page)) return ResultCode::kCorruptIndex;
    for (uint32_t i = 0; i <= count(visit.page); ++i) {
      pending.push_back({pointer(visit.page, i), visit.depth + 1});
    }
  }
  return ResultCode::kSuccess;
}

// Lowers each record number by the count of removed numbers not above it. With 3 and 7 removed,
// record 2 stays, 5 becomes 4 and 9 becomes 7. The removed list must be sorted and not empty, and
// entries of removed records must already be gone: an entry for 3 would become a second 2. On an
// error, earlier entries may already be changed.
ResultCode MdxTree::renumber_leaf(std::span<uint8_t> leaf, std::span<const uint32_t> removed,
                                  bool& changed) const {
  changed = false;
  const uint32_t n = decode_u32(leaf.data());
  // Works on bare bytes, so it repeats the count and leaf checks itself; mark_leaves chose the
  // page by depth alone.
  if (n > layout_.capacity() || decode_u32(leaf.data() + layout_.entry_offset(n)) != 0) {
    return ResultCode::kCorruptIndex;
  }
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t* entry = leaf.data() + layout_.entry_offset(i);
    const uint32_t recno = decode_u32(entry);
    if (recno == 0 || recno > record_limit_) return ResultCode::kCorruptIndex;
    if (recno < removed.front()) continue;
    const auto below = std::upper_bound(removed.begin(), removed.end(), recno) - removed.begin();
    encode_u32(entry, recno - static_cast<uint32_t>(below));
    changed = true;
  }
  return ResultCode::kSuccess;
}

// Copies the entries, but not the trailing pointer, into the shared buffer entries_. Callers that
// need the trailing pointer read it from the block themselves, and the next load overwrites what
// this one put there.
uint32_t MdxTree::load_entries(uint32_t page) {
  const uint32_t n = count(page);
  const std::size_t stride = entry_stride();
  // Room for one more entry: the caller may insert one.
  if (entries_.size() < (std::size_t{n} + 1) * stride) entries_.resize((std::size_t{n} + 1) * stride);
  const uint8_t* block = image_.block(page).data();
  for (uint32_t i = 0; i < n; ++i) {
    std::memcpy(entries_.data() + i * stride, block + layout_.entry_offset(i), stride);
  }
  return n;
}

// Opens a gap at index by moving the n - index later entries up. The buffer must have room for n +
// 1 entries, and the key must not be a view into entries_, since the move would change it.
void MdxTree::insert_entry(uint32_t n, uint32_t index, uint32_t pointer, std::string_view key) {
  const std::size_t stride = entry_stride();
  uint8_t* at = entries_.data() + std::size_t{index} * stride;
  std::memmove(at + stride, at, std::size_t{n - index} * stride);
  encode_u32(at, pointer);
  std::memcpy(at + 4, key.data(), layout_.key_length);
}

std::string_view MdxTree::entry_key(uint32_t i) const {
  return std::string_view(reinterpret_cast<const char*>(entries_.data() + i * entry_stride() + 4),
                          layout_.key_length);
}

uint32_t MdxTree::entry_pointer(uint32_t i) const {
  return decode_u32(entries_.data() + i * entry_stride());
}

// Takes n entries of the buffer from position first, so both halves of a split can be written from
// one load. The block is wiped before writing, so a caller must have read the old trailing pointer
// already.
void MdxTree::write_entries(uint32_t page, uint32_t first, uint32_t n, bool leaf,
                            uint32_t trailing) {
  // Laid out afresh, as a build lays out a node: every byte that holds no entry is zero.
  const auto block = image_.mutable_block(page);
  std::fill(block.begin(), block.end(), uint8_t{0});
  encode_u32(block.data(), n);
  const std::size_t stride = entry_stride();
  for (uint32_t i = 0; i < n; ++i) {
    std::memcpy(block.data() + layout_.entry_offset(i),
                entries_.data() + std::size_t{first + i} * stride, stride);
  }
  // For a leaf the slot stays zero, which is what marks it as a leaf; trailing is ignored then.
  if (!leaf) encode_u32(block.data() + layout_.entry_offset(n), trailing);
}

// Starts at the child the cursor's last level points to. Going right, each level gets index n: in
// an interior node that is the trailing child, in the leaf one past the last entry, the position
// step_back expects.
ResultCode MdxTree::descend_edge(TreeCursor& at, bool leftmost) const {
  uint32_t page = pointer(at.path.back().page, at.path.back().index);
  for (;;) {
    if (at.path.size() >= kMaxTreeDepth || !usable(page)) return ResultCode::kCorruptIndex;
    const uint32_t n = count(page);
    const bool leaf = is_leaf(page);
    at.path.push_back({page, leftmost ? 0 : n});
    if (leaf) return ResultCode::kSuccess;
    page = pointer(page, at.path.back().index);
  }
}

void MdxTree::entry_in(const uint8_t* leaf, std::size_t i, TagEntry& out) const {
  out.key.assign(key_in(leaf, i));
  out.recno = pointer_in(leaf, i);
}

// Finds the deepest ancestor with a child to the right and returns the path length that ends at
// it, or 0 if there is none. If the root stands at child 1 of 4 keys and the leaf's parent at its
// trailing child, the result is 1: cut the path to the root and advance there.
std::size_t MdxTree::level_with_next_child(const TreeCursor& at) const {
  std::size_t level = at.path.size() - 1;
  while (level > 0 && at.path[level - 1].index >= count(at.path[level - 1].page)) --level;
  return level;
}

// Turns a position past the end of a leaf into the first entry of a later leaf. It loops because
// the leaf it comes to may be empty.
ResultCode MdxTree::settle_forward(TreeCursor& at, TagEntry& out) const {
  for (;;) {
    const auto& leaf = at.path.back();
    const uint8_t* bytes = node(leaf.page);
    if (leaf.index < decode_u32(bytes)) {
      entry_in(bytes, leaf.index, out);
      return ResultCode::kSuccess;
    }
    const std::size_t level = level_with_next_child(at);
    if (level == 0) return ResultCode::kEof;  // the cursor stays past the last entry
    at.path.resize(level);
    ++at.path.back().index;
    if (const ResultCode r = descend_edge(at, true); r != ResultCode::kSuccess) return r;
  }
}

ResultCode MdxTree::first(TreeCursor& at, TagEntry& out) const {
  at.path.clear();
  if (const ResultCode r = enter(at, root(), 0); r != ResultCode::kSuccess) return r;
  if (!is_leaf(root())) {
    if (const ResultCode r = descend_edge(at, true); r != ResultCode::kSuccess) return r;
  }
  return settle_forward(at, out);
}

ResultCode MdxTree::last(TreeCursor& at, TagEntry& out) const {
  at.path.clear();
  if (const ResultCode r = enter(at, root(), 0); r != ResultCode::kSuccess) return r;
  // One past the last entry of a leaf root, or the trailing child of an interior one; step_back
  // then makes the single move back onto the last entry.
  at.path.back().index = count(root());
  if (!is_leaf(root())) {
    if (const ResultCode r = descend_edge(at, false); r != ResultCode::kSuccess) return r;
  }
  const ResultCode result = step_back(at, out);
  // Running off the front from the end means the tree has no entries, which is reported as kEof,
  // as first does.
  return result == ResultCode::kBof ? ResultCode::kEof : result;
}

ResultCode MdxTree::step_forward(TreeCursor& at, TagEntry& out) const {
  ++at.path.back().index;
  return settle_forward(at, out);
}

// Mirror of settle_forward: it cuts the path at the nearest ancestor with a child to the left and
// goes down that child's right edge. The next pass steps from one past the end onto the last
// entry. On kBof the cursor does not move.
ResultCode MdxTree::step_back(TreeCursor& at, TagEntry& out) const {
  for (;;) {
    auto& leaf = at.path.back();
    if (leaf.index > 0) {
      --leaf.index;
      entry_in(node(leaf.page), leaf.index, out);
      return ResultCode::kSuccess;
    }
    std::size_t level = at.path.size() - 1;
    while (level > 0 && at.path[level - 1].index == 0) --level;
    if (level == 0) return ResultCode::kBof;
    at.path.resize(level);
    --at.path.back().index;
    if (const ResultCode r = descend_edge(at, false); r != ResultCode::kSuccess) return r;
  }
}

// Peeks at the record number that lies distance entries ahead without moving the cursor. Zero
// means not known, which is unambiguous because no valid entry has record 0. It looks no further
// than the next leaf.
uint32_t MdxTree::recno_ahead(const TreeCursor& at, std::size_t distance) const {
  if (at.path.empty()) return 0;
  const auto& leaf = at.path.back();
  const uint8_t* bytes = node(leaf.page);
  const uint32_t n = decode_u32(bytes);
  if (leaf.index + distance < n) return pointer_in(bytes, leaf.index + distance);
  if (leaf.index > n) return 0;
  // The next leaf: down the left edge of the next subtree, through nodes in memory only.
  const std::size_t level = level_with_next_child(at);
  if (level == 0) return 0;
  uint32_t page = pointer(at.path[level - 1].page, at.path[level - 1].index + 1);
  for (std::size_t depth = level;; ++depth) {
    if (!image_.in_memory(page) || !usable(page)) return 0;
    const bool leaf_level = depth + 1 == at.path.size();
    if (leaf_level != is_leaf(page)) return 0;  // the leaves of a tree lie at one depth
    if (leaf_level) break;
    page = pointer(page, 0);
  }
  // With 10 entries in this leaf, index 8 and distance 5, the result is entry 3 of the next leaf.
  const std::size_t index = leaf.index + distance - n;
  return index < count(page) ? pointer(page, index) : 0;
}

// Finds the first entry whose key is not below the search key, which may be shorter than the tag's
// keys and is cut if longer. A match on its length gives kSuccess, a higher key kAfter, and no
// such entry kEof.
ResultCode MdxTree::seek(std::string_view key, TreeCursor& at, TagEntry& out) const {
  const std::string_view search = key.substr(0, layout_.key_length);
  at.path.clear();
  uint32_t page = root();
  for (;;) {
    if (const ResultCode r = enter(at, page, 0); r != ResultCode::kSuccess) return r;
    const uint8_t* bytes = node(page);
    // Interior keys are the highest of their subtrees, so the first one not below the search key
    // leads to the leftmost child that can hold it. If all are below, the index is n, the trailing
    // child.
    const uint32_t index = first_not_below(bytes, [&](std::string_view entry_key, uint32_t) {
      return compare_prefix(entry_key, search) < 0;
    });
    at.path.back().index = index;
    if (leaf_node(bytes)) break;
    page = pointer_in(bytes, index);
  }
  ResultCode result = settle_forward(at, out);
  // A stale high key above may have led into a subtree whose keys are all lower.
  while (result == ResultCode::kSuccess && compare_prefix(out.key, search) < 0) {
    result = step_forward(at, out);
  }
  if (result != ResultCode::kSuccess) return result;
  return compare_prefix(out.key, search) == 0 ? ResultCode::kSuccess : ResultCode::kAfter;
}

// Binary search that needs below to be true for a run of entries at the front and false for the
// rest. It returns the length of that run, which is n when every entry is below.
template <typename Below>
uint32_t MdxTree::first_not_below(const uint8_t* bytes, Below below) const {
  uint32_t low = 0;
  uint32_t high = decode_u32(bytes);
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (below(key_in(bytes, middle), middle)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

// Follows the trailing pointers down to the last entry. The key returned is a view into that
// leaf's block. An empty leaf gives kEof and leaves key and recno unset.
ResultCode MdxTree::subtree_last(uint32_t page, std::string_view& key, uint32_t& recno) const {
  for (std::size_t depth = 0;; ++depth) {
    if (depth >= kMaxTreeDepth || !usable(page)) return ResultCode::kCorruptIndex;
    if (is_leaf(page)) break;
    page = pointer(page, count(page));
  }
  const uint32_t n = count(page);
  if (n == 0) return ResultCode::kEof;
  key = key_at(page, n - 1);
  recno = pointer(page, n - 1);
  return ResultCode::kSuccess;
}

// Places the cursor on the first entry not before (key, recno). Interior nodes hold no record
// numbers, so among equal keys the last entry of each child has to be looked up. If two children
// end in (A, 5) and (A, 9), a search for (A, 7) passes the first and goes down the second.
ResultCode MdxTree::locate(std::string_view key, uint32_t recno, TreeCursor& at,
                           TagEntry& out) const {
  at.path.clear();
  uint32_t page = root();
  for (;;) {
    if (const ResultCode r = enter(at, page, 0); r != ResultCode::kSuccess) return r;
    const uint8_t* bytes = node(page);
    const uint32_t n = decode_u32(bytes);
    if (leaf_node(bytes)) {
      at.path.back().index = first_not_below(bytes, [&](std::string_view entry_key, uint32_t i) {
        return compare_entry(entry_key, pointer_in(bytes, i), key, recno) < 0;
      });
      break;
    }
    uint32_t index = first_not_below(
        bytes, [&](std::string_view entry_key, uint32_t) { return entry_key.compare(key) < 0; });
    // Among equal keys, skip the children whose entries all come before (key, recno).
    while (index < n && key_in(bytes, index) == key) {
      std::string_view last_key;
      uint32_t last_recno = 0;
      const ResultCode last = subtree_last(pointer_in(bytes, index), last_key, last_recno);
      if (last == ResultCode::kCorruptIndex) return last;
      if (last != ResultCode::kSuccess || compare_entry(last_key, last_recno, key, recno) >= 0) break;
      ++index;
    }
    at.path.back().index = index;
    page = pointer_in(bytes, index);
  }
  ResultCode result = settle_forward(at, out);
  while (result == ResultCode::kSuccess && compare_entry(out.key, out.recno, key, recno) < 0) {
    result = step_forward(at, out);
  }
  return result;
}

// Tries the ordered search first, then steps through every entry with this key, which costs one
// step per duplicate. A missing entry comes back as kEof, even when higher keys follow.
ResultCode MdxTree::find_exact(std::string_view key, uint32_t recno, TreeCursor& at) const {
  TagEntry entry;
  ResultCode result = locate(key, recno, at, entry);
  if (result == ResultCode::kSuccess && entry.key == key && entry.recno == recno) return result;
  if (is_error(result)) return result;
  // Equal keys out of record order (written so by another engine): look through all of them.
  result = seek(key, at, entry);
  while (result == ResultCode::kSuccess && entry.key == key) {
    if (entry.recno == recno) return ResultCode::kSuccess;
    result = step_forward(at, entry);
  }
  return is_error(result) ? result : ResultCode::kEof;
}

// No parent key needs a change when the leaf has room: locate stops in front of a higher or equal
// entry, so the leaf's highest key stays, or at the end of the last leaf, which has no key above
// it. An entry already present is not refused.
ResultCode MdxTree::insert(std::string_view key, uint32_t recno) {
  assert(key.size() == layout_.key_length);
  TreeCursor& at = change_at_;
  // kEof leaves the cursor at the end of the last leaf: the place of a key above all others.
  if (const ResultCode r = locate(key, recno, at, insert_found_); is_error(r)) return r;
  const std::size_t level = at.path.size() - 1;
  const auto [page, index] = at.path[level];
  const uint32_t n = count(page);
  if (n < header_.max_keys) {
    // Room in the leaf: shift the later entries (and the zero trailing pointer) up one group.
    const auto block = image_.mutable_block(page);
    uint8_t* slot = block.data() + layout_.entry_offset(index);
    std::memmove(slot + layout_.group_length, slot,
                 layout_.entry_offset(n) + 4 - layout_.entry_offset(index));
    // The whole group is cleared because pointer and key may not fill it, and bytes of the entry
    // that stood here would remain.
    std::memset(slot, 0, layout_.group_length);
    encode_u32(slot, recno);
    std::memcpy(slot + 4, key.data(), key.size());
    encode_u32(block.data(), n + 1);
    return ResultCode::kSuccess;
  }
  // A full leaf has no place for the extra entry, so all n + 1 are put together in the buffer and
  // divided from there.
  load_entries(page);
  insert_entry(n, index, recno, key);
  split_and_insert(at, level, n + 1, true, 0);
  return ResultCode::kSuccess;
}

void MdxTree::split_and_insert(TreeCursor& at, std::size_t level, uint32_t n, bool leaf,
                               uint32_t trailing) {
  const uint32_t page = at.path[level].page;
  // Leaf: entries [0, half) go to the lower node. Interior (n + 1 children): children [0, half)
  // go to the lower node, whose highest key is that of child half - 1, its trailing pointer.
  const uint32_t half = leaf ? n / 2 : (n + 1) / 2;
  const uint32_t lower_count = leaf ? half : half - 1;
  const uint32_t upper_first = half;
  // Copied out because the parent's entries are loaded into the same buffer next.
  carried_key_.assign(entry_key(half - 1));
  // The old block keeps the upper half, so its parent's pointer and key stay right.
  const uint32_t lower_page = image_.allocate_block();
  write_entries(lower_page, 0, lower_count, leaf, leaf ? 0 : entry_pointer(half - 1));
  write_entries(page, upper_first, n - upper_first, leaf, trailing);
  // The root has no parent to take the new child, so a new root gets one key, with the lower half
  // before it and the old block as trailing child. Both halves are already written, so the buffer
  // is free for reuse.
  if (level == 0) {
    insert_entry(0, 0, lower_page, carried_key_);
    const uint32_t root_page = image_.allocate_block();
    write_entries(root_page, 0, 1, false, page);
    set_root(root_page);
    return;
  }
  insert_child(at, level - 1, lower_page);
}

// The cursor's index is the place of the node that was split. The new lower node goes in there
// with the carried key, and the old pointer moves one place right with its own key, or stays the
// trailing pointer. A full parent splits in turn, up to the root.
void MdxTree::insert_child(TreeCursor& at, std::size_t level, uint32_t child) {
  const uint32_t page = at.path[level].page;
  const uint32_t trailing = pointer(page, count(page));
  const uint32_t n = load_entries(page);
  insert_entry(n, at.path[level].index, child, carried_key_);
  if (n + 1 <= header_.max_keys) {
    write_entries(page, 0, n + 1, false, trailing);
  } else {
    split_and_insert(at, level, n + 1, false, trailing);
  }
}

ResultCode MdxTree::remove(std::string_view key, uint32_t recno) {
  TreeCursor& at = change_at_;
  if (const ResultCode found = find_exact(key, recno, at); found != ResultCode::kSuccess) {
    return found;
  }
  const std::size_t level = at.path.size() - 1;
  const auto [page, index] = at.path[level];
  const uint32_t n = count(page);
  // A leaf below the root is released with its last entry instead of being left empty; only a root
  // leaf may reach a count of zero.
  if (n == 1 && level > 0) {
    image_.release_block(page);
    return remove_child(at, level - 1);
  }
  // Shift the later entries down one group; the freed last group becomes the zero trailing pointer.
  const auto block = image_.mutable_block(page);
  uint8_t* slot = block.data() + layout_.entry_offset(index);
  std::memmove(slot, slot + layout_.group_length,
               layout_.entry_offset(n) - layout_.entry_offset(index + 1));
  std::memset(block.data() + layout_.entry_offset(n - 1), 0, layout_.group_length);
  encode_u32(block.data(), n - 1);
  // Parents record the highest key only, so they change just when the last entry went. An emptied
  // root has no highest key to pass on.
  if (index == n - 1 && n > 1) return last_key_changed(at, level);
  return ResultCode::kSuccess;
}

ResultCode MdxTree::remove_child(TreeCursor& at, std::size_t level) {
  const uint32_t page = at.path[level].page;
  const uint32_t n = load_entries(page);
  uint32_t trailing = pointer(page, n);
  const uint32_t index = at.path[level].index;
  const bool was_last = index == n;
  if (n == 0) {
    // Only a single-child node written by another engine gets here.
    if (level == 0) {
      write_entries(page, 0, 0, true, 0);
      return ResultCode::kSuccess;
    }
    image_.release_block(page);
    return remove_child(at, level - 1);
  }
  // Child index goes, with its key; the last child takes the key before it along.
  const uint32_t gone = was_last ? n - 1 : index;
  if (was_last) trailing = entry_pointer(n - 1);
  const std::size_t stride = entry_stride();
  std::memmove(entries_.data() + std::size_t{gone} * stride,
               entries_.data() + std::size_t{gone + 1} * stride,
               std::size_t{n - 1 - gone} * stride);
  if (n == 1) {
    // One child left: it takes this node's place.
    const uint32_t child = trailing;
    image_.release_block(page);
    if (level == 0) {
      set_root(child);
      return ResultCode::kSuccess;
    }
    const auto& parent = at.path[level - 1];
    encode_u32(image_.mutable_block(parent.page).data() + layout_.entry_offset(parent.index),
               child);
    // The old page is released, so the path must name the child for last_key_changed to read a
    // live node.
    at.path[level].page = child;
  } else {
    write_entries(page, 0, n - 1, false, trailing);
  }
  // Only the loss of the trailing child lowers the highest key of this subtree; in other cases the
  // keys above still hold.
  return was_last ? last_key_changed(at, level) : ResultCode::kSuccess;
}

// Goes up to the first ancestor where the path does not run through the trailing child; that one
// key records the highest key of the subtree. Ancestors further up are unaffected, as their
// highest key lies to the right. If the path is trailing all the way, no key records it.
ResultCode MdxTree::last_key_changed(const TreeCursor& at, std::size_t level) {
  std::string_view last_key;
  uint32_t last_recno = 0;
  const ResultCode last = subtree_last(at.path[level].page, last_key, last_recno);
  if (last != ResultCode::kSuccess) return is_error(last) ? last : ResultCode::kSuccess;
  // Copied because last_key is a view into a leaf's block, and a block is opened for writing
  // before the bytes are used.
  const std::string key(last_key);
  for (std::size_t l = level; l > 0; --l) {
    const auto& parent = at.path[l - 1];
    if (parent.index < count(parent.page)) {
      uint8_t* slot = image_.mutable_block(parent.page).data() +
                      layout_.entry_offset(parent.index) + 4;
      std::memcpy(slot, key.data(), key.size());
      return ResultCode::kSuccess;
    }
  }
  return ResultCode::kSuccess;
}

// Builds the tree bottom up and returns its root page, which the caller has to record. The order
// list holds entry numbers already sorted by key and record; that is not checked here. Entry e has
// its key at e * key_length in keys and its record in recnos[e]. max_keys must not be zero, or the
// leaf loop would not advance.
uint32_t build_tree(MdxImage& image, const TagHeader& header, std::string_view keys,
                    std::span<const uint32_t> recnos, std::span<const uint32_t> order) {
  const NodeLayout layout{image.block_size(), header.key_length, header.group_length};
  const std::size_t key_length = header.key_length;
  const std::size_t max_keys = header.max_keys;
  struct Child {
    std::string_view last_key;
    uint32_t page;
  };
  std::vector<Child> level;
  if (order.empty()) return image.allocate_block();  // an empty leaf root

  // Leaves are packed full: 10 entries with max_keys 4 give 4, 4 and 2. The zero trailing pointer
  // is not written, so this relies on a new block being zeroed.
  for (std::size_t start = 0; start < order.size(); start += max_keys) {
    const std::size_t n = std::min(max_keys, order.size() - start);
    const uint32_t page = image.allocate_block();
    uint8_t* block = image.mutable_block(page).data();
    encode_u32(block, static_cast<uint32_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
      const uint32_t entry = order[start + i];
      uint8_t* slot = block + layout.entry_offset(i);
      encode_u32(slot, recnos[entry]);
      std::memcpy(slot + 4, keys.data() + std::size_t{entry} * key_length, key_length);
    }
    // The view points into keys, not into a block, so it holds through all levels without a copy.
    level.push_back({keys.substr(std::size_t{order[start + n - 1]} * key_length, key_length),
                     page});
  }

  const std::size_t fan_out = max_keys + 1;
  while (level.size() > 1) {
    // Group sizes: full nodes, except that a last node of one child borrows one from before.
    std::vector<std::size_t> sizes(level.size() / fan_out, fan_out);
    if (const std::size_t rest = level.size() % fan_out; rest != 0) sizes.push_back(rest);
    if (sizes.size() > 1 && sizes.back() == 1) {
      // With max_keys 3 a node takes 4 children, so 9 children would be grouped 4, 4, 1; borrowing
      // makes it 4, 3, 2, and no node is left with a single child.
      --sizes[sizes.size() - 2];
      ++sizes.back();
    }
    std::vector<Child> upper;
    std::size_t begin = 0;
    for (const std::size_t size : sizes) {
      const uint32_t page = image.allocate_block();
      uint8_t* block = image.mutable_block(page).data();
      const std::size_t n = size - 1;
      encode_u32(block, static_cast<uint32_t>(n));
      for (std::size_t i = 0; i < n; ++i) {
        uint8_t* slot = block + layout.entry_offset(i);
        encode_u32(slot, level[begin + i].page);
        std::memcpy(slot + 4, level[begin + i].last_key.data(), key_length);
      }
      // The last child has no key in this node; its highest key is also that of the whole node and
      // goes up to the next level.
      encode_u32(block + layout.entry_offset(n), level[begin + n].page);
      upper.push_back({level[begin + n].last_key, page});
      begin += size;
    }
    level = std::move(upper);
  }
  // A single leaf skips the loop above and is itself the root.
  return level.front().page;
}

}  // namespace engine::detail
