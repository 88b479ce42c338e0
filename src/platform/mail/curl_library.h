#pragma once
// libcurl, opened on the first send instead of being linked: linked, it brings some twenty
// libraries (TLS, Kerberos, LDAP, SSH and more) whose loading and set-up every start of the
// program would pay for, though few users ever publish.

#include <QString>

#include <curl/curl.h>

namespace trinkora::mail {

// The libcurl calls the transport makes, taken from the library once it is open.
struct CurlCalls {
  CURL* (*easy_init)() = nullptr;
  void (*easy_reset)(CURL*) = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_perform)(CURL*) = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
  void (*slist_free_all)(curl_slist*) = nullptr;
};

// The calls of libcurl, opened and set up (curl_global_init) on the first call from any
// thread and kept for the rest of the process; null when the library cannot be opened or set
// up, with why in problem (when given).
const CurlCalls* Curl(QString* problem = nullptr);

}  // namespace trinkora::mail
