#include "flow/Connection.h"

#include <atomic>

#include "core/NetEngine.h"

namespace {

std::atomic<bool> proxyForbidden{false};

}  // namespace

void ApplyConnection(TNetEngine& net, const TSetupValues& v) {
  net.SetUserAgent(UserAgentText(v.UserAgentIndex));
  if (v.Proxy && !proxyForbidden)
    net.SetProxy(v.ProxyServer, v.ProxyPort, v.ProxyUser, v.ProxyPass);
  else
    net.ClearProxy();
}

void SetProxyForbidden(bool forbidden) { proxyForbidden = forbidden; }
