/* POSIX calls the test support uses that the Windows C runtime lacks,
 * given to the cross-built test support as a forced include. */
#ifndef KELVANE_TESTS_WINDOWS_POSIX_COMPAT_H
#define KELVANE_TESTS_WINDOWS_POSIX_COMPAT_H

#if defined(_WIN32)
#ifdef __cplusplus
extern "C" {
#endif

/* As POSIX mkstemps: replaces the six X before the suffix_length-character
 * suffix of path_template, creates that file exclusively (binary, read and
 * write) and returns its descriptor, or -1. */
int mkstemps(char *path_template, int suffix_length);

#ifdef __cplusplus
}
#endif
#endif

#endif
