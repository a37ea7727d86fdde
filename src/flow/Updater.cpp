#include "flow/Updater.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <atomic>
#include <map>

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/EngineThread.h"
#include "core/NetEngine.h"
#include "core/Platform.h"
#include "core/Version.h"

namespace {

std::atomic<int> liveUpdaters{0};

// Whether text is a decimal integer (an optional sign, then digits) greater than kReleaseId.
bool IsNewerId(const QString& text) {
  qsizetype at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  if (at == text.size()) return false;
  for (qsizetype i = at; i < text.size(); ++i)
    if (text[i] < u'0' || text[i] > u'9') return false;
  if (negative) return false;
  while (at + 1 < text.size() && text[at] == u'0') ++at;
  const QStringView digits = QStringView(text).mid(at);
  // More digits than any id of ours has is a greater number still.
  return digits.size() > 9 || digits.toInt() > kReleaseId;
}

// The root element's name attribute, its child nodes and the texts of its child elements.
struct TDescription {
  QString Name;
  int ChildNodes = 0;
  std::map<QString, QString> Texts;  // the first child element of each name
};

// Reads the root element after its start tag, up to and including its end tag.
void ReadRootChildren(QXmlStreamReader& xml, TDescription& out) {
  bool inText = false;      // inside a run of character data (one text node)
  bool textCounts = false;  // that run holds more than white space
  auto endText = [&] {
    if (inText && textCounts) ++out.ChildNodes;
    inText = textCounts = false;
  };
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::Characters:
        if (xml.isCDATA()) {
          endText();
          ++out.ChildNodes;
        } else {
          inText = true;
          textCounts = textCounts || !xml.isWhitespace();
        }
        break;
      case QXmlStreamReader::StartElement: {
        endText();
        ++out.ChildNodes;
        const QString name = xml.qualifiedName().toString();
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        out.Texts.try_emplace(name, text.trimmed());
        break;
      }
      case QXmlStreamReader::Comment:
      case QXmlStreamReader::ProcessingInstruction:
      case QXmlStreamReader::EntityReference:
        endText();
        ++out.ChildNodes;
        break;
      case QXmlStreamReader::EndElement:
        endText();
        return;
      default:
        break;
    }
  }
}

// The whole document; nullopt when it is not well-formed.
std::optional<TDescription> ParseDescription(const QString& text) {
  // The HTTP engine has already turned the reply into text by its declared character set
  // (the Content-Type's, else the XML declaration's), so the reader takes characters, for
  // which it accepts the declaration without decoding the text again.
  QXmlStreamReader xml(text);
  TDescription out;
  bool rootSeen = false;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    // A second root element is an error of the reader itself.
    rootSeen = true;
    out.Name = xml.attributes().value(QStringLiteral("name")).toString();
    ReadRootChildren(xml, out);
  }
  if (xml.hasError() || !rootSeen) return std::nullopt;
  return out;
}

}  // namespace

std::optional<TNewRelease> ReadUpdateDescription(const std::string& reply) {
  const std::optional<TDescription> d = ParseDescription(FromCp1250(reply));
  if (!d || d->ChildNodes != 3) return std::nullopt;
  const auto id = d->Texts.find(QStringLiteral("id"));
  const auto version = d->Texts.find(QStringLiteral("version"));
  const auto url = d->Texts.find(QStringLiteral("url"));
  if (id == d->Texts.end() || version == d->Texts.end() || url == d->Texts.end())
    return std::nullopt;
  if (!IsNewerId(id->second) || d->Name.isEmpty() || version->second.isEmpty()) return std::nullopt;
  TNewRelease release{ToCp1250(d->Name), ToCp1250(version->second), ToCp1250(url->second)};
  // Only a web address is offered; anything else could run something on the user's click.
  if (!platform::IsWebAddress(release.URL)) return std::nullopt;
  return release;
}

// ---- the check ----------------------------------------------------------------------------

TUpdater::TUpdater(TNetEngine& net)
    : net_(net), url_(Cfg("UpdateBaseURL") + kUpdateDescriptionPath) {
  ++liveUpdaters;
}

TUpdater::~TUpdater() { --liveUpdaters; }

void TUpdater::Start() {
  connect(this, &QThread::finished, this, &QObject::deleteLater);
  start();
}

void TUpdater::run() {
  try {
    // Named after the class: the name chooses the cookie jar and the request log's file.
    TNetAction* action = net_.NewGet("TUpdater", url_);
    success_ = net_.Perform(action, reply_);
    if (!success_) errorText_ = action->ErrorText;
    net_.ReleaseRequest(action);
  } catch (...) {
    success_ = false;
    errorText_ = Utf8ToCp1250("Neznáma chyba.");
  }
  // This object lives on its creator's thread and is freed only after this thread has
  // ended, so the call cannot reach a freed receiver.
  QMetaObject::invokeMethod(
      this, [this] { Done(); }, Qt::BlockingQueuedConnection);
}

void TUpdater::Done() {
  if (!OnDone) return;
  const TDoneEvent done = OnDone;  // the handler may clear OnDone
  try {
    done(this, success_, reply_);
  } catch (...) {
    // A failing completion ends the check like an unusable reply: silently.
  }
}

int LiveUpdaterCount() { return liveUpdaters.load(); }

bool WaitForUpdaters(int timeoutMs) {
  // An updater frees itself through a deferred delete.
  return RunEventsUntil([] { return liveUpdaters.load() == 0; }, timeoutMs);
}
