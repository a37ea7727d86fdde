#pragma once
// Perl-compatible regular expressions over Windows-1250 bytes (PCRE2, 8-bit, no UTF mode).
// The gateways pull hidden form fields and counters out of portal pages with them.

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct RegexFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
// An owning handle to a compiled expression; empty when the pattern did not compile.
using RegexHandle = std::unique_ptr<pcre2_code, RegexFree>;

// Compiles pattern, caseless when ignoreCase is set. A pattern that does not compile gives
// an empty handle.
RegexHandle CompileRegex(std::string_view pattern, bool ignoreCase);

// The first match in subject, searched from its start: element 0 is the whole match,
// element i capture group i ("" for a group that took no part). Empty when nothing matches,
// the handle is empty or the match fails.
std::vector<std::string> MatchRegex(const RegexHandle& regex, std::string_view subject);
// Capture group 1 of that match; "" when nothing matches or the group took no part.
std::string MatchGroup1(const RegexHandle& regex, std::string_view subject);
