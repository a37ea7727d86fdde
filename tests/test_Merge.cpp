// Merging a list this process changed into the list as another process left it in the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/Accounts.h"
#include "store/ListStore.h"
#include "store/Merge.h"

namespace {

ListEntry E(const char* caption) { return {caption, {"0901 111 111", "Go", "text"}, false}; }

std::vector<ListEntry> L(std::initializer_list<const char*> captions) {
  std::vector<ListEntry> out;
  for (const char* c : captions) out.push_back(E(c));
  return out;
}

std::vector<std::string> Captions(const std::vector<ListEntry>& entries) {
  std::vector<std::string> out;
  for (const ListEntry& e : entries) out.push_back(e.Caption);
  return out;
}

}  // namespace

TEST(Merge, ListsKeepWhatEitherSideAddedOrRemoved) {
  const struct {
    const char* what;
    std::vector<ListEntry> base, mine, theirs;
    std::vector<std::string> merged;
  } cases[] = {
      {"nothing changed", L({"a", "b"}), L({"a", "b"}), L({"a", "b"}), {"a", "b"}},
      {"they added at the top", L({"a", "b"}), L({"a", "b"}), L({"n", "a", "b"}), {"n", "a", "b"}},
      {"both added at the top",
       L({"a", "b"}),
       L({"m", "a", "b"}),
       L({"n", "a", "b"}),
       {"n", "m", "a", "b"}},
      {"they added after an entry",
       L({"a", "b"}),
       L({"a", "b"}),
       L({"a", "n", "b"}),
       {"a", "n", "b"}},
      {"they removed, I added", L({"a", "b"}), L({"a", "b", "m"}), L({"b"}), {"b", "m"}},
      {"I removed, they added", L({"a", "b"}), L({"b"}), L({"a", "b", "n"}), {"b", "n"}},
      {"both removed the same", L({"a", "b"}), L({"b"}), L({"b"}), {"b"}},
      {"I sorted, they added",
       L({"a", "b", "c"}),
       L({"c", "b", "a"}),
       L({"n", "a", "b", "c"}),
       {"n", "c", "b", "a"}},
      {"their anchor is gone from mine", L({"a", "b"}), L({"b"}), L({"a", "n", "b"}), {"n", "b"}},
      {"twins: I added a second, they removed the first",
       L({"a", "x"}),
       L({"a", "x", "a"}),
       L({"x"}),
       {"x", "a"}},
      {"twins: they added a second", L({"a"}), L({"a"}), L({"a", "a"}), {"a", "a"}},
      {"from an empty file", {}, L({"m"}), {}, {"m"}},
      {"into an emptied file", L({"a", "b"}), L({"a", "b", "m"}), {}, {"m"}},
  };
  for (const auto& c : cases) {
    const std::vector<TMergeMark> base = MergeMarks(c.base, ListEntryMark);
    EXPECT_EQ(Captions(MergeListEntries(base, c.mine, c.theirs)), c.merged) << c.what;
  }
}

TEST(Merge, AnEntryIsKnownByItsWholeContent) {
  ListEntry edited = E("a");
  edited.SubItems[2] = "edited";
  ListEntry longer = E("a");
  longer.Long = true;
  const std::vector<ListEntry> base = {E("a")};
  const std::vector<TMergeMark> marks = MergeMarks(base, ListEntryMark);
  // An entry edited here is the old one removed and a new one added: both edits stay.
  EXPECT_EQ(MergeListEntries(marks, {edited}, {longer}), (std::vector<ListEntry>{longer, edited}));
  EXPECT_NE(ListEntryMark(E("ab")), ListEntryMark(ListEntry{"a", {"b"}, false}));
}

TEST(Merge, AccountsAreKnownByTheirNamesAndTheLaterSaveWinsOneAccount) {
  const TPKonto go{"Go", "jano", "h", 5}, tel{"Tel", "0905", "h", 2}, brana{"Brana", "b", "h", 6};
  auto changed = [](TPKonto k, const char* password) {
    k.Password = password;
    return k;
  };
  const struct {
    const char* what;
    std::vector<TPKonto> base, mine, theirs, merged;
  } cases[] = {
      {"they added one", {go}, {go}, {go, brana}, {go, brana}},
      {"they changed one I left alone",
       {go, tel},
       {go, tel},
       {go, changed(tel, "n")},
       {go, changed(tel, "n")}},
      {"both changed one: mine",
       {go},
       {changed(go, "mine")},
       {changed(go, "theirs")},
       {changed(go, "mine")}},
      {"they removed one I left alone", {go, tel}, {go, tel}, {go}, {go}},
      {"they removed one I changed: mine",
       {go, tel},
       {go, changed(tel, "m")},
       {go},
       {go, changed(tel, "m")}},
      {"I removed one they changed", {go, tel}, {go}, {go, changed(tel, "n")}, {go}},
      {"both added the same name: mine",
       {go},
       {go, changed(brana, "m")},
       {go, changed(brana, "t")},
       {go, changed(brana, "m")}},
      {"my order, their new one after its neighbour",
       {go, tel},
       {tel, go},
       {go, brana, tel},
       {tel, go, brana}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MergeAccounts(MergeMarks(c.base, AccountMark), c.mine, c.theirs), c.merged) << c.what;
}
