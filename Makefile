# Zorvik: `make run` and `make test` do all set-up on a fresh Debian 12 machine.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# make install / uninstall: where to (and DESTDIR, for a staging tree).
PREFIX ?= /usr/local

# What building and running the programs needs (make run, make install): compilers and
# libraries, the tools that make the artwork, icons and sounds, the manual pages whose
# word counts the suggestion ranking reads, unmunch for the dictionary images, and what
# the program uses at run time (Qt's translations and Wayland plugin, sound theme, fonts,
# xdg-open, the Polish and English dictionaries).
PACKAGES := build-essential cmake ninja-build pkg-config ccache \
	qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-wayland libicu-dev \
	libhunspell-dev hunspell-tools libmarisa-dev libxxhash-dev hunspell-pl hunspell-en-us \
	libcanberra-dev libcanberra-pulse libpulse-dev sound-theme-freedesktop sox \
	imagemagick fonts-liberation fonts-dejavu-core famfamfam-flag-png tango-icon-theme \
	manpages manpages-dev manpages-pl manpages-pl-dev \
	libwayland-dev libwayland-bin libxcb1-dev libxcb-xfixes0-dev xdg-utils
# What the tests add (make test, make sanitize): GoogleTest, more dictionaries and
# hunspell to compare with, X servers, window managers, a tray, Wayland compositors, a
# sound server, the tools that drive and read them, Emacs, man and the desktop-entry
# checker.
TEST_PACKAGES := libgtest-dev libgmock-dev googletest hunspell hunspell-en-gb hunspell-de-de \
	xvfb xauth x11-utils xclip xdotool trayer openbox dbus-daemon dbus-bin \
	pulseaudio pulseaudio-utils locales man-db groff-base desktop-file-utils emacs-nox \
	sway xwayland weston wl-clipboard wtype x11-xserver-utils python3-xlib
# What the benchmarks add to the tests' (make bench): Google Benchmark, aspell to compare
# with, the corpus's fortunes, col and /usr/bin/time.
BENCH_PACKAGES := libbenchmark-dev aspell aspell-pl aspell-en fortunes-pl bsdextrautils time

# Options for CMake; the tests and the benchmarks are off unless make test or make bench
# (or an earlier configuration of the same build folder) turned them on.
CMAKE_OPTIONS ?=

.PHONY: all deps configure build test bench run sanitize tsan fuzz clean install uninstall
space := $(subst ,, )

all: build

deps:
	@./tools/install-deps.sh $(PACKAGES)

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_INSTALL_PREFIX="$(PREFIX)" \
		$(CMAKE_OPTIONS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The tests are built into the same folder, with their packages.
test: PACKAGES += $(TEST_PACKAGES)
test: CMAKE_OPTIONS += -DBUILD_TESTING=ON
test: build
	@cd $(BUILD) && ctest --output-on-failure --timeout 300 -j $(JOBS)

bench: PACKAGES += $(TEST_PACKAGES) $(BENCH_PACKAGES)
bench: CMAKE_OPTIONS += -DBUILD_TESTING=ON -DZORVIK_BENCH=ON
bench: build
	@./bench/run-benchmarks.sh $(BUILD)

# make run RUN_ARGS=--verbose: the program also logs what it does.
run: build
	@./tools/run.sh $(BUILD) $(RUN_ARGS)

# The programs, the engine and resource libraries, sounds, help, desktop entry, icons,
# manual pages and documents under $(PREFIX) (see desktop/CMakeLists.txt); uninstall
# removes what install recorded. A build tree of another user (sudo make install after
# make run) is installed as it is, without building in it: nothing there becomes root's.
install:
	@if [ ! -e "$(BUILD)" ] || [ -O "$(BUILD)" ]; then $(MAKE) --no-print-directory build; fi
	@./tools/install.sh "$(BUILD)" "$(PREFIX)" "$(DESTDIR)"

uninstall:
	@./tools/uninstall.sh "$(PREFIX)" "$(DESTDIR)"

# Every test, the end-to-end ones included, under AddressSanitizer and UBSan.
SANITIZE_BUILD ?= $(BUILD)-sanitize
sanitize: PACKAGES += $(TEST_PACKAGES)
sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORVIK_SANITIZE=ON \
		-DBUILD_TESTING=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure --timeout 600 -j $(JOBS)

# The tests of the check window, the monitor, the spell checker and the engine library
# (the code with worker threads) under ThreadSanitizer; TSAN_LABELS picks other folders.
# tools/tsan.supp holds the reports inside Qt's own code only.
TSAN_BUILD ?= $(BUILD)-tsan
TSAN_LABELS ?= checkwin monitor engine proofing
tsan: PACKAGES += $(TEST_PACKAGES)
tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVIK_TSAN=ON \
		-DBUILD_TESTING=ON >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target zorvik-proofing $(TSAN_LABELS:%=tests_%)
	@cd $(TSAN_BUILD) && \
		TSAN_OPTIONS="suppressions=$(CURDIR)/tools/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
		ctest --output-on-failure --timeout 900 -j $(JOBS) -L '^($(subst $(space),|,$(strip $(TSAN_LABELS))))$$'

# The libFuzzer targets (tests/fuzz), built with clang, each run for FUZZ_SECONDS
# (FUZZ_TARGETS: some of engine, suggest, registry, checker, settings, userdict, image;
# FUZZ_RUNS: a number of executions).
FUZZ_BUILD ?= $(BUILD)-fuzz
FUZZ_SECONDS ?= 120
FUZZ_TARGETS ?=
fuzz: deps
	@./tools/install-deps.sh clang libclang-rt-14-dev
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DZORVIK_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@./tools/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The Debian package of the programs (debian/, built by dpkg-buildpackage from a clean
# build folder), checked by lintian, into DEB_DIR; see tools/deb.sh.
DEB_DIR ?= $(BUILD)-deb
DEB_PACKAGES := dpkg-dev debhelper lintian appstream
.PHONY: deb
deb: deps
	@./tools/install-deps.sh $(DEB_PACKAGES)
	@./tools/deb.sh $(DEB_DIR) $(JOBS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
