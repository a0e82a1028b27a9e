// A stand-in for the zip libraries that hands every call to a function the
// test installs, so that a test can see the argument vector the component
// builds and play the library's side of the callbacks.
#include <cstdint>

#include "platform/xcdzip/XcdZipApi.h"

extern "C" {

typedef int32_t (*XcdFakeImpl)(int32_t entry, int32_t function, int32_t argc, char** argv,
                               XcdCallback callback, void* user);

static XcdFakeImpl installed = nullptr;

__attribute__((visibility("default"))) void xcdfake_install(XcdFakeImpl impl) { installed = impl; }

__attribute__((visibility("default"))) int32_t xcdzip(int32_t function, int32_t argc, char** argv,
                                                      XcdCallback callback, void* user) {
  return installed ? installed(0, function, argc, argv, callback, user) : 0;
}

__attribute__((visibility("default"))) int32_t xcdunzip(int32_t function, int32_t argc, char** argv,
                                                        XcdCallback callback, void* user) {
  return installed ? installed(1, function, argc, argv, callback, user) : 0;
}
}
