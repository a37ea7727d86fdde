#pragma once
// Per-recipient results of the gateways that report one outcome per number.

#include <cstdint>
#include <string>
#include <vector>

// One recipient's send status as Telekom and Orangeportal keep it; -1 while not known.
struct TMsgResult {
  int Status = -1;
};

// A recipient number of an engine's own list with its result record.
struct TRecipient {
  std::string Number;
  TMsgResult Result;
};
using TRecipientList = std::vector<TRecipient>;

// The numbers of a recipient list, in order.
inline std::vector<std::string> RecipientNumbers(const TRecipientList& list) {
  std::vector<std::string> numbers;
  numbers.reserve(list.size());
  for (const TRecipient& r : list) numbers.push_back(r.Number);
  return numbers;
}

// One recipient's result as SMS-Brana.sk and O2 SK hand it to their send handler.
struct TBaseResult {
  std::string Number;
  bool Success = false;  // the request completed
  int ErrorCode = 0;
  std::string ErrorText;
  std::uint8_t Status = 0;
  long double Credit = 0;  // the two figures the gateway reads from the service's reply
  long double Price = 0;
};
using TBaseResultList = std::vector<TBaseResult>;
