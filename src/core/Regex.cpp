#include "core/Regex.h"

namespace {

struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

PCRE2_SPTR bytes(std::string_view text) { return reinterpret_cast<PCRE2_SPTR>(text.data()); }

}  // namespace

RegexHandle CompileRegex(std::string_view pattern, bool ignoreCase) {
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  // PCRE2_NEVER_UTF keeps a "(*UTF)" in a pattern from turning UTF mode on.
  const uint32_t options = PCRE2_NEVER_UTF | (ignoreCase ? PCRE2_CASELESS : 0u);
  return RegexHandle(
      pcre2_compile(bytes(pattern), pattern.size(), options, &error, &errorOffset, nullptr));
}

std::vector<std::string> MatchRegex(const RegexHandle& regex, std::string_view subject) {
  if (!regex) return {};
  const std::unique_ptr<pcre2_match_data, MatchDataFree> data(
      pcre2_match_data_create_from_pattern(regex.get(), nullptr));
  if (!data) return {};
  const int rc =
      pcre2_match(regex.get(), bytes(subject), subject.size(), 0, 0, data.get(), nullptr);
  if (rc < 0) return {};  // no match, or the match gave up (limits)
  uint32_t groupCount = 0;
  pcre2_pattern_info(regex.get(), PCRE2_INFO_CAPTURECOUNT, &groupCount);
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  std::vector<std::string> groups;
  groups.reserve(groupCount + 1);
  for (uint32_t i = 0; i <= groupCount; ++i) {
    const PCRE2_SIZE start = ovector[2 * i];
    const PCRE2_SIZE end = ovector[2 * i + 1];
    if (start == PCRE2_UNSET || end < start)
      groups.emplace_back();
    else
      groups.emplace_back(subject.substr(start, end - start));
  }
  return groups;
}

std::string MatchGroup1(const RegexHandle& regex, std::string_view subject) {
  const std::vector<std::string> groups = MatchRegex(regex, subject);
  return groups.size() > 1 ? groups[1] : std::string();
}
