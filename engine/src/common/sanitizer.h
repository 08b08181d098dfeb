// common/sanitizer: ZRV_ADDRESS_SANITIZER is defined when the code is built
// with AddressSanitizer, by GCC (which names it __SANITIZE_ADDRESS__) and by
// clang (which, up to version 16, only answers __has_feature).
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ZRV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZRV_ADDRESS_SANITIZER 1
#endif
#endif
