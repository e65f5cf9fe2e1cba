# Warnings go on an INTERFACE target that every project target links, never into
# the global flags, so third-party code is not held to them.
add_library(kurvix_warnings INTERFACE)
target_compile_options(kurvix_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion -Wformat=2
    -Wimplicit-fallthrough)
if(KURVIX_WERROR AND NOT KURVIX_SANITIZE)
    # Sanitizer instrumentation makes GCC emit spurious flow warnings.
    target_compile_options(kurvix_warnings INTERFACE -Werror)
endif()
