#pragma once
// Merging what one process changed in an ordered list (the history, the address book, the
// templates, the accounts) into what the profile holds now, which another process may have
// changed since this one read it.
//
// Each item is known by a key (a list's entry by its whole content, an account by its name)
// and a print of its whole content; equal keys are told apart by their order. Given the list
// as this process read it (base), as it has it now (mine) and as the file holds it now
// (theirs): an item the other process added or removed is added or removed; an item this
// process added, removed, changed or moved stays as this process has it; where both changed
// one item, this process's change wins, being the later save. New items of the other
// process stand after the item they follow in theirs (at the start when none).

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct TMergeMark {
  uint64_t Key = 0;
  uint64_t Print = 0;
  bool operator==(const TMergeMark&) const = default;
};

// One item of the merged list: mine[Index], or theirs[Index].
struct TMergeStep {
  bool Theirs = false;
  size_t Index = 0;
};

std::vector<TMergeStep> PlanMerge(const std::vector<TMergeMark>& base,
                                  const std::vector<TMergeMark>& mine,
                                  const std::vector<TMergeMark>& theirs);

// The merged list of items after such a plan.
template <class Item>
std::vector<Item> MergeItems(const std::vector<TMergeMark>& base, const std::vector<Item>& mine,
                             const std::vector<Item>& theirs, TMergeMark (*markOf)(const Item&)) {
  std::vector<TMergeMark> mineMarks, theirMarks;
  mineMarks.reserve(mine.size());
  theirMarks.reserve(theirs.size());
  for (const Item& item : mine) mineMarks.push_back(markOf(item));
  for (const Item& item : theirs) theirMarks.push_back(markOf(item));
  std::vector<Item> merged;
  for (const TMergeStep& step : PlanMerge(base, mineMarks, theirMarks))
    merged.push_back(step.Theirs ? theirs[step.Index] : mine[step.Index]);
  return merged;
}

template <class Item>
std::vector<TMergeMark> MergeMarks(const std::vector<Item>& items,
                                   TMergeMark (*markOf)(const Item&)) {
  std::vector<TMergeMark> marks;
  marks.reserve(items.size());
  for (const Item& item : items) marks.push_back(markOf(item));
  return marks;
}

// A 64-bit hash of texts, each counted with its length so that ("ab", "c") and ("a", "bc")
// differ.
class TMergeHash {
 public:
  TMergeHash& Add(std::string_view text);
  TMergeHash& Add(int64_t value);
  uint64_t Value() const { return h_; }

 private:
  uint64_t h_ = 1469598103934665603ull;
};
