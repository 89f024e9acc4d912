# Sourced by the sanitizer and fuzz scripts: configures build/fuzz once — the whole project built
# with clang, AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage — and sets
# $build to it.
build=build/fuzz
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DYINBIAO_FUZZ=ON -DYINBIAO_BENCH=OFF >/dev/null
fi
