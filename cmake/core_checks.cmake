# The sanitizer and fuzzing builds: the layers below the widgets with AddressSanitizer and
# UndefinedBehaviorSanitizer, any report ending the run. The sanitizer build adds the Qt-free
# test programs and the replays of the fuzz corpora; the fuzzing build (clang) the fuzzers.
if(RECEDIT_SANITIZE)
  include(CTest)
  add_subdirectory(tests)
endif()
add_subdirectory(fuzz)
