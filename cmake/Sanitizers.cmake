# AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer. GCC's
# "undefined" group leaves out float-cast-overflow, which is how huge coordinates
# would silently turn into INT_MIN, so it is named explicitly.
add_library(kurvix_sanitizers INTERFACE)
if(KURVIX_SANITIZE)
    set(_kurvix_sanitize_flags
        -fsanitize=address,undefined,float-cast-overflow
        -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    target_compile_options(kurvix_sanitizers INTERFACE ${_kurvix_sanitize_flags})
    target_link_options(kurvix_sanitizers INTERFACE ${_kurvix_sanitize_flags})
endif()

# Every project target links this: warnings plus, when enabled, sanitizers.
add_library(kurvix_options INTERFACE)
target_link_libraries(kurvix_options INTERFACE kurvix_warnings kurvix_sanitizers)

# Debug and sanitizer builds also check the standard library's preconditions
# (bounds of operator[], front() of an empty container, ...) and abort on a
# violation. The containers keep their layout, so Qt and the rest of the system
# libraries mix with them as before.
target_compile_definitions(kurvix_options INTERFACE
    $<$<OR:$<CONFIG:Debug>,$<BOOL:${KURVIX_SANITIZE}>>:_GLIBCXX_ASSERTIONS>)
