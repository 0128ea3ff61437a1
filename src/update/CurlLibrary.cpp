#include "update/CurlLibrary.h"

#include "util/Error.h"

#include <dlfcn.h>
#include <string>

namespace quillon {
namespace {

// The library by the name of its binary interface, found where the system keeps its libraries
// (never in the program's or the user's folders).
constexpr const char* kLibraryName = "libcurl.so.4";

template <typename F>
void Bind(void* library, const char* name, F& function, std::string& missing) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    if (!function)
        missing += std::string(missing.empty() ? "" : ", ") + name;
}

struct LoadedCurl {
    CurlLibrary functions{};
    std::string failure; // why the library cannot be used; empty when it can

    LoadedCurl() {
        void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* reason = ::dlerror();
            failure = std::string("the transfer library ") + kLibraryName +
                      " cannot be loaded: " + (reason ? reason : "not found");
            return;
        }
        // The library stays loaded until the process ends.
        CURLcode (*globalInit)(long) = nullptr;
        std::string missing;
        Bind(library, "curl_global_init", globalInit, missing);
        Bind(library, "curl_easy_init", functions.easy_init, missing);
        Bind(library, "curl_easy_cleanup", functions.easy_cleanup, missing);
        Bind(library, "curl_easy_setopt", functions.easy_setopt, missing);
        Bind(library, "curl_easy_perform", functions.easy_perform, missing);
        Bind(library, "curl_easy_getinfo", functions.easy_getinfo, missing);
        Bind(library, "curl_easy_strerror", functions.easy_strerror, missing);
        Bind(library, "curl_slist_append", functions.slist_append, missing);
        Bind(library, "curl_slist_free_all", functions.slist_free_all, missing);
        if (!missing.empty()) {
            failure = std::string("the transfer library ") + kLibraryName + " lacks " + missing;
            return;
        }
        if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            failure =
                std::string("the transfer library ") + kLibraryName + " cannot be initialised";
    }
};

} // namespace

const CurlLibrary& Curl() {
    static const LoadedCurl loaded;
    if (!loaded.failure.empty())
        throw Error(loaded.failure);
    return loaded.functions;
}

} // namespace quillon
