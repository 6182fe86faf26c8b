# All set-up on a fresh Debian machine: `make run` or `make test`.
BUILD_DIR := build
# Beside the normal build: the tests without windows under AddressSanitizer
# and UndefinedBehaviorSanitizer, and the fuzz targets, each run for a bounded
# time.
SANITIZE_DIR := $(BUILD_DIR)/sanitize
FUZZ_DIR := $(BUILD_DIR)/fuzz
FUZZ_SECONDS ?= 30
JOBS := $(shell nproc 2>/dev/null || echo 2)

# Qt's Czech texts (box buttons, file dialogs) come from qt6-translations-l10n;
# rsvg-convert (librsvg2-bin) draws the icon's PNG sizes; a replaced race file
# keeps its ACL and extended attributes through libacl and libattr.
BUILD_PACKAGES := cmake make g++ pkg-config qt6-base-dev qt6-translations-l10n fonts-dejavu-core \
  librsvg2-bin libacl1-dev libattr1-dev
# The Debian package: CPack finds the program's libraries with file and
# dpkg-shlibdeps.
DEB_PACKAGES := dpkg-dev file
# The window tests run offscreen; one starts the program in Xvfb under the
# openbox window manager and drives it with xdotool; others set the desktop's
# scale there with xprop (x11-utils), which also reads the window titles
# in the end-to-end test, where xev (x11-utils) hears the start-up notice end; the form tests lay the
# windows out with Wine's Tahoma-metric font too (fonts-wine); the printing
# tests read their PDF files with poppler's tools; the fuzz targets are built
# with clang's libFuzzer; benchmarks use Google Benchmark.
# The package's test checks it with lintian, appstreamcli (appstream) and
# desktop-file-validate (desktop-file-utils).
TEST_PACKAGES := libgtest-dev libbenchmark-dev xvfb xdotool x11-utils openbox fonts-wine poppler-utils \
  clang libclang-rt-14-dev $(DEB_PACKAGES) lintian appstream desktop-file-utils

.PHONY: all build run deb test deps deb-deps test-deps clean format

all: build

deps:
	@scripts/ensure-packages $(BUILD_PACKAGES)

deb-deps:
	@scripts/ensure-packages $(BUILD_PACKAGES) $(DEB_PACKAGES)

test-deps:
	@scripts/ensure-packages $(BUILD_PACKAGES) $(TEST_PACKAGES)

# `make run` needs only the program's packages: its build leaves the tests
# and benchmarks out, and `make test` turns them on again.
build: deps
	cmake -S . -B $(BUILD_DIR) -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/zorvely

# build/zorvely_<version>_<arch>.deb
deb: deb-deps build
	cmake --build $(BUILD_DIR) --target package

test: test-deps
	cmake -S . -B $(BUILD_DIR) -DBUILD_TESTING=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	cmake -S . -B $(SANITIZE_DIR) -DZORVELY_UI=OFF -DZORVELY_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DZORVELY_UI=OFF -DZORVELY_FUZZ=ON \
	  -DZORVELY_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	ctest --test-dir $(FUZZ_DIR) --output-on-failure -j $(JOBS)
	@grep -H '^Done' $(FUZZ_DIR)/fuzz/work/*/log

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR)
