/*
 * Keeps one current list and a stack of saved ones in a single static object that all the
 * functions share. An entry is owned in one vector and ordered by pointers in another, and its
 * next link repeats that order for callers who follow the chain. Adding an entry patches the one
 * link concerned, while sorting reorders the pointers and rebuilds every link. Push and pop move
 * whole lists, so entries keep their addresses while saved.
 */
#include "platform/ui/list/ui_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <vector>

namespace ui {
namespace {

// Both vectors must hold the same entries; sorting touches `order` alone, so `owned` stays in
// order of creation.
struct List {
  std::vector<std::unique_ptr<ListEntry>> owned;  // storage; addresses stay put
  std::vector<ListEntry*> order;                  // list order, mirrored by the next links
  CompareProc compare = compare_text;

  void relink() {
    for (std::size_t i = 0; i < order.size(); ++i) {
      order[i]->next = i + 1 < order.size() ? order[i + 1] : nullptr;
    }
  }
};

struct ListStack {
  CompareProc default_compare = compare_text;
  List current;
  std::vector<List> saved;
};

ListStack& lists() {
  static ListStack stack;
  return stack;
}

List empty_list() {
  List list;
  // Overrides the member's initial compare_text with the default set last.
  list.compare = lists().default_compare;
  return list;
}

ListEntry& add_entry(std::string_view text, std::any data, bool in_front) {
  List& list = lists().current;
  auto entry = std::make_unique<ListEntry>();
  entry->text.assign(text);
  entry->data = std::move(data);
  // Taken before the move below, which leaves `entry` null.
  ListEntry* raw = entry.get();
  list.owned.push_back(std::move(entry));
  // Only the neighbour of the new entry changes its link, so that filling a list stays linear.
  if (in_front) {
    raw->next = list.order.empty() ? nullptr : list.order.front();
    list.order.insert(list.order.begin(), raw);
  } else {
    if (!list.order.empty()) list.order.back()->next = raw;
    list.order.push_back(raw);
  }
  return *raw;
}

}  // namespace

int compare_null(const ListEntry&, const ListEntry&) { return 0; }

// The first differing letter decides; if there is none, the shorter text comes first, so "ab"
// precedes "ABC".
int compare_text(const ListEntry& a, const ListEntry& b) {
  const std::size_t n = std::min(a.text.size(), b.text.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = std::tolower(static_cast<unsigned char>(a.text[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b.text[i]));
    if (ca != cb) return ca - cb;
  }
  return a.text.size() < b.text.size() ? -1 : (a.text.size() > b.text.size() ? 1 : 0);
}

// The assignment destroys the old entries, so pointers to them end here; saved lists are
// untouched.
void ui_list_new() { lists().current = empty_list(); }

int ui_list_push() {
  ListStack& stack = lists();
  if (stack.saved.size() >= kMaxSavedLists) return -1;
  stack.saved.push_back(std::move(stack.current));
  stack.current = empty_list();
  return 0;
}

int ui_list_pop() {
  ListStack& stack = lists();
  if (stack.saved.empty()) return -1;
  // The current list's entries are destroyed here, and the saved list returns with its own compare
  // procedure.
  stack.current = std::move(stack.saved.back());
  stack.saved.pop_back();
  return 0;
}

// Unlike ui_list_new, this keeps the list's compare procedure.
void ui_list_free() {
  List& list = lists().current;
  list.order.clear();
  list.owned.clear();
}

ListEntry& ui_list_append(std::string_view text, std::any data) {
  return add_entry(text, std::move(data), false);
}

ListEntry& ui_list_insert_first(std::string_view text, std::any data) {
  return add_entry(text, std::move(data), true);
}

ListEntry* ui_list_first() {
  const List& list = lists().current;
  return list.order.empty() ? nullptr : list.order.front();
}

std::size_t ui_list_count() { return lists().current.order.size(); }

std::span<ListEntry* const> ui_list_entries() { return lists().current.order; }

void ui_list_sort(CompareProc compare) {
  if (compare == compare_null) return;
  List& list = lists().current;
  // Testing for a negative result makes equal entries compare false both ways, as the sort
  // requires.
  std::stable_sort(list.order.begin(), list.order.end(),
                   [compare](const ListEntry* a, const ListEntry* b) { return compare(*a, *b) < 0; });
  list.relink();
}

// Lists already saved keep the procedure they had.
void ui_list_set_default_compare(CompareProc compare) {
  lists().default_compare = compare;
  lists().current.compare = compare;
}

CompareProc ui_list_compare() { return lists().current.compare; }

}  // namespace ui
