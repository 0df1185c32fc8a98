# The sanitizer and fuzzing builds: the layers below the widgets with AddressSanitizer and
# UndefinedBehaviorSanitizer, any report ending the run. The sanitizer build adds the Qt-free
# test programs and the replays of the fuzz corpora; the fuzzing build (clang) the fuzzers. The
# ThreadSanitizer build (make tsan) runs the Qt-free tests, whose scripted platform runs every
# long operation on a worker thread as the window does.
if(RECEDIT_SANITIZE OR RECEDIT_TSAN)
  include(CTest)
  add_subdirectory(tests)
endif()
if(NOT RECEDIT_TSAN)
  add_subdirectory(fuzz)
endif()
