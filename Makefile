# `make run [FILE=…]`, `make test`, `make bench`, `make fuzz [FUZZ_SECONDS=…] [FUZZ_TARGETS=…]`,
# `make tsan`: each installs what is missing, configures and builds first.
# `make install [PREFIX=…] [DESTDIR=…]` and `make deb` install no packages: they build with what
# is there, or fail naming the packages that are missing.
BUILD ?= build
# The Qt-free tests and the fuzz corpus replays under AddressSanitizer and UBSan.
SANITIZE_BUILD ?= build-sanitize
# Line tables only and light optimisation: the checked tree builds in half the time and still
# names the lines of a report.
SANITIZE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1"
JOBS ?= $(shell nproc)
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps check-deps configure build build-as-is sanitize-build run test tsan bench fuzz install deb clean

deps:
	@bash scripts/install-deps

check-deps:
	@bash scripts/install-deps --check

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD)

build-as-is: check-deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) > /dev/null
	@cmake --build $(BUILD)

run: build
	$(BUILD)/recedit $(if $(FILE),"$(FILE)")

sanitize-build: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja $(SANITIZE_FLAGS) -DRECEDIT_SANITIZE=ON > /dev/null
	@cmake --build $(SANITIZE_BUILD)

test: build sanitize-build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest -j$(JOBS) --output-on-failure --timeout 300
	cd $(SANITIZE_BUILD) && ctest -j$(JOBS) --output-on-failure --timeout 300

# The Qt-free tests under ThreadSanitizer: long operations run on a worker thread there too.
tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja $(CMAKE_FLAGS) -DRECEDIT_TSAN=ON > /dev/null
	@cmake --build $(TSAN_BUILD)
	cd $(TSAN_BUILD) && ctest -j$(JOBS) --output-on-failure --timeout 600

fuzz:
	@FUZZ_TARGETS="$(FUZZ_TARGETS)" bash scripts/fuzz "$(FUZZ_BUILD)" "$(FUZZ_SECONDS)" $(CMAKE_FLAGS)

bench: configure
	@cmake --build $(BUILD) --target benches
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b --benchmark_counters_tabular=true || exit 1; done

install: build-as-is
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The package lands in $(BUILD): recedit_VERSION_ARCH.deb.
deb: build-as-is
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
