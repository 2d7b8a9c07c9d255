# A thin front over CMake. Build chatter goes to standard error, so that
# `make run` prints nothing on standard output but the program's own words.
BUILD ?= build
JOBS := $(shell nproc)
# More cache settings for the configure step, as in CMAKE_FLAGS=-DHASHCHAIN_WERROR=ON.
CMAKE_FLAGS ?=
MAKEFLAGS += --no-print-directory

.PHONY: all configure hashchain run test golden web typecheck test-web check clean

# All three programs and the tests.
all: configure
	@cmake --build $(BUILD) -j$(JOBS) >&2

configure:
	@cmake -S . -B $(BUILD) -DHASHCHAIN_TESTS=ON $(CMAKE_FLAGS) >&2

hashchain: configure
	@cmake --build $(BUILD) -j$(JOBS) --target hashchain >&2

run: hashchain
	@./$(BUILD)/hashchain

test: all
	@ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# Rewrites the expected standard output of every end-to-end row from what
# the programs write now; `git diff tests/e2e` then shows what changed.
golden: all
	@UPDATE_GOLDEN=1 ./$(BUILD)/tests/e2e_tests --gtest_brief=1 >&2

clean:
	@rm -rf $(BUILD)

# The page, build-web/hashchain.html, with Emscripten (Debian: emscripten).
# Its JavaScript optimizer finds its modules through NODE_PATH when node is
# not Debian's own.
WEB_BUILD ?= build-web
web:
	@NODE_PATH=$${NODE_PATH:-/usr/share/nodejs} emcmake cmake -S . -B $(WEB_BUILD) -DHASHCHAIN_TESTS=OFF >&2
	@NODE_PATH=$${NODE_PATH:-/usr/share/nodejs} cmake --build $(WEB_BUILD) -j$(JOBS) >&2

# The page's checks' npm packages, exactly as the lock has them, taken
# when the lock is newer than what npm last put in node_modules.
node_modules/.package-lock.json: package.json package-lock.json
	@npm ci --no-audit --no-fund >&2

# The page's JavaScript type-checked by TypeScript (checkJs, over JSDoc
# types): the page, its module's interface and the tests, then the worker,
# which runs with a worker's globals.
typecheck: node_modules/.package-lock.json
	@node_modules/.bin/tsc -p tsconfig.json
	@node_modules/.bin/tsc -p src/page/tsconfig.worker.json

# The page's tests: the type check, then its module under Node and the page
# in Chromium, against the native programs (Debian: chromium emscripten
# nodejs npm).
test-web: typecheck all web
	@node --test tests/page/

# Every test: the programs', then the page's.
check: test test-web
