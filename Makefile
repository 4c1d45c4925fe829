# make test: installs what is missing, builds, runs every test, then does the
#            same again under AddressSanitizer and UndefinedBehaviorSanitizer.
# make run:  builds morlox and runs it on examples/, writing build/face.mdl
#            and build/face.dof.

BUILD      ?= build
SAN_BUILD  ?= build-san
JOBS       ?= $(shell nproc)
PACKAGES   := cmake ninja-build g++ libgtest-dev libbenchmark-dev gzip ncompress libjpeg-turbo-progs
CMAKE_ARGS := -G Ninja -DMORLOX_WERROR=ON

.PHONY: all deps build test test-plain test-san run clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing; \
	  else \
	    echo "Missing packages:$$missing (install them as root)"; exit 1; \
	  fi; \
	fi

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_ARGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-san: deps
	cmake -S . -B $(SAN_BUILD) $(CMAKE_ARGS) -DCMAKE_BUILD_TYPE=Debug -DMORLOX_SANITIZE=ON
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

test: test-plain test-san

run: build
	sh examples/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
