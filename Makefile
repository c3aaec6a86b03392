# The developer's loop.  Every target works in the project-local library
# .lib, installing what it needs there first; the README's two commands
# are `bash tools/main.sh` and `make all` (bash tools/test.sh).
#
#   make install     build and install the package into .lib, when a source
#                    changed since the last install (no vignette: quick)
#   make test        the testthat suite against it (FILTER=grid for the
#                    files whose names match)
#   make native      the native tests of the C core (tools/native.sh)
#   make client      the C interface from the client package in tests/client
#                    (tools/client.sh)
#   make check       R CMD check --as-cran (tools/check.sh)
#   make hardening   sanitizers, valgrind, a three-minute fuzz run, QEMU,
#                    and the package as other compilers and flags build it
#   make all         every suite, as CI runs it (tools/test.sh)
#   make format      lay out the C and C++ sources as .clang-format says
#   make lint        check the C and C++ layout and the R lints (.lintr)

LIB := $(CURDIR)/.lib
export R_LIBS := $(LIB)$(if $(R_LIBS),:$(R_LIBS))
INSTALLED := $(LIB)/nimbrel2/DESCRIPTION
SOURCES := $(shell git ls-files DESCRIPTION NAMESPACE R src inst 2>/dev/null)

.PHONY: install test native client check hardening all format lint

install: $(INSTALLED)

$(INSTALLED): $(SOURCES)
	Rscript tools/deps.R $(LIB) cpp11 cli
	Rscript tools/deps-cran.R $(LIB) "testthat>=3.2.0"
	bash tools/install.sh --quick $(LIB)

test: $(INSTALLED)
	Rscript tools/testthat.R $(FILTER)

native: $(INSTALLED)
	bash tools/native.sh $(LIB)

client: $(INSTALLED)
	bash tools/client.sh

check:
	bash tools/check.sh

hardening: $(INSTALLED)
	bash tools/sanitize.sh
	bash tools/valgrind.sh
	bash tools/fuzz.sh 180
	bash tools/qemu.sh
	bash tools/compilers.sh $(LIB)

all:
	bash tools/test.sh

format:
	bash tools/style.sh fix

lint:
	bash tools/style.sh
