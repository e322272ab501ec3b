#ifndef TREMVALE_TESTING_ADDRESS_SANITIZER_H_
#define TREMVALE_TESTING_ADDRESS_SANITIZER_H_

// TREMVALE_UNDER_ASAN is defined where the address sanitizer is built in
// (by g++'s or clang's way of saying so): it reserves address space of its
// own, so a test that limits the address space cannot run under it.
#if defined(__SANITIZE_ADDRESS__)
#define TREMVALE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TREMVALE_UNDER_ASAN 1
#endif
#endif

#endif  // TREMVALE_TESTING_ADDRESS_SANITIZER_H_
