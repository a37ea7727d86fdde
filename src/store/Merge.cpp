#include "store/Merge.h"

#include <unordered_map>

namespace {

// An item's identity: its key and which item of that key it is, counted from the start.
struct TIdentity {
  uint64_t Key;
  size_t Nth;
  bool operator==(const TIdentity&) const = default;
};

struct TIdentityHash {
  size_t operator()(const TIdentity& id) const {
    return size_t(id.Key ^ (uint64_t(id.Nth) * 0x9E3779B97F4A7C15ull));
  }
};

using TIndexOf = std::unordered_map<TIdentity, size_t, TIdentityHash>;

// Each item's identity, and the position of each identity.
TIndexOf Identities(const std::vector<TMergeMark>& marks, std::vector<TIdentity>& ids) {
  std::unordered_map<uint64_t, size_t> seen;
  TIndexOf at;
  ids.clear();
  ids.reserve(marks.size());
  at.reserve(marks.size());
  for (size_t i = 0; i < marks.size(); ++i) {
    const TIdentity id{marks[i].Key, seen[marks[i].Key]++};
    ids.push_back(id);
    at.emplace(id, i);
  }
  return at;
}

}  // namespace

std::vector<TMergeStep> PlanMerge(const std::vector<TMergeMark>& base,
                                  const std::vector<TMergeMark>& mine,
                                  const std::vector<TMergeMark>& theirs) {
  std::vector<TIdentity> baseIds, mineIds, theirIds;
  const TIndexOf inBase = Identities(base, baseIds);
  const TIndexOf inMine = Identities(mine, mineIds);
  const TIndexOf inTheirs = Identities(theirs, theirIds);

  // This process's items, in its order.
  std::vector<TMergeStep> kept;
  kept.reserve(mine.size() + theirs.size());
  TIndexOf keptAt;
  for (size_t i = 0; i < mine.size(); ++i) {
    const auto b = inBase.find(mineIds[i]);
    const auto t = inTheirs.find(mineIds[i]);
    const bool untouched = b != inBase.end() && base[b->second].Print == mine[i].Print;
    TMergeStep step{false, i};
    if (untouched && t == inTheirs.end()) continue;  // they removed it
    if (untouched) step = {true, t->second};         // theirs, changed or not
    keptAt.emplace(mineIds[i], kept.size());
    kept.push_back(step);
  }

  // The other process's new items, each after the item it follows in theirs.
  std::vector<std::vector<size_t>> after(kept.size() + 1);  // [0]: at the start
  size_t anchor = 0;
  for (size_t j = 0; j < theirs.size(); ++j) {
    const TIdentity& id = theirIds[j];
    if (inBase.count(id) == 0 && inMine.count(id) == 0) {
      after[anchor].push_back(j);
    } else if (const auto k = keptAt.find(id); k != keptAt.end()) {
      anchor = k->second + 1;
    }
  }
  std::vector<TMergeStep> merged;
  merged.reserve(kept.size() + theirs.size());
  for (size_t j : after[0]) merged.push_back({true, j});
  for (size_t k = 0; k < kept.size(); ++k) {
    merged.push_back(kept[k]);
    for (size_t j : after[k + 1]) merged.push_back({true, j});
  }
  return merged;
}

TMergeHash& TMergeHash::Add(std::string_view text) {
  Add(int64_t(text.size()));
  for (char c : text) h_ = (h_ ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return *this;
}

TMergeHash& TMergeHash::Add(int64_t value) {
  for (int i = 0; i < 8; ++i) h_ = (h_ ^ ((uint64_t(value) >> (8 * i)) & 0xFF)) * 1099511628211ull;
  return *this;
}
