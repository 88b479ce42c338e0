#include "platform/mail/curl_library.h"

#include <dlfcn.h>

namespace trinkora::mail {

namespace {

// The library's file by its ABI name, as the build linked it before; found where the system
// keeps libraries.
constexpr char kLibraryFile[] = "libcurl.so.4";

struct Opened {
  CurlCalls calls;
  bool ready = false;
  QString problem;
};

template <typename Function>
bool Take(void* library, const char* name, Function& function, QString& problem) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function == nullptr && problem.isEmpty())
    problem = QStringLiteral("The mail library %1 lacks %2.")
                  .arg(QLatin1String(kLibraryFile), QLatin1String(name));
  return function != nullptr;
}

Opened Open() {
  Opened opened;
  // Kept open for the process: a connection may still be in use at any time until its end.
  void* library = dlopen(kLibraryFile, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    opened.problem = QStringLiteral("The mail library %1 could not be loaded: %2")
                         .arg(QLatin1String(kLibraryFile),
                              QString::fromLocal8Bit(why ? why : "unknown reason"));
    return opened;
  }
  CURLcode (*globalInit)(long) = nullptr;
  CurlCalls& c = opened.calls;
  QString& p = opened.problem;
  const bool all = Take(library, "curl_global_init", globalInit, p) &
                   Take(library, "curl_easy_init", c.easy_init, p) &
                   Take(library, "curl_easy_reset", c.easy_reset, p) &
                   Take(library, "curl_easy_setopt", c.easy_setopt, p) &
                   Take(library, "curl_easy_perform", c.easy_perform, p) &
                   Take(library, "curl_easy_cleanup", c.easy_cleanup, p) &
                   Take(library, "curl_easy_strerror", c.easy_strerror, p) &
                   Take(library, "curl_slist_append", c.slist_append, p) &
                   Take(library, "curl_slist_free_all", c.slist_free_all, p);
  if (!all) return opened;
  // Not safe to run twice at once, nor while another thread uses libcurl: it runs here, once,
  // before any transport can use the calls. It is never undone.
  if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    opened.problem = QStringLiteral("The mail library %1 could not be set up.")
                         .arg(QLatin1String(kLibraryFile));
    return opened;
  }
  opened.ready = true;
  return opened;
}

}  // namespace

const CurlCalls* Curl(QString* problem) {
  static const Opened opened = Open();  // once, whichever thread comes first
  if (!opened.ready && problem != nullptr) *problem = opened.problem;
  return opened.ready ? &opened.calls : nullptr;
}

}  // namespace trinkora::mail
