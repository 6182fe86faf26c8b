# All set-up on a fresh Debian machine: `make run` or `make test`.
BUILD_DIR := build
JOBS := $(shell nproc 2>/dev/null || echo 2)

# Qt's Czech texts (box buttons, file dialogs) come from qt6-translations-l10n.
BUILD_PACKAGES := cmake make g++ pkg-config qt6-base-dev qt6-translations-l10n fonts-dejavu-core
# The window tests run offscreen; one starts the program in Xvfb and drives it
# with xdotool; the printing tests read their PDF files with poppler's tools.
TEST_PACKAGES := libgtest-dev xvfb xdotool poppler-utils

.PHONY: all build run test deps test-deps clean format

all: build

deps:
	@scripts/ensure-packages $(BUILD_PACKAGES)

test-deps:
	@scripts/ensure-packages $(BUILD_PACKAGES) $(TEST_PACKAGES)

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR)

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/zorvely

test: test-deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR)
