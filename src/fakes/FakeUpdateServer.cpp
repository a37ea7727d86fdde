#include "fakes/FakeUpdateServer.h"

#include "fakes/RawSocketServer.h"

namespace fakes {

std::string FakeUpdateServer::Description::text() const {
  std::string xml = "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<poslik";
  if (name) xml += " name=\"" + *name + "\"";
  xml += ">\n  <id>" + id + "</id>\n  <version>" + version + "</version>\n  <url>" + url +
         "</url>\n" + more + "</poslik>\n";
  return xml;
}

FakeUpdateServer::FakeUpdateServer() {
  setDescription(Description{}.text());
  server_.onGet(kPath, [this](const RecordedRequest&) {
    std::lock_guard lock(mutex_);
    return reply_;
  });
  config_.set("UpdateBaseURL", server_.baseUrl());
}

// The servers stop before the script they answer from goes.
FakeUpdateServer::~FakeUpdateServer() { server_.Stop(); }

std::string FakeUpdateServer::ClosedBaseUrl() {
  return "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort());
}

void FakeUpdateServer::setDescription(std::string body, std::string contentType) {
  setReply(Reply::Text(std::move(body), std::move(contentType)));
}

void FakeUpdateServer::setReply(Reply reply) {
  std::lock_guard lock(mutex_);
  reply_ = std::move(reply);
}

}  // namespace fakes
