# Kurvix: the two everyday commands are `make run` and `make test`.
BUILD_DIR    ?= build
ASAN_DIR     ?= build-asan
BUILD_TYPE   ?= RelWithDebInfo
JOBS         ?= $(shell nproc)
PREFIX       ?= /usr/local
DESTDIR      ?=
BENCH_ARGS   ?=
CMAKE_FLAGS  ?=

.PHONY: all deps configure build run test test-normal test-asan bench bench-export install uninstall format clean

all: build

deps:
	@scripts/install-deps

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/CMakeCache.txt

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/src/kurvix

test: deps
	$(MAKE) test-normal
	$(MAKE) test-asan

test-normal: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DKURVIX_SANITIZE=ON -DKURVIX_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_DIR) -j $(JOBS)
	ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

bench: build
	$(BUILD_DIR)/bench/kurvix_bench $(BENCH_ARGS)

# kurvix --export as a whole process against matplotlib's savefig; needs Debian's
# python3-matplotlib, which the set-up does not install.
bench-export: build
	/usr/bin/python3 bench/export_bench.py --kurvix $(BUILD_DIR)/src/kurvix $(BENCH_ARGS)

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR) --prefix $(PREFIX)

uninstall:
	@if [ -f $(BUILD_DIR)/install_manifest.txt ]; then \
		while IFS= read -r f || [ -n "$$f" ]; do rm -f "$(DESTDIR)$$f"; done < $(BUILD_DIR)/install_manifest.txt; \
	else echo "nothing installed from $(BUILD_DIR)"; fi

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
