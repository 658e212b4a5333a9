# The one warning set of the tree, applied to every target we build from our own sources.
#
# -Wnull-dereference is left out on purpose: with GCC 12 at -O2 it fires inside libstdc++'s
# istreambuf_iterator and vector::size() after inlining (false positives in code that checks its
# pointers), which would bury any real finding.
set(QUILL_WARNINGS
  -Wall -Wextra
  -Wshadow
  -Wnon-virtual-dtor
  -Woverloaded-virtual
  -Wdouble-promotion)

# GCC's flow analysis under the sanitizers' instrumentation reports uninitialised members inside
# libstdc++ (std::regex's std::function states) that are set on every path.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT QUILL_SANITIZE STREQUAL "")
  list(APPEND QUILL_WARNINGS -Wno-maybe-uninitialized)
endif()

option(QUILL_WARNINGS_AS_ERRORS "Treat compiler warnings as errors (the test command turns this on)" OFF)

function(quill_target_warnings target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
    return()
  endif()
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${QUILL_WARNINGS}>
                                           $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
  if(QUILL_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
