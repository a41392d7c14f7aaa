# Read by ctest (from each library's test file, see ludmox_discover_tests): whether this ctest
# run picks tests by name. It does when it was given a name pattern or list (-R, -E, -I, ...):
# then every GoogleTest test is a ctest test of its own, run in a process of its own, so that a
# pattern like 'ReceivingPosting\.' or '^Suite\.Name$' finds exactly the tests it names.
# Otherwise (the whole suite, or tests picked by label only) a library's tests run together, a
# few processes each holding a share of them: a process starting costs more than most tests.
# --rerun-failed declares the tests as the run whose failures it reruns did.
# ctest tells a test file nothing of its command line but the process's own, read here; where
# that cannot be read every test runs on its own, as a pattern would have it.
if(DEFINED LUDMOX_EACH_TEST)
  return()
endif()
set(LUDMOX_EACH_TEST ON)
if(EXISTS "/proc/self/cmdline")
  file(STRINGS "/proc/self/cmdline" _ludmox_ctest_args)
  set(LUDMOX_EACH_TEST OFF)
  foreach(_arg IN LISTS _ludmox_ctest_args)
    if(_arg MATCHES "^(-R|--tests-regex|-E|--exclude-regex|-I|--tests-information|--tests-from-file|--exclude-from-file)$")
      set(LUDMOX_EACH_TEST ON)
    elseif(_arg STREQUAL "--rerun-failed" AND EXISTS "${LUDMOX_FAILED_LOG}")
      # ctest finds the failed tests again by their numbers in the last run: the tests must be
      # declared as they were then, which their names tell ("<program> <share>/<shares>").
      file(STRINGS "${LUDMOX_FAILED_LOG}" _ludmox_failed REGEX "^[0-9]+:[^ ]+ [0-9]+/[0-9]+$")
      if(NOT _ludmox_failed)
        set(LUDMOX_EACH_TEST ON)
      endif()
    endif()
  endforeach()
endif()
