// The user-interface library's list: entries with a mark flag, a copied text and data owned by the
// list. There is one current list; ui_list_push saves it (at most kMaxSavedLists at a time) and
// ui_list_pop brings it back. The pick lists show the current list; the command-line programs use
// it as a plain container. No terminal code here.
#pragma once

#include <any>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace ui {

struct ListEntry {
  ListEntry* next = nullptr;  // the following entry in list order; null after the last
  unsigned char flags = 0;    // bit 0: the entry is marked
  std::string text;           // a copy of the text given on append
  std::any data;              // owned by the list; freed with it unless reset first

  bool marked() const { return (flags & kMarkFlag) != 0; }
  void set_marked(bool on) { flags = on ? (flags | kMarkFlag) : (flags & ~kMarkFlag); }
  // The data when it holds a text, else null.
  const std::string* data_text() const { return std::any_cast<std::string>(&data); }

  static constexpr unsigned char kMarkFlag = 0x01;
};

// Orders two entries: negative, zero or positive.
using CompareProc = int (*)(const ListEntry& a, const ListEntry& b);

// Keeps the order of insertion (sorting with it changes nothing).
int compare_null(const ListEntry& a, const ListEntry& b);
// Orders by text, letters without regard to case.
int compare_text(const ListEntry& a, const ListEntry& b);

inline constexpr std::size_t kMaxSavedLists = 11;

// Frees the entries of the current list and starts it empty, with the default compare procedure.
void ui_list_new();
// Saves the current list and starts an empty one. Returns 0, or -1 when kMaxSavedLists lists are
// saved already: the current list is then left as it is, and the caller tells the user.
[[nodiscard]] int ui_list_push();
// Frees the current list and brings back the last saved one; -1 when none is saved.
int ui_list_pop();
// Frees every entry of the current list, with its text and data.
void ui_list_free();

// Appends an entry at the end of the current list; returns it.
ListEntry& ui_list_append(std::string_view text, std::any data = {});
// Puts an entry in front of the first one; returns it.
ListEntry& ui_list_insert_first(std::string_view text, std::any data = {});

// The first entry of the current list, or null when it is empty.
ListEntry* ui_list_first();
std::size_t ui_list_count();
// The entries of the current list in order (valid until the list changes).
std::span<ListEntry* const> ui_list_entries();

// Sorts the current list with the procedure; entries that compare equal keep their order.
void ui_list_sort(CompareProc compare);
// Sets the compare procedure of the current list and of the lists started after it
// (compare_text until first set).
void ui_list_set_default_compare(CompareProc compare);
// The current list's compare procedure (the pick lists sort by it before they show the list).
CompareProc ui_list_compare();

}  // namespace ui
