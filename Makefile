# A thin front over CMake. Build chatter goes to standard error, so that
# `make run` prints nothing on standard output but the program's own words.
BUILD ?= build
JOBS := $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: all configure hashchain run test clean

all: configure
	@cmake --build $(BUILD) -j$(JOBS) >&2

configure:
	@cmake -S . -B $(BUILD) -DHASHCHAIN_TESTS=ON >&2

hashchain: configure
	@cmake --build $(BUILD) -j$(JOBS) --target hashchain >&2

run: hashchain
	@./$(BUILD)/hashchain

test: all
	@ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

clean:
	@rm -rf $(BUILD)
