# Build settings shared by every target of ours: warnings, sanitizers, ccache and the
# glob-per-folder convention (a module is added by dropping its .cpp into its folder).

find_program(BRAKKA_CCACHE ccache)
if(BRAKKA_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${BRAKKA_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${BRAKKA_CCACHE})
endif()

if(BRAKKA_SANITIZE AND BRAKKA_TSAN)
  message(FATAL_ERROR "BRAKKA_SANITIZE and BRAKKA_TSAN cannot be combined")
endif()

set(BRAKKA_SANITIZER_FLAGS "")
if(BRAKKA_SANITIZE)
  set(BRAKKA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(BRAKKA_TSAN)
  set(BRAKKA_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()

# GCC 12 reports -Wrestrict, -Wstringop-overflow and -Wfree-nonheap-object inside libstdc++'s own inlined string and
# vector code when optimising (false reports, fixed in GCC 13). Optimised builds of that compiler leave these three
# checks off so that a release build is quiet; Debug builds, which the tests use, keep them as errors.
set(BRAKKA_OPTIMISED_WARNING_EXCEPTIONS "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(BRAKKA_OPTIMISED_WARNING_EXCEPTIONS
    $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict -Wno-stringop-overflow -Wno-free-nonheap-object>)
endif()

# Applies our warning level and the sanitizers to one of our own targets.
function(brakka_target_defaults target)
  # Nothing of ours is interposed at run time, so calls inside one of our shared libraries may be
  # direct and inlined rather than go through its procedure linkage table.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror ${BRAKKA_OPTIMISED_WARNING_EXCEPTIONS}
    -fno-semantic-interposition ${BRAKKA_SANITIZER_FLAGS})
  if(BRAKKA_SANITIZER_FLAGS)
    target_link_options(${target} PRIVATE ${BRAKKA_SANITIZER_FLAGS})
  endif()
endfunction()

# Sources of a module folder: every .cpp directly inside each given folder.
function(brakka_glob_sources out)
  set(result "")
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
