// The rows the printed reports walk: the cure links (SCD) and the information links (IND) that
// belong to a primary identifier, and the identifier pairs of a group (PRDID).
//
// A link belongs to the primary identifier X when its PRODUCT_ID without trailing white space is
// X (exactly, case counting), or when it names a secondary identifier whose first pair in
// S_PRD_ID order (PRDID<bg>, equal keys in record order) has X as its primary; the cursor says
// which (via_secondary). The cure links come in CAT_ID + SYMPTOM_ID order, the information links in
// PRODUCT_ID order, equal keys in record order: the order of a walk of the whole link table on its
// tag SCS (IND: IPN). The links are reached by seeks, so one identifier costs the same whatever the
// size of the table.
//
// Each iterator is called again and again: a call delivers the next row into the cursor and
// returns true, the call after the last row returns false and the next call starts afresh. The
// tables are opened with the object (with their index files and tags; a missing one ends the
// program through the engine's exit check) and stay open until it goes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "browser/detail/open_table.h"
#include "browser/selection.h"
#include "platform/engine/engine.h"

namespace vantor {

// The row an iterator stands on, valid until its next call. The texts are copies as stored
// (blank-padded).
struct PrintCursor {
  std::string link_id;         // PRODUCT_ID of the link
  char category_char = ' ';    // the first character of CAT_ID (cure links)
  std::string symptom;         // SYMPTOM_ID (cure links)
  std::string number;          // CURE_ID or INFO_ID
  bool via_secondary = false;  // the link names a secondary identifier paired with the primary
  std::string pair_primary;    // P_PRD_ID (identifier pairs)
  std::string pair_secondary;  // S_PRD_ID (identifier pairs)
};

// The links of one family that belong to a primary identifier.
class ProductLinks {
 public:
  ProductLinks(engine::EngineContext& ctx, RecordKind kind, std::string_view bg, std::string_view lang);
  ProductLinks(const ProductLinks&) = delete;
  ProductLinks& operator=(const ProductLinks&) = delete;

  // The next link of IDENTIFIER (a primary identifier without trailing blanks): true with the
  // cursor on it, false after the last. The first name reads the cure links of a kCure object,
  // the second the information links of a kInfo object.
  bool next_symptom_of_product(std::string_view identifier) { return next_link(identifier); }
  bool next_info_of_product(std::string_view identifier) { return next_link(identifier); }

  const PrintCursor& cursor() const { return cursor_; }

 private:
  struct Link {
    std::string order_key;  // the key of the walk's order: CAT_ID + SYMPTOM_ID, or PRODUCT_ID
    long record = 0;        // equal keys come in record order
    PrintCursor row;
  };

  bool next_link(std::string_view identifier);
  void gather(std::string_view identifier);
  void add_current_link(bool via_secondary);
  std::vector<std::string> paired_secondaries(std::string_view identifier);

  RecordKind kind_;
  detail::OpenTable links_;
  detail::OpenTable pairs_;  // PRDID<bg> on P_PRD_ID
  engine::Tag& pairs_by_secondary_;
  engine::Tag& pairs_by_primary_;
  engine::Field& link_product_;
  engine::Field& link_number_;
  engine::Field* link_category_ = nullptr;  // cure links only
  engine::Field* link_symptom_ = nullptr;
  engine::Field& pair_primary_;
  engine::Field& pair_secondary_;

  bool scanning_ = false;
  std::vector<Link> gathered_;
  std::size_t next_ = 0;
  PrintCursor cursor_;
};

// Every identifier pair of a group (PRDID<bg>), in S_PRD_ID order, equal keys in record order.
class ProductPairs {
 public:
  ProductPairs(engine::EngineContext& ctx, std::string_view bg);
  ProductPairs(const ProductPairs&) = delete;
  ProductPairs& operator=(const ProductPairs&) = delete;

  // The next pair: true with cursor().pair_primary and pair_secondary set, false after the last.
  bool next_product_pair();
  const PrintCursor& cursor() const { return cursor_; }

 private:
  detail::OpenTable pairs_;
  engine::Field& primary_;
  engine::Field& secondary_;
  bool scanning_ = false;
  PrintCursor cursor_;
};

}  // namespace vantor
