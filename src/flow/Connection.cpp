#include "flow/Connection.h"

#include "core/NetEngine.h"

void ApplyConnection(TNetEngine& net, const TSetupValues& v) {
  net.SetUserAgent(UserAgentText(v.UserAgentIndex));
  if (v.Proxy)
    net.SetProxy(v.ProxyServer, v.ProxyPort, v.ProxyUser, v.ProxyPass);
  else
    net.ClearProxy();
}
