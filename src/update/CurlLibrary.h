#pragma once

// The transfer library is loaded when the first transfer starts, not when the program starts: it
// and the many libraries it needs would cost every command of the command-line program more time
// than a small project's whole calculation, and most commands transfer nothing.

#include <curl/curl.h>

namespace quillon {

// The functions of the transfer library the downloads and the publishing use.
struct CurlLibrary {
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL*);
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_perform)(CURL*);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    const char* (*easy_strerror)(CURLcode);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
};

// The library, loaded from the system's libraries and initialised on the first call (from any
// thread, once); throws Error naming the reason when it cannot be loaded.
const CurlLibrary& Curl();

} // namespace quillon
