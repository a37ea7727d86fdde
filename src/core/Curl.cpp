#include "core/Curl.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

template <class F>
void Resolve(void* library, F& function, const char* name) {
  function = reinterpret_cast<F>(dlsym(library, name));
  if (function) return;
  std::fprintf(stderr, "poslik: libcurl lacks %s\n", name);
  std::abort();
}

TCurl Load() {
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "poslik: libcurl cannot be loaded: %s\n", dlerror());
    std::abort();
  }
  TCurl c{};
  Resolve(library, c.global_init, "curl_global_init");
  Resolve(library, c.easy_init, "curl_easy_init");
  Resolve(library, c.easy_setopt, "curl_easy_setopt");
  Resolve(library, c.easy_getinfo, "curl_easy_getinfo");
  Resolve(library, c.easy_cleanup, "curl_easy_cleanup");
  Resolve(library, c.easy_strerror, "curl_easy_strerror");
  Resolve(library, c.easy_escape, "curl_easy_escape");
  Resolve(library, c.free, "curl_free");
  Resolve(library, c.multi_init, "curl_multi_init");
  Resolve(library, c.multi_add_handle, "curl_multi_add_handle");
  Resolve(library, c.multi_remove_handle, "curl_multi_remove_handle");
  Resolve(library, c.multi_perform, "curl_multi_perform");
  Resolve(library, c.multi_poll, "curl_multi_poll");
  Resolve(library, c.multi_info_read, "curl_multi_info_read");
  Resolve(library, c.multi_cleanup, "curl_multi_cleanup");
  Resolve(library, c.share_init, "curl_share_init");
  Resolve(library, c.share_setopt, "curl_share_setopt");
  Resolve(library, c.share_cleanup, "curl_share_cleanup");
  Resolve(library, c.slist_append, "curl_slist_append");
  Resolve(library, c.slist_free_all, "curl_slist_free_all");
  Resolve(library, c.url, "curl_url");
  Resolve(library, c.url_set, "curl_url_set");
  Resolve(library, c.url_get, "curl_url_get");
  Resolve(library, c.url_cleanup, "curl_url_cleanup");
  // curl_global_init is not thread-safe itself: it runs here, once, under the static's guard.
  c.global_init(CURL_GLOBAL_DEFAULT);
  return c;
}

}  // namespace

const TCurl& Curl() {
  static const TCurl curl = Load();
  return curl;
}
