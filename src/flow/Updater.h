#pragma once
// The background check for a newer release. TUpdater fetches the update description through
// the program's HTTP engine on a thread of its own and hands the reply to its creator on the
// creator's thread; ReadUpdateDescription decides whether the reply names a newer release
// that can be offered. Nothing is ever downloaded or installed here.

#include <QThread>
#include <functional>
#include <optional>
#include <string>

class TNetEngine;

// The description's path below UpdateBaseURL.
inline constexpr char kUpdateDescriptionPath[] = "/update/poslik.xml";

// A newer release as its description names it. Texts are Windows-1250.
struct TNewRelease {
  std::string Name;     // the root element's attribute "name"
  std::string Version;  // the text of the element "version"
  std::string URL;      // the text of the element "url": an http or https address

  bool operator==(const TNewRelease&) const = default;
};

// Reads an update description (the reply text, Windows-1250). The release it names is
// returned only when the document is well-formed XML whose root has exactly three child
// nodes (comments, processing instructions and text count; white space between elements
// does not), among them the elements "id", "version" and "url"; the id is a decimal integer
// greater than this release's; the root's "name", the version and the address are not
// empty; and the address is an http or https address. Anything else names nothing.
// Surrounding white space of the three elements' texts is dropped.
std::optional<TNewRelease> ReadUpdateDescription(const std::string& reply);

// One check. Made with new on the thread that is to receive the completion (which runs an
// event loop), started with Start, it frees itself when its work ends. The HTTP engine must
// outlive it: a creator that goes away first clears OnDone and waits (WaitForUpdaters).
class TUpdater : public QThread {
  Q_OBJECT
 public:
  // Sender, the request's success flag, the reply text.
  using TDoneEvent = std::function<void(TUpdater* sender, bool success, const std::string& reply)>;

  explicit TUpdater(TNetEngine& net);
  ~TUpdater() override;

  // Set before Start; read on the creator's thread only, so the creator may clear it at any
  // time. Called on that thread while the updater's thread waits for it to return.
  TDoneEvent OnDone;

  void Start();

  // The request's outcome: valid once the request has ended, so inside OnDone.
  bool Success() const { return success_; }
  const std::string& Reply() const { return reply_; }
  // Why the request failed (the HTTP engine's text), else empty.
  const std::string& ErrorText() const { return errorText_; }

 protected:
  void run() override;

 private:
  void Done();

  TNetEngine& net_;
  const std::string url_;  // taken from the configuration on the creator's thread
  bool success_ = false;
  std::string reply_;
  std::string errorText_;
};

// Updaters made and not yet freed, in the whole program.
int LiveUpdaterCount();
// Runs the event loop until every updater has ended and been freed, or timeoutMs has passed;
// returns whether none is left.
bool WaitForUpdaters(int timeoutMs);
