# Zorvik: `make run` and `make test` do all set-up on a fresh Debian 12 machine.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# make install / uninstall: where to (and DESTDIR, for a staging tree).
PREFIX ?= /usr/local

# Everything the build, the program, the tests and the benchmarks need.
PACKAGES := build-essential cmake ninja-build pkg-config ccache \
	qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libicu-dev \
	libhunspell-dev hunspell hunspell-tools libmarisa-dev libxxhash-dev hunspell-pl hunspell-en-us hunspell-en-gb hunspell-de-de \
	aspell aspell-pl aspell-en \
	libgtest-dev libgmock-dev googletest libbenchmark-dev \
	xvfb xauth x11-utils xclip xdotool trayer openbox imagemagick xdg-utils dbus-daemon dbus-bin \
	libcanberra-dev libcanberra-pulse libpulse-dev sound-theme-freedesktop \
	pulseaudio pulseaudio-utils sox locales \
	fonts-liberation fonts-dejavu-core famfamfam-flag-png tango-icon-theme \
	man-db groff-base bsdextrautils time manpages manpages-dev manpages-pl manpages-pl-dev fortunes-pl \
	desktop-file-utils emacs-nox \
	libwayland-dev libwayland-bin qt6-wayland sway xwayland weston wl-clipboard wtype x11-xserver-utils \
	libxcb1-dev libxcb-xfixes0-dev python3-xlib

.PHONY: all deps configure build test bench run sanitize fuzz clean install uninstall

all: build

deps:
	@./tools/install-deps.sh $(PACKAGES)

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_INSTALL_PREFIX="$(PREFIX)" >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure --timeout 300 -j $(JOBS)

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
sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORVIK_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure --timeout 600 -j $(JOBS)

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
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
