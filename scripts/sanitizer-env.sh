# Sourced by the sanitizer and fuzz scripts: how AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer report. Leaks that Qt and the system's sound libraries leave behind
# at exit are listed in scripts/lsan.supp; every other leak is a failure.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
